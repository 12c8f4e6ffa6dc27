cmake_minimum_required(VERSION 3.25)
# Every signal a task sends goes out through TBoss::Send, which hands it over
# in a way a thread checker can follow. A bare emit in a task family would
# compile and work, and only the checker's reports would go wrong, so this
# test fails the build's tests instead.
file(GLOB_RECURSE sources "${TASKS_DIR}/*.cpp" "${TASKS_DIR}/*.h")
set(offenders "")
foreach(source IN LISTS sources)
  file(STRINGS "${source}" lines REGEX "(^|[^A-Za-z_])(emit|Q_EMIT)[ \t]")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^[ \t]*//")
      list(APPEND offenders "${source}: ${line}")
    endif()
  endforeach()
endforeach()
if(offenders)
  list(JOIN offenders "\n" text)
  message(FATAL_ERROR "Task signals must go out through TBoss::Send, not a bare emit:\n${text}")
endif()
