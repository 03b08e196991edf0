# Runs the launcher headless with a scripted input file and checks that it plays all frames;
# then checks that bad input files stop it with status 2 before the first frame, naming the
# line at fault.
file(MAKE_DIRECTORY ${OUT})
set(script ${OUT}/replay.txt)
file(WRITE ${script} "# walk, jump, look around, pull the triggers, let go
0
5    stick=0,71
20   stick=50,50 A
22   stick=50,50
40   cstick=-59,0 lt=120
60   L R z
80   start
81
90   port=1 b
100  unplugged
110  up right
")
foreach(run 1 2)
  execute_process(COMMAND ${DORVIN} --disc ${DISC} --card ${OUT}/card --host-dir ${OUT}/host
                          --headless --fixed-step --draw-shots-only
                          --frames 120 --input ${script} -- level=w2a
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "dorvin with --input exited with ${rc}\n${out}\n${err}")
  endif()
  string(REGEX MATCH "frames=120 updates=120 time=[0-9.]+ heap_peak=[0-9]+" line${run} "${out}")
  if(NOT line${run})
    message(FATAL_ERROR "no statistics line in the output:\n${out}\n${err}")
  endif()
endforeach()
if(NOT line1 STREQUAL line2)
  message(FATAL_ERROR "two replays differ:\n${line1}\n${line2}")
endif()

# Bad files: name, contents, the text expected on stderr.
set(bad_names unknown_button missing_frame negative_frame big_frame frame_order bad_value)
set(bad_unknown_button "0\n1 A\n2 A Jump\n")
set(msg_unknown_button "line 3: unknown button 'Jump'")
set(bad_missing_frame "0 A\n\n# pause\nstart\n")
set(msg_missing_frame "line 4: missing frame number")
set(bad_negative_frame "0\n-5 A\n")
set(msg_negative_frame "line 2: frame number -5 is negative")
set(bad_big_frame "0\n4294967296 A\n")
set(msg_big_frame "line 2: frame number 4294967296 is too big (at most 2147483647)")
set(bad_frame_order "0\n10 A\n5 B\n")
set(msg_frame_order "line 3: frame 5 of port 0 is not after frame 10")
set(bad_bad_value "0 stick=0,200\n")
set(msg_bad_value "line 1: bad value in 'stick=0,200'")
foreach(name ${bad_names})
  set(file ${OUT}/bad_${name}.txt)
  file(WRITE ${file} "${bad_${name}}")
  execute_process(COMMAND ${DORVIN} --disc ${DISC} --card ${OUT}/card --host-dir ${OUT}/host
                          --headless --fixed-step --draw-shots-only --frames 5 --input ${file}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  if(NOT rc EQUAL 2)
    message(FATAL_ERROR "${name}: status ${rc}, not 2\n${out}\n${err}")
  endif()
  string(FIND "${err}" "${msg_${name}}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${name}: stderr lacks \"${msg_${name}}\":\n${err}")
  endif()
  if(NOT out STREQUAL "")
    message(FATAL_ERROR "${name}: the console started before the input was refused:\n${out}")
  endif()
endforeach()

execute_process(COMMAND ${DORVIN} --headless --frames 5 --input ${OUT}/no_such_file.txt
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT rc EQUAL 2 OR NOT err MATCHES "no_such_file.txt: cannot be read")
  message(FATAL_ERROR "a missing input file gave status ${rc}:\n${err}")
endif()
message(STATUS "${line1}")
