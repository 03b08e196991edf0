# Leaving levels cleanly. One sanitized fixed-step run goes through the demo disc's levels in
# one process (level_cycle.txt): w1a finished along its route into w2a, w2a left through the
# pause menu and the level select into w2b, w2b left for the front end, whose new game loads
# w1a; the reset button boots the game again with its level=w1a (each boot prints the memory
# sizes under the "trace" switch), and w1a and w2a are left once more. A second run visits every
# level on the disc (disc_levels) in the game's order: started in w1a with the automatic level
# switch, each level is left after a few seconds through the pause menu's Exit and Yes, and the
# level select moves on to the next; after the last the game returns to the front end. Each
# level left prints what the heaps still hold once its marks are released; every such line of
# both runs must show the same figures (the heaps back at their marks), and neither run may end
# with a sanitizer report.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/disc_levels.cmake)

run_dorvin(cycle 1530 --input ${INPUT} -- level=w1a tutorial- trace)
if(err MATCHES "Sanitizer|runtime error")
  message(FATAL_ERROR "cycle: a sanitizer report:\n${err}")
endif()
set(cycle_out "${out}")

set(order "level w1a: .*level exit: w1a completed, w2a unlocked\n.*heaps after leaving w1a: "
          ".*level w2a: .*heaps after leaving w2a: .*level w2b: .*heaps after leaving w2b: "
          ".*ui: entered Scr_NewGameMovie\n.*level w1a: .*Simulated Memory Size.*level w1a: "
          ".*heaps after leaving w1a: .*level w2a: .*heaps after leaving w2a: ")
string(JOIN "" order ${order})
if(NOT out MATCHES "${order}")
  message(FATAL_ERROR "cycle: the levels were not gone through in order:\n${out}")
endif()

# ---- every level on the disc ----
# Every 120 frames (today 75 are enough to leave a level and have the next one playable):
# Start, up twice to Exit (the menu wraps round), A, up to Yes, A.
disc_levels(levels)
list(LENGTH levels count)
set(period 120)
set(input "0\n")
foreach(k RANGE 1 ${count})
  math(EXPR t "${k} * ${period} - 20")
  foreach(press "0 start" "10 up" "15 up" "20 a" "25 up" "30 a")
    string(REPLACE " " ";" press "${press}")
    list(GET press 0 offset)
    list(GET press 1 button)
    math(EXPR at "${t} + ${offset}")
    math(EXPR off "${at} + 1")
    string(APPEND input "${at} ${button}\n${off}\n")
  endforeach()
endforeach()
file(WRITE ${OUT}/every_level.txt "${input}")
math(EXPR frames "${count} * ${period} + 100")
run_dorvin(every ${frames} --input ${OUT}/every_level.txt -- level=w1a autolevelswitch tutorial-
           cutscene-)
if(err MATCHES "Sanitizer|runtime error")
  message(FATAL_ERROR "every: a sanitizer report:\n${err}")
endif()
set(order)
foreach(level ${levels})
  string(APPEND order ".*level ${level}: [^\n]*\n.*heaps after leaving ${level}: ")
endforeach()
if(NOT out MATCHES "${order}.*game state: FrontEnd\n")
  message(FATAL_ERROR "every: the levels ${levels} were not gone through in order:\n${out}")
endif()

string(REGEX MATCHALL "heaps after leaving [a-z0-9]+: [^\n]*" left "${cycle_out}")
list(LENGTH left n)
if(NOT n EQUAL 5)
  message(FATAL_ERROR "cycle: ${n} levels left, not 5:\n${cycle_out}")
endif()
string(REGEX MATCHALL "heaps after leaving [a-z0-9]+: [^\n]*" every_left "${out}")
list(LENGTH every_left n)
if(NOT n EQUAL count)
  message(FATAL_ERROR "every: ${n} levels left, not ${count}:\n${out}")
endif()
list(APPEND left ${every_left})
set(first)
foreach(line ${left})
  message(STATUS "${line}")
  string(REGEX REPLACE "heaps after leaving [a-z0-9]+: " "" figures "${line}")
  if(NOT first)
    set(first "${figures}")
  elseif(NOT figures STREQUAL first)
    message(FATAL_ERROR "the heaps are not back at their marks:\n${left}")
  endif()
endforeach()
if(NOT first MATCHES "0 temporary in 0 blocks\\), swap 0 bytes in use$")
  message(FATAL_ERROR "a level left temporary blocks or swap memory behind: ${first}")
endif()
