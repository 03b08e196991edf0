# The demo level's walking character in two fixed-step runs straight into the level "w2a": each
# run's log reports the corners of its loop in walking order, once round the whole loop (the
# floor, up the ramp, across the platform and down, through the shallow end of the pool and
# back), and the two runs give the same corners at the same places and the same statistics.
# The runs switch the cutscenes off: while a full-screen cutscene plays, the scene is updated
# around the cutscene's camera, and the character, out of its reach, stands still.
file(MAKE_DIRECTORY ${OUT})
foreach(run 1 2)
  execute_process(COMMAND ${DORVIN} --disc ${DISC} --card ${OUT}/card --host-dir ${OUT}/host
                          --headless --fixed-step --draw-shots-only
                          --frames 900 -- level=w2a cutscene-
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 500)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "dorvin exited with ${rc}\n${out}\n${err}")
  endif()
  string(REGEX MATCH "frames=900 updates=900 time=[0-9.]+ heap_peak=[0-9]+" line${run} "${out}")
  if(NOT line${run})
    message(FATAL_ERROR "no statistics line in the output:\n${out}\n${err}")
  endif()
  string(REGEX MATCHALL "demo character: corner [0-9] at [-0-9. ]+" corners${run} "${out}")
  set(order)
  foreach(c IN LISTS corners${run})
    string(REGEX REPLACE "demo character: corner ([0-9]).*" "\\1" n "${c}")
    list(APPEND order ${n})
  endforeach()
  list(JOIN order " " order)
  if(NOT order MATCHES "^1 2 3 4 5 6 7 0")
    message(FATAL_ERROR "run ${run}: the character did not walk its loop (corners: ${order}):\n${out}")
  endif()
endforeach()
if(NOT corners1 STREQUAL corners2)
  message(FATAL_ERROR "two fixed-step runs walked differently:\n${corners1}\n${corners2}")
endif()
if(NOT line1 STREQUAL line2)
  message(FATAL_ERROR "two fixed-step runs differ:\n${line1}\n${line2}")
endif()
message(STATUS "${corners1}")
message(STATUS "${line1}")
