# The HUD yard "w2b" with the game switch "hudtour" in two fixed-step runs: the driver prints
# each step of its timetable; the screenshots show the lives, battery and weapon panels, the
# PDA's count panel, an invention piece in its fly-in, the radar's blips, the second fade,
# the letterbox, the infra-red band and the closing mask, each matching its stored picture;
# the sound holds the PDA's switch (event 383, a 3650 Hz tone); the two runs write the same
# bytes. The runs use a disc copy without the intro movie, so that the level shows from the
# first frames.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

set(copy ${OUT}/disc)
file(COPY ${DISC}/ DESTINATION ${copy})
file(REMOVE ${copy}/video/demo_intro.thp)
# name:frame pairs of the stored pictures e2e_hudtour_<name>.png.
set(shots panels:45 count:140 flyin:350 blips:835 fade:930 letterbox:980 infrared:1030
          mask:1085)
set(last 1170)
foreach(run a b)
  set(args)
  foreach(s ${shots})
    string(REPLACE ":" ";" pair ${s})
    list(GET pair 0 name)
    list(GET pair 1 frame)
    list(APPEND args --screenshot ${frame}:${OUT}/${run}_${name}.png)
  endforeach()
  execute_process(COMMAND ${DORVIN} --disc ${copy} --card ${OUT}/card_${run}
                          --host-dir ${OUT}/host_${run} --headless --fixed-step --draw-shots-only
                          --frames ${last}
                          ${args} --audio-out ${OUT}/${run}.wav -- level=w2b hudtour
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 800)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "dorvin exited with ${rc}\n${out}\n${err}")
  endif()
  set(${run}_out "${out}${err}")
  string(REGEX MATCHALL "hudtour: [^\n]*" ${run}_lines "${out}${err}")
  string(REGEX MATCHALL "hudtour: frame [0-9]+: [^\n]*" steps "${out}${err}")
  list(LENGTH steps nsteps)
  if(NOT nsteps EQUAL 21)
    message(FATAL_ERROR "expected the driver's 20 steps and the queue's end, got ${nsteps}:\n${out}\n${err}")
  endif()
  string(REGEX MATCHALL "hudtour: blip [0-9]+ of type [1-4]" blips "${out}${err}")
  list(LENGTH blips nblips)
  if(NOT nblips EQUAL 4)
    message(FATAL_ERROR "expected four blips, got ${nblips}:\n${out}\n${err}")
  endif()
endforeach()
if(NOT a_lines STREQUAL b_lines)
  message(FATAL_ERROR "the two runs printed different steps:\n${a_lines}\n${b_lines}")
endif()
expect_same_file(${OUT}/a.wav ${OUT}/b.wav sound)
# The PDA's switch: the candy panel's at about 1.7 s, the chips' and the smashables' after.
execute_process(COMMAND ${WAVCHECK} ${OUT}/a.wav rms 1.0 9.0 3650 OUTPUT_VARIABLE o RESULT_VARIABLE rc)
string(STRIP "${o}" o)
string(REGEX MATCH "[0-9.]+$" level "${o}")
if(NOT rc EQUAL 0 OR NOT level OR level LESS 20)
  message(FATAL_ERROR "no PDA switch sound (3650 Hz) in the tour's sound: ${o}")
endif()
if(a_out MATCHES "no OpenGL")
  message(STATUS "no OpenGL context: no pictures to check")
  return()
endif()
foreach(s ${shots})
  string(REPLACE ":" ";" pair ${s})
  list(GET pair 0 name)
  expect_same_file(${OUT}/a_${name}.png ${OUT}/b_${name}.png "picture ${name}")
  compare(${OUT}/a_${name}.png e2e_hudtour_${name}.png)
endforeach()
