# Runs the launcher headless with a fixed step for 300 frames, writing its sound to a WAV
# file, and checks the file's length (one retrace's worth of sound per retrace: at least two
# retraces per frame) and that music and effects are heard, the walker's footsteps among them
# (the footstep sound's 6 kHz knock, once every two thirds of a second); then that a second
# run writes the same bytes.
file(MAKE_DIRECTORY ${OUT})
foreach(run 1 2)
  execute_process(COMMAND ${DORVIN} --disc ${DISC} --card ${OUT}/card --host-dir ${OUT}/host
                          --headless --fixed-step --draw-shots-only
                          --frames 300 --audio-out ${OUT}/out${run}.wav -- level=w2a
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "dorvin exited with ${rc}\n${out}\n${err}")
  endif()
endforeach()
execute_process(COMMAND ${WAVCHECK} ${OUT}/out1.wav 9.9 15.1 500 6000 10
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the sound output failed its check:\n${out}\n${err}")
endif()
message(STATUS "${out}")
file(SHA256 ${OUT}/out1.wav h1)
file(SHA256 ${OUT}/out2.wav h2)
if(NOT h1 STREQUAL h2)
  message(FATAL_ERROR "two fixed-step runs wrote different sound")
endif()
