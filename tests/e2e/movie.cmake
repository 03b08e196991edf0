# The demo's intro movie, shown by the front end: a fixed-step run shows the movie's picture,
# then (Start pressed at frame 64) the level, and
# writes the movie's sound at its start; two runs write the same WAV bytes. A disc copy whose
# movie is cut short, or missing, goes straight on to the level with a warning.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
file(WRITE ${OUT}/start.txt "0\n64 start\n67\n")

function(run_demo disc name)
  execute_process(COMMAND ${DORVIN} --disc ${disc} --card ${OUT}/card_${name} --host-dir ${OUT}/host
                          --headless --fixed-step --frames 90 --screenshot 20:${OUT}/${name}_f20.png
                          --screenshot 80:${OUT}/${name}_f80.png --audio-out ${OUT}/${name}.wav
                          --input ${OUT}/start.txt
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "dorvin (${name}) exited with ${rc}\n${out}\n${err}")
  endif()
  set(run_out "${out}${err}" PARENT_SCOPE)
endfunction()

function(check_shot file mode)
  execute_process(COMMAND ${CHECK} ${file} ${mode} RESULT_VARIABLE rc OUTPUT_VARIABLE o ERROR_VARIABLE e)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${file} does not show the ${mode}: ${o}${e}")
  endif()
endfunction()

foreach(run 1 2)
  run_demo(${DISC} run${run})
  if(run_out MATCHES "Video:")
    message(FATAL_ERROR "the intro movie did not play:\n${run_out}")
  endif()
endforeach()
file(SHA256 ${OUT}/run1.wav wav1)
file(SHA256 ${OUT}/run2.wav wav2)
if(NOT wav1 STREQUAL wav2)
  message(FATAL_ERROR "two fixed-step runs wrote different sound")
endif()
set(have_pictures TRUE)
if(run_out MATCHES "no OpenGL")
  set(have_pictures FALSE)
  message(STATUS "no OpenGL context: no pictures to check")
endif()
if(have_pictures)
  check_shot(${OUT}/run1_f20.png movie)
  check_shot(${OUT}/run1_f80.png level)
endif()

# Disc copies: the movie cut short, and the movie missing.
foreach(kind cut missing)
  set(copy ${OUT}/disc_${kind})
  file(COPY ${DISC}/ DESTINATION ${copy})
  if(kind STREQUAL "cut")
    execute_process(COMMAND truncate -s 3000 ${copy}/video/demo_intro.thp RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "cannot cut the movie")
    endif()
  else()
    file(REMOVE ${copy}/video/demo_intro.thp)
  endif()
  run_demo(${copy} ${kind})
  if(NOT run_out MATCHES "Video: cannot play video/demo_intro.thp")
    message(FATAL_ERROR "no warning for the ${kind} movie:\n${run_out}")
  endif()
  if(have_pictures)
    check_shot(${OUT}/${kind}_f20.png level)
  endif()
endforeach()

# The movie's sound is at the start of the output: without the movie the first two seconds
# differ.
file(READ ${OUT}/run1.wav with_movie OFFSET 44 LIMIT 128000 HEX)
file(READ ${OUT}/missing.wav without_movie OFFSET 44 LIMIT 128000 HEX)
if(with_movie STREQUAL without_movie)
  message(FATAL_ERROR "the movie's sound is not in the output")
endif()
