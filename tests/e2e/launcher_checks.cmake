# The launcher's checks of what its options name: each case is a run with extra arguments,
# the exit status it must end with and the first words of the message it must print.
# Options that cannot work stop it before the first frame with status 2; an output file that
# fails during the run makes the final status 1.
cmake_policy(SET CMP0007 NEW)
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/folder)
file(WRITE ${OUT}/file "not a folder\n")

# STATUS|FIRST WORDS|ARGUMENTS (split as a shell would)
set(cases
  "2|dorvin: disc folder not found: ${OUT}/nowhere|--disc ${OUT}/nowhere"
  "2|dorvin: disc folder not found: ${OUT}/file|--disc ${OUT}/file"
  "2|dorvin: --screenshot ${OUT}/nowhere/shot.png: folder ${OUT}/nowhere not found|--screenshot 5:${OUT}/nowhere/shot.png"
  "2|dorvin: --screenshot ${OUT}/folder: is a folder|--screenshot 5:${OUT}/folder"
  "2|dorvin: --screenshot 20:${OUT}/shot.png: frame 20 comes after --frames 10|--frames 10 --screenshot 20:${OUT}/shot.png"
  "2|dorvin: --audio-out ${OUT}/nowhere/out.wav: folder ${OUT}/nowhere not found|--audio-out ${OUT}/nowhere/out.wav"
  "2|dorvin: --audio-out ${OUT}/folder: is a folder|--audio-out ${OUT}/folder"
  "2|dorvin: --input ${OUT}/folder: is a folder|--input ${OUT}/folder"
  "2|dorvin: --input ${OUT}/nowhere: cannot be read|--input ${OUT}/nowhere"
  "2|dorvin: --card ${OUT}/file: is a file, not a folder|--card ${OUT}/file"
  "2|dorvin: --card-b ${OUT}/file/card: cannot be created: ${OUT}/file is not a folder|--card-b ${OUT}/file/card"
  "2|dorvin: bad value for --mem-mb: 2 (4 to 1024)|--mem-mb 2"
  "2|dorvin: bad value for --tv: secam (ntsc, pal or mpal)|--tv secam"
  "2|dorvin: --host-dir ${OUT}/file: is a file, not a folder|--host-dir ${OUT}/file"
  "1|dorvin: could not write /dev/full|--frames 30 --audio-out /dev/full"
  "0||--frames 10 --screenshot 10:${OUT}/last.png"
)

function(run_case status words)
  execute_process(COMMAND ${DORVIN} --disc ${DISC} --card ${OUT}/card --host-dir ${OUT}/host
                          --headless --fixed-step --frames 60 ${ARGN}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
  if(NOT rc STREQUAL status)
    message(FATAL_ERROR "[${ARGN}] ended with ${rc}, not ${status}\n${out}\n${err}")
  endif()
  # The demo disc's own data files are all usable: none is reported as unusable.
  if("${out}${err}" MATCHES " is unusable: ")
    message(FATAL_ERROR "[${ARGN}] called a demo disc file unusable:\n${out}\n${err}")
  endif()
  if(words)
    string(FIND "${err}" "${words}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "[${ARGN}] did not say \"${words}\":\n${err}")
    endif()
  endif()
endfunction()

foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 status)
  list(GET fields 1 words)
  list(GET fields 2 argtext)
  separate_arguments(args UNIX_COMMAND "${argtext}")
  run_case("${status}" "${words}" ${args})
endforeach()

# An empty --input name is refused like a missing file (a list cannot hold it as an argument).
execute_process(COMMAND ${DORVIN} --disc ${DISC} --headless --frames 10 --input ""
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 2 OR NOT err MATCHES "^dorvin: --input: no file name")
  message(FATAL_ERROR "an empty --input name ended with ${rc}:\n${err}")
endif()

# The last frame of --frames can be captured.
if(NOT EXISTS ${OUT}/last.png)
  message(FATAL_ERROR "the screenshot at the last frame was not written")
endif()

# Headless without --frames: the run says how to stop it, shows a status line every few
# seconds, and prints its statistics when stopped with Ctrl+C (SIGINT), ending with status 0.
execute_process(COMMAND timeout --preserve-status -s INT 15 ${DORVIN} --disc ${DISC}
                        --card ${OUT}/card --host-dir ${OUT}/host --headless
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "a headless run stopped with Ctrl+C ended with ${rc}\n${out}\n${err}")
endif()
foreach(words "dorvin: running headless until stopped (Ctrl+C"
              "running: " "frames/s" "cpu_ms_max=")
  string(FIND "${out}" "${words}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "a headless run stopped with Ctrl+C did not say \"${words}\":\n${out}")
  endif()
endforeach()
if(NOT out MATCHES "\nframes=[0-9]+ updates=[0-9]+ time=[0-9.]+ heap_peak=[0-9]+ cpu_ms_mean=")
  message(FATAL_ERROR "no statistics line after Ctrl+C:\n${out}")
