# The reset button (scripted: held from frame 10, released at frame 14) restarts the game from
# the beginning: the program boots a second time and its frame numbers go on, so the run
# still ends after --frames 40, and the --audio-out file goes on too: it holds the sound of
# all 40 frames (80 retraces, 1.33 s), not only of those after the reset. Each boot prints the
# memory sizes under the "trace" switch.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
file(WRITE ${OUT}/reset.txt "0 a\n10 reset\n14\n")
execute_process(COMMAND ${DORVIN} --disc ${DISC} --card ${OUT}/card --host-dir ${OUT}/host
                        --headless --fixed-step --draw-shots-only
                        --frames 40 --input ${OUT}/reset.txt
                        --audio-out ${OUT}/reset.wav -- level=w2a trace
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dorvin exited with ${rc}\n${out}\n${err}")
endif()
string(REGEX MATCHALL "Simulated Memory Size" boots "${out}")
list(LENGTH boots count)
if(NOT count EQUAL 2)
  message(FATAL_ERROR "expected two boots (one reset), saw ${count}:\n${out}\n${err}")
endif()
# The second run counted its own updates from 0: fewer than the 40 frames.
string(REGEX MATCH "frames=40 updates=([0-9]+)" m "${out}")
if(NOT m OR NOT CMAKE_MATCH_1 LESS 30)
  message(FATAL_ERROR "the run did not end at frame 40 after the reset:\n${out}")
endif()
execute_process(COMMAND ${WAVCHECK} ${OUT}/reset.wav 1.25 1.4 0 RESULT_VARIABLE rc
                OUTPUT_VARIABLE wav ERROR_VARIABLE wav_err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the WAV does not hold the whole run through the reset:\n${wav}${wav_err}")
endif()
