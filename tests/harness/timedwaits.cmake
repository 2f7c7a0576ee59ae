# Tries the build's check for timed waits (cmake/timedwaits.cmake) on fixtures: it must refuse
# every file of timedwaits/refused, each a way to wait with a time limit, and pass
# timedwaits/allowed.cpp, the unbounded waits and look-alikes.
include("${CMAKE_CURRENT_LIST_DIR}/../../cmake/timedwaits.cmake")

set(faults "")
file(GLOB refused "${CMAKE_CURRENT_LIST_DIR}/timedwaits/refused/*.cpp")
if(NOT refused)
  list(APPEND faults "no fixtures in ${CMAKE_CURRENT_LIST_DIR}/timedwaits/refused")
endif()
foreach(fixture IN LISTS refused)
  file(READ "${fixture}" text)
  nelbo_timed_wait("${text}" found)
  if(NOT found)
    get_filename_component(name "${fixture}" NAME)
    list(APPEND faults "not refused: ${name}")
  endif()
endforeach()
file(READ "${CMAKE_CURRENT_LIST_DIR}/timedwaits/allowed.cpp" text)
nelbo_timed_wait("${text}" found)
if(found)
  list(APPEND faults "refused in allowed.cpp: ${found}")
endif()

if(faults)
  list(JOIN faults "\n" faults)
  message(FATAL_ERROR "${faults}")
endif()
