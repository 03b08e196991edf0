# Leaving levels cleanly: one sanitized fixed-step run goes through the demo disc's levels in
# one process (level_cycle.txt): w1a finished along its route into w2a, w2a left through the
# pause menu and the level select into w2b, w2b left for the front end, whose new game loads
# w1a; the reset button boots the game again with its level=w1a (each boot prints the memory
# sizes under the "trace" switch), and w1a and w2a are left once
# more. Each level left prints what the heaps still hold once its marks are released; every
# such line must show the same figures (the heaps back at their marks), and the run must end
# without a sanitizer report.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

run_dorvin(cycle 1530 --input ${INPUT} -- level=w1a tutorial- trace)
if(err MATCHES "Sanitizer|runtime error")
  message(FATAL_ERROR "cycle: a sanitizer report:\n${err}")
endif()

set(order "level w1a: .*level exit: w1a completed, w2a unlocked\n.*heaps after leaving w1a: "
          ".*level w2a: .*heaps after leaving w2a: .*level w2b: .*heaps after leaving w2b: "
          ".*ui: entered Scr_NewGameMovie\n.*level w1a: .*Simulated Memory Size.*level w1a: "
          ".*heaps after leaving w1a: .*level w2a: .*heaps after leaving w2a: ")
string(JOIN "" order ${order})
if(NOT out MATCHES "${order}")
  message(FATAL_ERROR "cycle: the levels were not gone through in order:\n${out}")
endif()

string(REGEX MATCHALL "heaps after leaving [a-z0-9]+: [^\n]*" left "${out}")
list(LENGTH left n)
if(NOT n EQUAL 5)
  message(FATAL_ERROR "cycle: ${n} levels left, not 5:\n${out}")
endif()
set(first)
foreach(line ${left})
  message(STATUS "${line}")
  string(REGEX REPLACE "heaps after leaving [a-z0-9]+: " "" figures "${line}")
  if(NOT first)
    set(first "${figures}")
  elseif(NOT figures STREQUAL first)
    message(FATAL_ERROR "cycle: the heaps are not back at their marks:\n${left}")
  endif()
endforeach()
if(NOT first MATCHES "0 temporary in 0 blocks\\), swap 0 bytes in use$")
  message(FATAL_ERROR "cycle: a level left temporary blocks or swap memory behind: ${first}")
endif()
