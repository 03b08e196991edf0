# The smash bonus in the effects gallery "w2b": its ten smashables (behind the camera, so that
# the gallery's pictures stay as they are) break from half a second in, 0.3 s apart, each
# reported with its place, and the level's controller counts them; the tenth is the level's
# last and raises the reward's place 50 above it. The demo disc has no reward pickup type, so
# the controller only counts. Two fixed-step runs print the same lines.
file(MAKE_DIRECTORY ${OUT})
foreach(run 1 2)
  execute_process(COMMAND ${DORVIN} --disc ${DISC} --card ${OUT}/card_${run}
                          --host-dir ${OUT}/host_${run} --headless --fixed-step --draw-shots-only
                          --frames 300
                          -- level=w2b
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 600)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "dorvin exited with ${rc}\n${out}\n${err}")
  endif()
  string(REGEX MATCHALL "smash[a-z ]*[^\n]*" lines${run} "${out}")
  list(LENGTH lines${run} n)
  if(NOT n EQUAL 20)
    message(FATAL_ERROR "run ${run}: ${n} smash lines, not 20:\n${out}\n${err}")
  endif()
  if(NOT out MATCHES "smashable 99 smashed at \\(450, 0, -950\\)\nsmash bonus: 10 of 10, reward place \\(450, 50, -950\\)")
    message(FATAL_ERROR "run ${run}: the tenth smash did not raise the reward's place:\n${out}")
  endif()
endforeach()
if(NOT lines1 STREQUAL lines2)
  message(FATAL_ERROR "two fixed-step runs differ:\n${lines1}\n${lines2}")
endif()
message(STATUS "${lines1}")
