# The hero in fixed-step runs of the demo level "w2a" with the "trace" switch:
# - without cutscenes, twice: every hero line has him idling at his start (0, 0.1, -450) with
#   full health, every camera line looks at him (the look-at point 114 above his feet); the two
#   runs print the same hero and camera lines and statistics, and a screenshot matches its
#   stored picture;
# - "pos=" above the pool: he falls from the given height to the pool's floor with the pool
#   volume's camera looking at him all the way, and the sound holds the splash's 1250 Hz tone;
# - with cutscenes: his lines stop while the first cutscene holds the camera (he is disabled)
#   and come back after it, at his start.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

set(number "-?[0-9]+\\.[0-9]+")
set(hero_line "hero: t=(${number}) state ([0-9]+) ([A-Za-z]+) at (${number}) (${number}) (${number}) health ([0-9]+) lives ([0-9]+)")

# ---- idling at his start, twice ----
foreach(run 1 2)
  run_dorvin(idle${run} 300 --screenshot 240:${OUT}/idle${run}_f240.png -- level=w2a cutscene- trace)
  string(REGEX MATCH "frames=300 updates=300 time=[0-9.]+ heap_peak=[0-9]+" stats${run} "${out}")
  string(REGEX MATCHALL "(hero|camera): [^\n]*" lines${run} "${out}")
  if(NOT stats${run} OR NOT lines${run})
    message(FATAL_ERROR "idle run ${run}: no statistics or trace lines:\n${out}")
  endif()
endforeach()
expect_same_runs()
set(heroes 0)
set(cameras 0)
foreach(line IN LISTS lines1)
  if(line MATCHES "^hero: ")
    if(NOT line MATCHES "${hero_line}")
      message(FATAL_ERROR "unreadable hero line: ${line}")
    endif()
    if(NOT CMAKE_MATCH_2 STREQUAL "1" OR NOT CMAKE_MATCH_3 STREQUAL "Idle" OR
       NOT "${CMAKE_MATCH_4} ${CMAKE_MATCH_5} ${CMAKE_MATCH_6}" STREQUAL "0.0 0.1 -450.0" OR
       NOT CMAKE_MATCH_7 STREQUAL "3")
      message(FATAL_ERROR "not idling at his start: ${line}")
    endif()
    math(EXPR heroes "${heroes} + 1")
  elseif(line MATCHES "^camera: ")
    if(NOT line MATCHES "State_Chase eye .* look 0\\.0 114\\.0 -450\\.0 ")
      message(FATAL_ERROR "the camera does not look at the hero: ${line}")
    endif()
    math(EXPR cameras "${cameras} + 1")
  endif()
endforeach()
# A line each second of level time (about ten seconds).
if(heroes LESS 9 OR cameras LESS 9)
  message(FATAL_ERROR "expected a hero and a camera line each second:\n${lines1}")
endif()
compare(${OUT}/idle1_f240.png e2e_hero_idle_f240.png)

# ---- falling into the pool ----
# From 220 above the pool's floor a fixed-step frame ends with him inside the water's 10 units
# still falling fast, which is when the splash plays.
run_dorvin(pool 90 --audio-out ${OUT}/pool.wav -- level=w2a cutscene- trace pos=-525,220,300)
string(REGEX MATCHALL "hero: [^\n]*" lines "${out}")
list(LENGTH lines count)
if(count LESS 2)
  message(FATAL_ERROR "too few hero lines in the pool run:\n${out}")
endif()
list(GET lines 0 first)
list(GET lines 1 second)
if(NOT first MATCHES "at -525\\.0 2[0-9][0-9]\\.[0-9] 300\\.0" OR
   NOT second MATCHES "at -525\\.0 0\\.1 300\\.0")
  message(FATAL_ERROR "he did not fall into the pool:\n${lines}")
endif()
# The camera, reset at his start, is taken over by the pool's volume (its fixed eye south of
# the pool) and follows him down with the volume's easing: two seconds later, on the last
# line, it is still the volume's camera and its look-at point is within 20 of where it settles
# on him (114 above his feet) and lower than at the first line.
string(REGEX MATCHALL "camera: [^\n]*" cameras "${out}")
list(LENGTH cameras count)
if(count LESS 3)
  message(FATAL_ERROR "too few camera lines in the pool run:\n${out}")
endif()
list(GET cameras 0 first)
list(GET cameras -1 last)
if(NOT last MATCHES "State_Override")
  message(FATAL_ERROR "the pool's volume does not hold the camera:\n${cameras}")
endif()
set(look "look (-?[0-9.]+) (-?[0-9.]+) (-?[0-9.]+)")
string(REGEX MATCH "${look}" m "${first}")
set(y0 ${CMAKE_MATCH_2})
string(REGEX MATCH "${look}" m "${last}")
execute_process(COMMAND awk "BEGIN { x = ${CMAKE_MATCH_1} + 525; y = ${CMAKE_MATCH_2} - 114.1;
                                    z = ${CMAKE_MATCH_3} - 300;
                                    print (x * x < 400 && y * y < 400 && z * z < 400 &&
                                           ${CMAKE_MATCH_2} < ${y0}) }"
                OUTPUT_VARIABLE ok OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT ok STREQUAL "1")
  message(FATAL_ERROR "the camera did not follow him down:\n${cameras}")
endif()
execute_process(COMMAND ${WAVCHECK} ${OUT}/pool.wav rms 0 3 1250 OUTPUT_VARIABLE o
                RESULT_VARIABLE rc)
string(STRIP "${o}" o)
string(REGEX MATCH "[0-9.]+$" level "${o}")
if(NOT rc EQUAL 0 OR NOT level OR level LESS 100)
  message(FATAL_ERROR "no splash tone (1250 Hz) in the pool run's sound: ${o}")
endif()

# ---- cutscenes on ----
run_dorvin(cutscenes 400 -- level=w2a trace)
string(REGEX MATCHALL "(hero: t=[0-9.]+|camera: t=[0-9.]+ State_[A-Za-z]+)" marks "${out}")
set(previous_hero -1)
set(gap_seen OFF)
set(after_gap 0)
foreach(mark IN LISTS marks)
  if(mark MATCHES "^hero: t=([0-9.]+)")
    set(t ${CMAKE_MATCH_1})
    execute_process(COMMAND awk "BEGIN { print (${t} - (${previous_hero}) > 3.0) }"
                    OUTPUT_VARIABLE long OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(long STREQUAL "1" AND NOT previous_hero EQUAL -1)
      set(gap_seen ON)
    endif()
    if(gap_seen)
      math(EXPR after_gap "${after_gap} + 1")
    endif()
    set(previous_hero ${t})
  endif()
endforeach()
list(JOIN marks "\n" joined)
if(NOT joined MATCHES "State_GamePoints" OR NOT gap_seen OR
   after_gap LESS 2)
  message(FATAL_ERROR "the hero was not disabled through the cutscene and back:\n${joined}")
endif()
string(REGEX MATCHALL "hero: [^\n]*" lines "${out}")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "state 1 Idle at 0\\.0 0\\.1 -450\\.0")
    message(FATAL_ERROR "not back at his start: ${line}")
  endif()
endforeach()
message(STATUS "${stats1}")
