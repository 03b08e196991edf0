# The demo level's ball and box in a fixed-step run (the level shows from frame 15, after its
# loading steps and the cut): frame 16 has the box in the air and the ball on the platform,
# frame 68 the ball on the ramp, frame 138 the ball on the floor, frame 228 the box at rest. Each picture must match its stored one (fixed-step runs repeat
# exactly). The run uses a disc copy without the intro movie, so that the level shows from the
# first frames while the box is still falling.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

set(copy ${OUT}/disc)
file(COPY ${DISC}/ DESTINATION ${copy})
file(REMOVE ${copy}/video/demo_intro.thp)
set(frames 16 68 138 228)
set(shots)
foreach(f ${frames})
  list(APPEND shots --screenshot ${f}:${OUT}/f${f}.png)
endforeach()
execute_process(COMMAND ${DORVIN} --disc ${copy} --card ${OUT}/card --host-dir ${OUT}/host
                        --headless --fixed-step --draw-shots-only --frames 229 ${shots} -- level=w2a
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 500)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dorvin exited with ${rc}\n${out}\n${err}")
endif()
if(out MATCHES "no OpenGL" OR err MATCHES "no OpenGL")
  message(STATUS "no OpenGL context: no pictures to check")
  return()
endif()
foreach(f ${frames})
  compare(${OUT}/f${f}.png game_demo_physics_f${f}.png)
endforeach()
