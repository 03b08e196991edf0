# The effects gallery "w2b" in fixed-step runs: every game particle system fed by its emitter,
# sparks, goop splats, ribbons, smoke and surface trails and a gummed walker,
# the exhaust circling, the screen glows; the water jet, the rings on the pool, the warps, the
# fence bands, the shockwave and its bubbles. Frames 60 and 150 must match their stored
# pictures, and a second run must write the same bytes (fixed-step runs repeat exactly); the
# sound holds the jet's loop, and the aim query printed each second chose the enemy target. The runs use a
# disc copy without the intro movie, so that the level shows from the first frames.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

set(copy ${OUT}/disc)
file(COPY ${DISC}/ DESTINATION ${copy})
file(REMOVE ${copy}/video/demo_intro.thp)
set(frames 60 150)
foreach(run a b)
  set(shots)
  foreach(f ${frames})
    list(APPEND shots --screenshot ${f}:${OUT}/${run}_f${f}.png)
  endforeach()
  execute_process(COMMAND ${DORVIN} --disc ${copy} --card ${OUT}/card_${run}
                          --host-dir ${OUT}/host_${run} --headless --fixed-step --draw-shots-only
                          --frames 151 ${shots}
                          --audio-out ${OUT}/${run}.wav
                          -- level=w2b
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 500)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "dorvin exited with ${rc}\n${out}\n${err}")
  endif()
  if(out MATCHES "no OpenGL" OR err MATCHES "no OpenGL")
    message(STATUS "no OpenGL context: no pictures to check")
    return()
  endif()
  if(NOT out MATCHES "level w2b: ")
    message(FATAL_ERROR "the gallery did not load:\n${out}\n${err}")
  endif()
  if(out MATCHES "DemoEmitter: no particle system" OR err MATCHES "DemoEmitter: no particle system")
    message(FATAL_ERROR "an emitter found no system:\n${out}\n${err}")
  endif()
  # The timetable's query at 0, 1, 2, 3 and 4 s: the enemy (mask 6) is nearer and kept.
  string(REGEX MATCHALL "DemoWaterOwner: aim at [A-Za-z]+" aims "${out}${err}")
  list(LENGTH aims naims)
  if(NOT naims EQUAL 5)
    message(FATAL_ERROR "expected five aim lines, got ${naims}:\n${out}\n${err}")
  endif()
  foreach(a ${aims})
    if(NOT a STREQUAL "DemoWaterOwner: aim at DemoAimEnemy")
      message(FATAL_ERROR "the aim query chose the wrong target: ${a}")
    endif()
  endforeach()
endforeach()
# The jet's loop (a 735 Hz tone) is heard while it sprays.
execute_process(COMMAND ${WAVCHECK} ${OUT}/a.wav rms 0.5 2.5 735 OUTPUT_VARIABLE o RESULT_VARIABLE rc)
string(STRIP "${o}" o)
string(REGEX MATCH "[0-9.]+$" level "${o}")
if(NOT rc EQUAL 0 OR NOT level OR level LESS 100)
  message(FATAL_ERROR "no water-jet loop (735 Hz) in the gallery's sound: ${o}")
endif()
expect_same_file(${OUT}/a.wav ${OUT}/b.wav sound)
foreach(f ${frames})
  expect_same_file(${OUT}/a_f${f}.png ${OUT}/b_f${f}.png "frame ${f}")
  compare(${OUT}/a_f${f}.png e2e_gallery_w2b_f${f}.png)
endforeach()