endif()
# Headless because no display exists: the first line gives that reason.
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                        timeout --preserve-status -s INT 3 ${DORVIN} --disc ${DISC}
                        --card ${OUT}/card --host-dir ${OUT}/host
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^dorvin: no display: running headless until stopped")
  message(FATAL_ERROR "a run without a display ended with ${rc}:\n${out}\n${err}")
endif()

# A screenshot that cannot be taken (no OpenGL: the recording back end keeps no picture) is
# a failed write: named, and the run ends with status 1.
execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy ${DORVIN} --disc ${DISC}
                        --card ${OUT}/card --host-dir ${OUT}/host --headless --fixed-step
                        --frames 5 --screenshot 3:${OUT}/nogl.png
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
string(FIND "${err}" "dorvin: could not write ${OUT}/nogl.png" at)
if(NOT rc EQUAL 1 OR at EQUAL -1)
  message(FATAL_ERROR "a screenshot without a picture ended with ${rc}:\n${out}\n${err}")
endif()

# A disc folder without the game's data runs as a disc that is not the game's, after one line
# saying so, and ends with status 1; a damaged archive is skipped with a warning naming it and
# what is wrong, and the run goes on.
file(MAKE_DIRECTORY ${OUT}/emptydisc ${OUT}/baddisc)
string(REPEAT "zzzzzzzz" 512 junk)
file(WRITE ${OUT}/baddisc/Data_GC.zfa "${junk}")
foreach(case "emptydisc|1|dorvin: no game data in ${OUT}/emptydisc: Data_GC.zfa missing"
             "baddisc|0|Data_GC.zfa: its table is damaged (entry count")
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 disc)
  list(GET fields 1 status)
  list(GET fields 2 words)
  execute_process(COMMAND ${DORVIN} --disc ${OUT}/${disc} --card ${OUT}/card
                          --host-dir ${OUT}/host --headless --fixed-step --frames 10
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
  string(FIND "${out}${err}" "${words}" at)
  if(NOT rc STREQUAL status OR at EQUAL -1)
    message(FATAL_ERROR "disc ${disc} ended with ${rc}, expected ${status} and \"${words}\":\n${out}\n${err}")
  endif()
endforeach()

# Data files that are random bytes: a copy of the demo disc whose patch archive holds the one
# file replaced (the patch archive serves a name before the data archive) runs to the end
# with status 0 and one warning naming the file and what is wrong with it. (The demo loads no
# translation table; the tables' warning is checked where they are loaded, in the text tests.)
# FILE IN THE ARCHIVE|FIRST WORDS OF ITS WARNING[|FILE OF OTHER CONTENT THAN RANDOM BYTES]
file(WRITE ${OUT}/nosection.ini "color 1 1 1 1\nflags reflect\n")
set(junk_cases
  "global.mad|global.mad is unusable: it is not text"
  "grass_types.ini|grass_types.ini is unusable: it is not text"
  "water_types.ini|water_types.ini is unusable: it is not text"
  "water_types.ini|water_types.ini is unusable: it has no section|${OUT}/nosection.ini"
  "demo01.qsm|demo01.qsm is unusable: "
  "global.sound|global.sound is unusable: it is not text"
  "MaterialID.ini|MaterialID.ini is unusable: it is not text"
  "demo_allb.cgr|demo_allb.cgr is unusable: it is not a collision file"
)
foreach(case IN LISTS junk_cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 words)
  set(content ${JUNK})
  list(LENGTH fields n)
  if(n GREATER 2)
    list(GET fields 2 content)
  endif()
  set(disc ${OUT}/junk/${name})
  file(REMOVE_RECURSE ${disc} ${OUT}/junkstage)
  file(MAKE_DIRECTORY ${disc} ${OUT}/junkstage)
  file(COPY ${DISC}/ DESTINATION ${disc})
  configure_file(${content} ${OUT}/junkstage/${name} COPYONLY)
  execute_process(COMMAND ${DISCTOOL} pack ${disc}/Patch_GC.zfa ${OUT}/junkstage
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "could not pack the patch archive for ${name}: ${err}")
  endif()
  execute_process(COMMAND ${DORVIN} --disc ${disc} --card ${OUT}/card --host-dir ${OUT}/host
                          --headless --fixed-step --frames 30 -- level=w2a
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
  string(FIND "${out}${err}" "${words}" at)
  if(NOT rc EQUAL 0 OR at EQUAL -1)
    message(FATAL_ERROR "${name} as random bytes ended with ${rc}, expected 0 and \"${words}\":\n${out}\n${err}")
  endif()
  string(REGEX MATCHALL " is unusable: " said "${out}${err}")
  list(LENGTH said times)
  if(NOT times EQUAL 1)
    message(FATAL_ERROR "${name} as random bytes: ${times} warnings, not one:\n${out}\n${err}")
  endif()
endforeach()
