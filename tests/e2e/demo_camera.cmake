# The game camera in fixed-step runs of the demo level "w2a" with the "trace" switch:
# - without cutscenes, twice: every camera line is in "State_Chase", the eye keeps the stage
#   curve's height above the look-at point and a distance within the curve's reach, the look-at
#   point stays on the idling hero; the two runs print the same camera lines and
#   statistics, and two screenshots match their stored pictures;
# - with cutscenes: "State_GamePoints" while the first cutscene plays, "State_Chase" after it;
# - the second stick held full right (cstick=127,0) turns the yaw by 4.0 radians a second
#   ("playerRotateDefaultSpeed"), within 0.3;
# - "cameraDebug": the overlay, and the frame after the ramp's relay shakes the camera, match
#   their stored pictures.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

set(number "-?[0-9]+\\.[0-9]+")
set(camera_line "camera: t=(${number}) ([A-Za-z_]+) eye (${number}) (${number}) (${number}) look (${number}) (${number}) (${number}) yaw (${number})")

# ---- the chase, twice ----
foreach(run 1 2)
  run_dorvin(chase${run} 600 --screenshot 150:${OUT}/chase${run}_f150.png
             --screenshot 450:${OUT}/chase${run}_f450.png -- level=w2a cutscene- trace)
  string(REGEX MATCH "frames=600 updates=600 time=[0-9.]+ heap_peak=[0-9]+" stats${run} "${out}")
  string(REGEX MATCHALL "camera: [^\n]*" lines${run} "${out}")
  if(NOT stats${run} OR NOT lines${run})
    message(FATAL_ERROR "chase run ${run}: no statistics or camera lines:\n${out}")
  endif()
endforeach()
expect_same_runs()
list(LENGTH lines1 count)
if(count LESS 19)
  message(FATAL_ERROR "expected a camera line each second of level time:\n${lines1}")
endif()
foreach(line IN LISTS lines1)
  if(NOT line MATCHES "${camera_line}")
    message(FATAL_ERROR "unreadable camera line: ${line}")
  endif()
  if(NOT CMAKE_MATCH_2 STREQUAL "State_Chase")
    message(FATAL_ERROR "not in the chase: ${line}")
  endif()
  # Height between the curve's middle and furthest stages (66 to 100) above the look-at point
  # at the default time 0.5; distance within the curve's stages and the distance spring's
  # reach (250 - 70 to 500 + 100).
  set(ex ${CMAKE_MATCH_3})
  set(ey ${CMAKE_MATCH_4})
  set(ez ${CMAKE_MATCH_5})
  set(lx ${CMAKE_MATCH_6})
  set(ly ${CMAKE_MATCH_7})
  set(lz ${CMAKE_MATCH_8})
  execute_process(COMMAND awk "BEGIN { dx = ${ex} - (${lx}); dz = ${ez} - (${lz});
                                      h = ${ey} - (${ly}); d = sqrt(dx * dx + dz * dz);
                                      print (h > 60.0 && h < 100.0 && d > 180 && d < 600) }"
                  OUTPUT_VARIABLE ok OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT ok STREQUAL "1")
    message(FATAL_ERROR "the eye is off the stage curve: ${line}")
  endif()
  # The look-at point stays on the idling hero, 114 above his feet (the curve's look-at height
  # at the default time).
  if(NOT "${lx} ${ly} ${lz}" STREQUAL "0.0 114.0 -450.0")
    message(FATAL_ERROR "the look-at point is off the hero: ${line}")
  endif()
endforeach()
if(have_pictures)
  compare(${OUT}/chase1_f150.png e2e_camera_chase_f150.png)
  compare(${OUT}/chase1_f450.png e2e_camera_chase_f450.png)
endif()

# ---- the cutscenes ----
run_dorvin(cutscenes 400 -- level=w2a trace)
string(REGEX MATCHALL "camera: t=[0-9.]+ [A-Za-z_]+" states "${out}")
list(JOIN states "\n" joined)
if(NOT joined MATCHES "State_Chase.*State_GamePoints.*State_Chase")
  message(FATAL_ERROR "the first cutscene did not take the camera and give it back:\n${joined}")
endif()

# ---- the second stick ----
file(WRITE ${OUT}/turn.txt "0\n60 cstick=127,0\n")
run_dorvin(turn 360 --input ${OUT}/turn.txt -- level=w2a cutscene- trace)
string(REGEX MATCHALL "camera: [^\n]*" lines "${out}")
set(previous)
set(checked 0)
foreach(line IN LISTS lines)
  string(REGEX MATCH "${camera_line}" m "${line}")
  set(t ${CMAKE_MATCH_1})
  set(yaw ${CMAKE_MATCH_9})
  # The stick is held from frame 60 (2 seconds of level time).
  if(previous AND t GREATER 2.5)
    list(GET previous 0 t0)
    list(GET previous 1 yaw0)
    execute_process(COMMAND awk "BEGIN { pi2 = 6.2831853; d = ${yaw} - (${yaw0});
                                        while (d < 0) d += pi2; r = d / (${t} - (${t0}));
                                        printf \"%.3f\", r }"
                    OUTPUT_VARIABLE rate OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process(COMMAND awk "BEGIN { print (${rate} > 3.7 && ${rate} < 4.3) }"
                    OUTPUT_VARIABLE ok OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT ok STREQUAL "1")
      message(FATAL_ERROR "the held stick turned the yaw by ${rate} radians a second: ${line}")
    endif()
    math(EXPR checked "${checked} + 1")
  endif()
  set(previous ${t} ${yaw})
endforeach()
if(checked LESS 6)
  message(FATAL_ERROR "too few camera lines while the stick was held:\n${lines}")
endif()

# ---- the overlay and the shake ----
run_dorvin(debug 140 --screenshot 60:${OUT}/debug_f60.png --screenshot 131:${OUT}/debug_f131.png
           -- level=w2a cutscene- cameraDebug)
string(REGEX MATCHALL "demo camera shake" shakes "${out}")
list(LENGTH shakes count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one shake in the run, saw ${count}:\n${out}")
endif()
if(have_pictures)
  compare(${OUT}/debug_f60.png e2e_camera_debug_f60.png)
  compare(${OUT}/debug_f131.png e2e_camera_shake_f131.png)
endif()
message(STATUS "${stats1}")
