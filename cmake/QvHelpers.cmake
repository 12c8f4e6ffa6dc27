# Small helpers so that every engine module and test folder stays a few lines long.

# qv_engine_module(<name> [DEPENDS <targets...>])
# Builds engine/<name>/*.cpp into the static library engine_<name>.
# Modules include each other as "<module>/Header.h" from the engine root.
function(qv_engine_module name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(engine_${name} STATIC ${_src})
  target_include_directories(engine_${name} PUBLIC ${PROJECT_SOURCE_DIR}/engine)
  target_link_libraries(engine_${name} PUBLIC Qt6::Core ${ARG_DEPENDS})
  set_property(GLOBAL APPEND PROPERTY QV_ENGINE_MODULES engine_${name})
endfunction()

# qv_test(<name> SOURCES <files...> LIBS <targets...> [LABELS <labels...>])
# A GoogleTest executable registered with CTest. Every test runs with its own
# temporary XDG folders (see tests/support/TestMain.cpp).
function(qv_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} qv_testmain)
  add_test(NAME ${name} COMMAND ${name})
  set(_labels ${ARG_LABELS})
  if(NOT _labels)
    set(_labels engine)
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${_labels}" TIMEOUT 900
                       ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
  qv_sanitized_test_program(${name} ${_labels})
endfunction()

# qv_sanitized_test_program(<target> <labels...>)
# The sanitizer runs of scripts/test.sh build only the programs they run:
# qv_asan_tests holds every test program (engine, windows, Stowmere), and
# qv_tsan_tests those labelled "tsan".
function(qv_sanitized_test_program name)
  if(NOT TARGET qv_asan_tests)
    add_custom_target(qv_asan_tests)
  endif()
  add_dependencies(qv_asan_tests ${name})
  if("tsan" IN_LIST ARGN)
    if(NOT TARGET qv_tsan_tests)
      add_custom_target(qv_tsan_tests)
    endif()
    add_dependencies(qv_tsan_tests ${name})
  endif()
endfunction()
