# How SharedTexts hands out its texts (engine/util/SharedTexts.h): inside one
# shared block where the checks of Qt's copy on write pass against the Qt at
# hand, else each text copied out with public Qt only. Never stops the build.

option(QV_SHARED_TEXTS_PLAIN "SharedTexts copies each text out, without checking Qt's array sharing" OFF)

# qv_choose_shared_texts(<target>): gives <target> (and what links it)
# QV_SHARED_TEXTS_IN_BLOCK=1 or 0, and says which at configure time.
function(qv_choose_shared_texts target)
  set(in_block 0)
  if(QV_SHARED_TEXTS_PLAIN)
    set(why "QV_SHARED_TEXTS_PLAIN is set")
  elseif(CMAKE_CROSSCOMPILING)
    set(why "cross-compiling: the check cannot run here")
  else()
    # One result per Qt and per version of the code checked, so that another
    # Qt or a change of the code runs the check again.
    file(SHA1 ${PROJECT_SOURCE_DIR}/engine/util/SharedTexts.cpp code_sha)
    file(SHA1 ${PROJECT_SOURCE_DIR}/cmake/checks/SharedTextsBlock.cpp check_sha)
    string(SHA1 tag "${code_sha}${check_sha}")
    string(SUBSTRING "${tag}" 0 12 tag)
    string(MAKE_C_IDENTIFIER "QV_SHARED_TEXTS_CHECK_${Qt6Core_VERSION}_${tag}" result_var)
    if(NOT DEFINED ${result_var})
      try_run(${result_var} compiled ${CMAKE_BINARY_DIR}/qv-shared-texts-check
        SOURCES ${PROJECT_SOURCE_DIR}/cmake/checks/SharedTextsBlock.cpp
        CMAKE_FLAGS "-DINCLUDE_DIRECTORIES=${PROJECT_SOURCE_DIR}/engine"
        COMPILE_DEFINITIONS -DQV_SHARED_TEXTS_IN_BLOCK=1
        LINK_LIBRARIES Qt6::Core
        CXX_STANDARD 20
        CXX_STANDARD_REQUIRED ON
        COMPILE_OUTPUT_VARIABLE compile_output
        RUN_OUTPUT_VARIABLE run_output)
      if(NOT compiled)
        set(${result_var} "does not build, see qv-shared-texts-check.log" CACHE INTERNAL "")
        file(WRITE ${CMAKE_BINARY_DIR}/qv-shared-texts-check.log "${compile_output}")
      elseif(NOT ${result_var} EQUAL 0)
        string(STRIP "${run_output}" run_output)
        string(REPLACE "\n" "; " run_output "${run_output}")
        set(${result_var} "failed (${run_output})" CACHE INTERNAL "")
      endif()
    endif()
    if("${${result_var}}" STREQUAL "0")
      set(in_block 1)
      set(why "its checks pass on Qt ${Qt6Core_VERSION}")
    else()
      set(why "its checks on Qt ${Qt6Core_VERSION}: ${${result_var}}")
    endif()
  endif()
  target_compile_definitions(${target} PUBLIC QV_SHARED_TEXTS_IN_BLOCK=${in_block})
  set_property(GLOBAL PROPERTY QV_SHARED_TEXTS_IN_BLOCK ${in_block})
  if(in_block)
    message(STATUS "SharedTexts: texts share one block (${why})")
  else()
    message(STATUS "SharedTexts: each text copied out with public Qt only (${why})")
  endif()
endfunction()
