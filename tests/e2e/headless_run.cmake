# Runs the launcher headless on the demo disc twice with a fixed step, straight into the
# level "w2a" with the "trace" switch (for the demo level's development lines), and checks
# that it leaves after the asked number of frames with the same level line and statistics
# each time.
file(MAKE_DIRECTORY ${OUT})
foreach(run 1 2)
  execute_process(COMMAND ${DORVIN} --disc ${DISC} --card ${OUT}/card --host-dir ${OUT}/host
                          --headless --fixed-step --draw-shots-only --frames 300 -- level=w2a trace
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "dorvin exited with ${rc}\n${out}\n${err}")
  endif()
  string(REGEX MATCH "frames=300 updates=300 time=[0-9.]+ heap_peak=[0-9]+" line${run} "${out}")
  if(NOT line${run})
    message(FATAL_ERROR "no statistics line in the output:\n${out}\n${err}")
  endif()
  # The main thread's CPU per frame and the draw calls per frame follow the statistics (the
  # CPU values vary from run to run).
  if(NOT out MATCHES "heap_peak=[0-9]+ cpu_ms_mean=[0-9]+\\.[0-9]+ cpu_ms_p99=[0-9]+\\.[0-9]+ cpu_ms_max=[0-9]+\\.[0-9]+ draws=[0-9]+\\.[0-9]\n")
    message(FATAL_ERROR "no CPU and draw fields after the statistics:\n${out}")
  endif()
  # The demo level is loaded by the level module (among its props the camera, the crates,
  # the sparks, the two water volumes over the pool, the ball and the box, the events
  # cutscene's prop and its box in scene group 19, the walking
  # character and its shadows, the trigger wiring, the ladder, the ledge, the push block, the
  # rope and the pit's trigger, the hero's duplicate, the gadgets' four shot managers and the
  # warp ball's ten warps); the crates share one set of lines, the crate model's ledge,
  # and the ladder, the ledge, the push block and the rope have one each.
  string(REGEX MATCH "level w2a: [0-9]+ descriptors, [0-9]+ props" level${run} "${out}")
  string(FIND "${out}" "level w2a: 86 descriptors, 118 props" level_at)
  if(level_at EQUAL -1)
    message(FATAL_ERROR "the demo level was not loaded:\n${out}\n${err}")
  endif()
  # Its effects: the particle pool for its budget.
  string(FIND "${out}" "demo effects: 63 particle chunks\n" effects_at)
  if(effects_at EQUAL -1)
    message(FATAL_ERROR "the demo level's effects are missing:\n${out}\n${err}")
  endif()
  string(FIND "${out}" "demo lines: 5 sets, 5 lines" lines_at)
  if(lines_at EQUAL -1)
    message(FATAL_ERROR "the demo level's lines are missing:\n${out}\n${err}")
  endif()
  # Its pool: the water surface a little above the floor.
  string(FIND "${out}" "demo level: water at 5.00" water_at)
  if(water_at EQUAL -1)
    message(FATAL_ERROR "the demo level has no water:\n${out}\n${err}")
  endif()
  # Its meadow grows the two grass types; the cable hangs beside it.
  string(FIND "${out}" "demo grass: 2 types, meadow grown, cable" grass_at)
  if(grass_at EQUAL -1)
    message(FATAL_ERROR "the demo level has no grass:\n${out}\n${err}")
  endif()
endforeach()
if(NOT level1 STREQUAL level2)
  message(FATAL_ERROR "two fixed-step runs loaded different levels:\n${level1}\n${level2}")
endif()
if(NOT line1 STREQUAL line2)
  message(FATAL_ERROR "two fixed-step runs differ:\n${line1}\n${line2}")
endif()
message(STATUS "${line1}")

# Unknown host options stop the launcher with status 2.
execute_process(COMMAND ${DORVIN} --no-such-option RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
if(NOT rc EQUAL 2)
  message(FATAL_ERROR "an unknown option gave status ${rc}, not 2")
endif()
