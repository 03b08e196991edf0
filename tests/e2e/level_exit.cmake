# Finishing the first level "w1a" in fixed-step runs, the hero driven along the route by the
# pad script route_w1a.txt: he steps on the exit pad while the exit is closed (the failed-exit
# cutscene), passes the giver (the invention and gadget intros, then the hint line), activates
# the platform's checkpoint, the submarine and the floor's (each with sound 101), reaches the
# charger (its cutscene), steps out of its reach and back (the full chime), and steps on the pad
# again: the exit cutscene plays, the level is recorded and "w2a" is loaded.
#  - main: the line order above, the report line, "game state: Loading" and the level line of
#    "w2a"; the charger's cutscene once although he comes back to it; frames 144 and 228 (the
#    invention and gadget intros, each with its subtitle), 400 (the submarine activating), 600
#    (the open pad's beams beside the charger) and 660 (the exit cutscene) match their stored
#    pictures; the WAV holds three bursts of sound 101 (3250 Hz), the hint
#    line (3.5 kHz) and one chime of sound 102 (4450 Hz); a second run writes the same bytes.
#  - off (cutscene-): no cutscene plays; the pad leaves the level as soon as it is entered
#    with the exit open, and "w2a" is loaded.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

function(run name frames)
  e2e_run(${name} ${frames} ${OUT}/card_${name} ${OUT}/host_${name} --input ${input} ${ARGN})
  e2e_pass_up()
endfunction()

# The lines of the level's progress, in order.
function(expect_route name out)
  set(order "objective: LevelExitFail\n.*giver: invention 0 and gadget 0 assembled, upgrade 0 collected\n"
            ".*checkpoint 74 activated\n.*objective: InventionIntro\n.*objective: ToolIntro\n"
            ".*checkpoint 76 activated\n.*checkpoint 75 activated\n.*charger 80: cutscene 17\n"
            ".*objective: LevelExit\n"
            "level exit: w1a completed, w2a unlocked\n.*game state: Loading\n.*level w2a: ")
  string(JOIN "" order ${order})
  if(NOT out MATCHES "${order}")
    message(FATAL_ERROR "${name}: the route's lines are missing or out of order:\n${out}")
  endif()
  # The hero comes back to the charger, but its cutscene plays once a save.
  string(REGEX MATCHALL "charger 80: cutscene 17" played "${out}")
  list(LENGTH played n)
  if(NOT n EQUAL 1)
    message(FATAL_ERROR "${name}: the charger's cutscene played ${n} times, not once:\n${out}")
  endif()
endfunction()

# The number of bursts of one tone in a WAV file.
function(burst_count wav hz var)
  bursts(${wav} ${hz} times)
  list(LENGTH times n)
  set(${var} ${n} PARENT_SCOPE)
endfunction()

set(input ${INPUT})
set(frames 144 228 400 600 660)
foreach(name a b)
  set(shots)
  foreach(f ${frames})
    list(APPEND shots --screenshot ${f}:${OUT}/${name}_f${f}.png)
  endforeach()
  run(${name} 800 ${shots} --audio-out ${OUT}/${name}.wav -- level=w1a tutorial-)
  expect_route(${name} "${run_out}")
endforeach()
expect_same_file(${OUT}/a.wav ${OUT}/b.wav sound)
burst_count(${OUT}/a.wav 3250 n)
if(NOT n EQUAL 3)
  message(FATAL_ERROR "a.wav: ${n} bursts of the checkpoints' sound 101, not 3")
endif()
burst_count(${OUT}/a.wav 3500 n)
if(n LESS 1)
  message(FATAL_ERROR "a.wav: no hint line")
endif()
burst_count(${OUT}/a.wav 4450 n)
if(NOT n EQUAL 1)
  message(FATAL_ERROR "a.wav: ${n} chimes of the full charger's sound 102, not 1")
endif()
if(have_pictures)
  foreach(f ${frames})
    expect_same_file(${OUT}/a_f${f}.png ${OUT}/b_f${f}.png "frame ${f}")
    compare(${OUT}/a_f${f}.png e2e_level_exit_w1a_f${f}.png)
  endforeach()
else()
  message(STATUS "no OpenGL context: no pictures to check")
endif()

# Cutscenes off: no exit cutscene ends the exit, and the level is left all the same. No intro
# holds the hero here, so a short walk of its own takes him past the giver and back to the pad.
set(input ${OUT}/off.txt)
file(WRITE ${input} "0\n20 stick=0,127\n50\n60 stick=0,-127\n85\n")
run(off 400 -- level=w1a tutorial- cutscene-)
if(NOT run_out MATCHES "level exit: w1a completed, w2a unlocked\nobjective: LevelExit\n.*game state: Loading\n.*level w2a: ")
  message(FATAL_ERROR "off: the level was not left:\n${run_out}")
endif()
message(STATUS "w1a finished in both runs; with cutscenes off too")
