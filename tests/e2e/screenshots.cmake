# Runs the launcher headless for 60 frames with screenshots of the boot logo and of frame 59,
# then checks both pictures.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

execute_process(COMMAND ${DORVIN} --disc ${DISC} --card ${OUT}/card --host-dir ${OUT}/host
                        --headless --fixed-step --frames 60 --screenshot 0:${OUT}/logo.png
                        --screenshot 59:${OUT}/f59.png -- level=w2a
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dorvin exited with ${rc}\n${out}\n${err}")
endif()
if(out MATCHES "no OpenGL" OR err MATCHES "no OpenGL")
  message(STATUS "no OpenGL context: no pictures to check")
  return()
endif()
check_shot(${OUT}/logo.png logo)
check_shot(${OUT}/f59.png any)
