# Finishing the first level "w1a" in fixed-step runs. Until the hero walks, the route's
# triggers follow the demo walker: it steps on the exit pad while the exit is closed (the
# failed-exit cutscene), passes the giver (the invention and gadget intros, then the hint
# line), activates the three checkpoints (each with sound 101), and steps on the pad again:
# the exit cutscene plays, the level is recorded and "w2a" is loaded.
#  - main: the line order above, the report line, "game state: Loading" and the level line of
#    "w2a"; frame 620 (the floor checkpoint activating beside the open pad), 700 (the pad
#    open) and 1030 (the exit cutscene) match their stored pictures; the WAV holds three
#    bursts of sound 101 (3250 Hz) and the hint line (3.5 kHz), and no charger chime (sound
#    102, 4450 Hz: the charger charges only the hero); a second run writes the same bytes.
#  - off (cutscene-): no cutscene plays; the pad leaves the level as soon as it is entered
#    with the exit open, and "w2a" is loaded.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

function(run name frames)
  execute_process(COMMAND ${DORVIN} --disc ${DISC} --card ${OUT}/card_${name}
                          --host-dir ${OUT}/host_${name} --headless --fixed-step --frames ${frames}
                          ${ARGN}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 600)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${name}: dorvin exited with ${rc}\n${out}\n${err}")
  endif()
  set(run_out "${out}" PARENT_SCOPE)
  if(out MATCHES "no OpenGL" OR err MATCHES "no OpenGL")
    set(have_pictures FALSE PARENT_SCOPE)
  else()
    set(have_pictures TRUE PARENT_SCOPE)
  endif()
endfunction()

# The lines of the level's progress, in order.
function(expect_route name out)
  set(order "objective: LevelExitFail\n.*giver: invention 0 and gadget 0 assembled, upgrade 0 collected\n"
            ".*objective: InventionIntro\n.*objective: ToolIntro\n.*checkpoint 74 activated\n"
            ".*checkpoint 75 activated\n.*checkpoint 76 activated\n.*objective: LevelExit\n"
            "level exit: w1a completed, w2a unlocked\n.*game state: Loading\n.*level w2a: ")
  string(JOIN "" order ${order})
  if(NOT out MATCHES "${order}")
    message(FATAL_ERROR "${name}: the route's lines are missing or out of order:\n${out}")
  endif()
endfunction()

function(bursts wav hz var)
  execute_process(COMMAND ${WAVCHECK} ${wav} at ${hz} RESULT_VARIABLE rc OUTPUT_VARIABLE o
                  ERROR_VARIABLE e)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${wav}: ${e}")
  endif()
  string(REGEX MATCHALL "at [0-9.]+ s" hits "${o}")
  list(LENGTH hits n)
  set(${var} ${n} PARENT_SCOPE)
endfunction()

set(frames 620 700 1030)
foreach(name a b)
  set(shots)
  foreach(f ${frames})
    list(APPEND shots --screenshot ${f}:${OUT}/${name}_f${f}.png)
  endforeach()
  run(${name} 1150 ${shots} --audio-out ${OUT}/${name}.wav -- level=w1a)
  expect_route(${name} "${run_out}")
endforeach()
file(SHA256 ${OUT}/a.wav first)
file(SHA256 ${OUT}/b.wav second)
if(NOT first STREQUAL second)
  message(FATAL_ERROR "the two runs' sound differs")
endif()
bursts(${OUT}/a.wav 3250 n)
if(NOT n EQUAL 3)
  message(FATAL_ERROR "a.wav: ${n} bursts of the checkpoints' sound 101, not 3")
endif()
bursts(${OUT}/a.wav 3500 n)
if(n LESS 1)
  message(FATAL_ERROR "a.wav: no hint line")
endif()
bursts(${OUT}/a.wav 4450 n)
if(NOT n EQUAL 0)
  message(FATAL_ERROR "a.wav: the charger chimed without the hero")
endif()
if(have_pictures)
  foreach(f ${frames})
    file(SHA256 ${OUT}/a_f${f}.png first)
    file(SHA256 ${OUT}/b_f${f}.png second)
    if(NOT first STREQUAL second)
      message(FATAL_ERROR "the two runs' frame ${f} differ")
    endif()
    set(ref ${REFDIR}/e2e_level_exit_w1a_f${f}.png)
    execute_process(COMMAND ${CHECK} ${OUT}/a_f${f}.png compare ${ref} RESULT_VARIABLE rc
                    OUTPUT_VARIABLE o ERROR_VARIABLE e)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "a_f${f}.png does not match ${ref}: ${o}${e}")
    endif()
  endforeach()
else()
  message(STATUS "no OpenGL context: no pictures to check")
endif()

# Cutscenes off: no exit cutscene ends the exit, and the level is left all the same.
run(off 1500 -- level=w1a cutscene-)
if(NOT run_out MATCHES "level exit: w1a completed, w2a unlocked\nobjective: LevelExit\n.*game state: Loading\n.*level w2a: ")
  message(FATAL_ERROR "off: the level was not left:\n${run_out}")
endif()
message(STATUS "w1a finished in both runs; with cutscenes off too")
