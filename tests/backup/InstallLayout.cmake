# Installs the build into a fresh prefix and checks the layout a Linux desktop
# expects: both programs side by side in bin/ (where each finds the other),
# a desktop entry for each that starts the installed program, and its icon.
#   cmake -DBUILD=<build folder> -DPREFIX=<fresh folder> -P InstallLayout.cmake
cmake_policy(SET CMP0057 NEW)
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${output}")
endif()

foreach(program Quorvane Stowmere)
  string(TOLOWER ${program} name)
  if(NOT EXISTS "${PREFIX}/bin/${program}" OR IS_DIRECTORY "${PREFIX}/bin/${program}")
    message(FATAL_ERROR "bin/${program} was not installed")
  endif()
  set(icon "${PREFIX}/share/icons/hicolor/scalable/apps/${name}.svg")
  if(NOT EXISTS "${icon}")
    message(FATAL_ERROR "the icon ${icon} was not installed")
  endif()
  set(entry "${PREFIX}/share/applications/${name}.desktop")
  if(NOT EXISTS "${entry}")
    message(FATAL_ERROR "the desktop entry ${entry} was not installed")
  endif()
  file(STRINGS "${entry}" lines)
  foreach(wanted "[Desktop Entry]" "Type=Application" "Name=${program}" "Exec=${PREFIX}/bin/${program}"
                 "Icon=${name}")
    if(NOT wanted IN_LIST lines)
      message(FATAL_ERROR "${entry} lacks the line ${wanted}: ${lines}")
    endif()
  endforeach()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
message(STATUS "install layout checked")
