# Opens the disc cover at frame 20 and closes it at frame 40 (--disc-fault): the game stops
# while the message is shown, then plays on to frame 60. Frame 30 must show the message as
# stored in tests/data/disc_error_cover.png. A disc folder without the game's data is a disc
# that is not the game's: the drive says so from the start, the game shows the wrong-disc
# message (tests/data/disc_error_wrong.png beside it) until the run ends, with status 1. The
# game makes at most its first update (the start-up state asking for the front end), since
# its start-up reads nothing that waits for the drive.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

execute_process(COMMAND ${DORVIN} --disc ${DISC} --card ${OUT}/card --host-dir ${OUT}/host
                        --headless --fixed-step --frames 60 --disc-fault cover@20+20
                        --screenshot 30:${OUT}/cover.png
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dorvin exited with ${rc}\n${out}\n${err}")
endif()
foreach(want "fault cover injected at frame 20" "fault cover cleared at frame 40" "frames=60")
  string(FIND "${out}" "${want}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing \"${want}\" in the output:\n${out}")
  endif()
endforeach()
# While the message showed, the game made no updates: fewer updates than frames.
string(REGEX MATCH "updates=([0-9]+)" m "${out}")
if(NOT CMAKE_MATCH_1 OR CMAKE_MATCH_1 GREATER 50)
  message(FATAL_ERROR "the game did not stop during the disc error:\n${out}")
endif()
file(MAKE_DIRECTORY ${OUT}/empty)
execute_process(COMMAND ${DORVIN} --disc ${OUT}/empty --card ${OUT}/card --host-dir ${OUT}/host
                        --headless --fixed-step --frames 30 --screenshot 20:${OUT}/wrong.png
                RESULT_VARIABLE rc OUTPUT_VARIABLE wout ERROR_VARIABLE werr TIMEOUT 300)
if(NOT rc EQUAL 1 OR NOT werr MATCHES "no game data in ${OUT}/empty: Data_GC.zfa missing"
   OR NOT wout MATCHES "frames=30 updates=[01] ")
  message(FATAL_ERROR "an empty disc folder ended with ${rc} (not 1), or did not say so, or the "
                      "game went on:\n${wout}\n${werr}")
endif()
if(out MATCHES "no OpenGL" OR err MATCHES "no OpenGL")
  message(STATUS "no OpenGL context: no picture to check")
  return()
endif()
compare(${OUT}/cover.png ${REF})
get_filename_component(refdir ${REF} DIRECTORY)
compare(${OUT}/wrong.png ${refdir}/disc_error_wrong.png)
