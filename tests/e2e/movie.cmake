# The demo's logo movie, shown by the front end as "Scr_FervVideo" after the 5 s notice and
# the card check: a fixed-step run shows the movie's picture at frame 200 and the title at
# frame 250, and writes the movie's sound while it plays; two runs write the same WAV bytes.
# A disc copy whose movie is cut short, or missing, goes on to the title with a warning.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

function(run_demo disc name)
  execute_process(COMMAND ${DORVIN} --disc ${disc} --card ${OUT}/card_${name} --host-dir ${OUT}/host
                          --headless --fixed-step --draw-shots-only
                          --frames 260 --screenshot 200:${OUT}/${name}_f200.png
                          --screenshot 250:${OUT}/${name}_f250.png --audio-out ${OUT}/${name}.wav
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "dorvin (${name}) exited with ${rc}\n${out}\n${err}")
  endif()
  if(NOT out MATCHES "ui: entered MCBootTest\nui: entered Scr_FervVideo\n([^\n]*\n)?ui: entered Scr_PressStart")
    message(FATAL_ERROR "${name}: the movie screen did not lead to the title:\n${out}")
  endif()
  set(run_out "${out}${err}" PARENT_SCOPE)
endfunction()

foreach(run 1 2)
  run_demo(${DISC} run${run})
  if(run_out MATCHES "Video:")
    message(FATAL_ERROR "the logo movie did not play:\n${run_out}")
  endif()
endforeach()
expect_same_file(${OUT}/run1.wav ${OUT}/run2.wav sound)
set(have_pictures TRUE)
if(run_out MATCHES "no OpenGL")
  set(have_pictures FALSE)
  message(STATUS "no OpenGL context: no pictures to check")
endif()
if(have_pictures)
  check_shot(${OUT}/run1_f200.png movie)
  check_shot(${OUT}/run1_f250.png level)
endif()

# Disc copies: the movie the screen opens (the display's 60 Hz copy) cut short, and missing.
foreach(kind cut missing)
  set(copy ${OUT}/disc_${kind})
  file(COPY ${DISC}/ DESTINATION ${copy})
  if(kind STREQUAL "cut")
    execute_process(COMMAND truncate -s 3000 ${copy}/video/demo_intro_60.thp RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "cannot cut the movie")
    endif()
  else()
    file(REMOVE ${copy}/video/demo_intro_60.thp)
  endif()
  run_demo(${copy} ${kind})
  if(kind STREQUAL "cut")
    set(words "it is not a movie; the movie is skipped")
  else()
    set(words "it is missing; the movie is skipped")
  endif()
  if(NOT run_out MATCHES "video/demo_intro_60.thp is unusable: ${words}\n")
    message(FATAL_ERROR "no warning for the ${kind} movie:\n${run_out}")
  endif()
  if(have_pictures)
    check_shot(${OUT}/${kind}_f200.png level)
  endif()
endforeach()

# The movie's sound is in the output while it plays (from 5 s on): without the movie those
# two seconds differ.
file(READ ${OUT}/run1.wav with_movie OFFSET 640044 LIMIT 256000 HEX)
file(READ ${OUT}/missing.wav without_movie OFFSET 640044 LIMIT 256000 HEX)
if(with_movie STREQUAL without_movie)
  message(FATAL_ERROR "the movie's sound is not in the output")
endif()
