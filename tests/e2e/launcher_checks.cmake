# The launcher's checks of what its options name: each case is a run with extra arguments,
# the exit status it must end with and the first words of the message it must print.
# Options that cannot work stop it before the first frame with status 2; an output file that
# fails during the run makes the final status 1.
cmake_policy(SET CMP0007 NEW)
cmake_policy(SET CMP0054 NEW)
include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)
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
  "0||--frames 10 --screenshot 10:${OUT}/last.png"
)

function(run_case status words)
  execute_process(COMMAND ${DORVIN} --disc ${DISC} --card ${OUT}/card --host-dir ${OUT}/host
                          --headless --fixed-step --draw-shots-only --frames 60 ${ARGN}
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
# Ctrl+C comes once the first status line is there (waited for, not timed, so that a slow or
# loaded machine passes too); a run without a display gives that reason on its first line.
# (The script has no ";": a CMake list would split it there.)
set(ctrl_c sh -c "\"$0\" \"$@\" > ${OUT}/ctrlc.txt 2> ${OUT}/ctrlc.err &
                  pid=$!
                  n=0
                  while [ $n -lt 3000 ] && ! grep -q 'running: ' ${OUT}/ctrlc.txt
                  do
                    sleep 0.1
                    n=$((n + 1))
                  done
                  kill -INT $pid
                  wait $pid")
foreach(display "asked" "none")
  set(env_args)
  set(first "^dorvin: running headless until stopped \\(Ctrl\\+C")
  set(headless --headless)
  if(display STREQUAL "none")
    set(env_args --unset=DISPLAY --unset=WAYLAND_DISPLAY)
    set(first "^dorvin: no display: running headless until stopped")
    set(headless)
  endif()
  # The previous run's output goes first: its status line would otherwise send Ctrl+C before
  # this run has started, while the background job still ignores it.
  file(REMOVE ${OUT}/ctrlc.txt ${OUT}/ctrlc.err)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${env_args} ${ctrl_c} ${DORVIN} --disc ${DISC}
                          --card ${OUT}/card --host-dir ${OUT}/host ${headless}
                  RESULT_VARIABLE rc TIMEOUT 600)
  file(READ ${OUT}/ctrlc.txt out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "a headless run (display ${display}) stopped with Ctrl+C ended with ${rc}\n${out}")
  endif()
  if(NOT out MATCHES "${first}")
    message(FATAL_ERROR "a headless run (display ${display}) did not begin with the right line:\n${out}")
  endif()
  foreach(words "running: " "frames/s")
    string(FIND "${out}" "${words}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "a headless run stopped with Ctrl+C did not say \"${words}\":\n${out}")
    endif()
  endforeach()
  if(NOT out MATCHES "\nframes=[0-9]+ updates=[0-9]+ time=[0-9.]+ heap_peak=[0-9]+ cpu_ms_mean=[0-9.]+ cpu_ms_p99=[0-9.]+ cpu_ms_max=")
    message(FATAL_ERROR "no statistics line after Ctrl+C:\n${out}")
  endif()
endforeach()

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

# Output files whose writes fail during the run make the final status 1 on every way out: the
# end of --frames, Ctrl+C (the same way out as closing the window) and the reset's restart.
# The writes fail through a file-size limit of 4 KiB set for the launcher, with SIGXFSZ
# ignored so that a write past it fails (EFBIG) instead of ending the process; every POSIX
# shell sets both. The files stay in ${OUT}.
file(MAKE_DIRECTORY ${OUT}/limited)
set(limit sh -c "trap '' XFSZ\nulimit -f 8 && exec \"$0\" \"$@\"")
set(run_args --disc ${DISC} --card ${OUT}/limited/card --host-dir ${OUT}/limited/host --headless)
foreach(case "frames|${OUT}/limited/frames.wav|--fixed-step --frames 30 --audio-out ${OUT}/limited/frames.wav -- level=w2a"
             "reset|${OUT}/limited/shot.png|--fixed-step --frames 40 --screenshot 5:${OUT}/limited/shot.png --input ${OUT}/limited/reset.txt -- level=w2a trace")
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 file)
  list(GET fields 2 argtext)
  separate_arguments(args UNIX_COMMAND "${argtext}")
  file(WRITE ${OUT}/limited/reset.txt "0\n10 reset\n14\n")
  execute_process(COMMAND ${limit} ${DORVIN} ${run_args} ${args}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
  string(FIND "${err}" "dorvin: could not write ${file}; the run will end with status 1" at)
  if(NOT rc EQUAL 1 OR at EQUAL -1)
    message(FATAL_ERROR "a failing ${file} (${name}) ended with ${rc}, not 1 with its message:\n${out}\n${err}")
  endif()
endforeach()
# The reset's run booted twice, and its screenshot was taken before the reset only.
string(REGEX MATCHALL "Simulated Memory Size" boots "${out}")
list(LENGTH boots count)
if(NOT count EQUAL 2)
  message(FATAL_ERROR "the run with a reset booted ${count} times, not twice:\n${out}\n${err}")
endif()
# Ctrl+C once the WAV file has reached the limit (waited for, not timed): the buffered samples
# that do not fit are counted when the file is closed.
execute_process(
  COMMAND sh -c "trap '' XFSZ; ulimit -f 8 || exit 9; \"$0\" \"$@\" & pid=$!; n=0
                 while [ $n -lt 1200 ] && [ $(wc -c < ${OUT}/limited/int.wav 2>/dev/null || echo 0) -lt 4096 ]; do
                   sleep 0.1; n=$((n + 1)); done
                 kill -INT $pid; wait $pid"
          ${DORVIN} ${run_args} --audio-out ${OUT}/limited/int.wav -- level=w2a
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
string(FIND "${err}" "dorvin: could not write ${OUT}/limited/int.wav" at)
if(NOT rc EQUAL 1 OR at EQUAL -1 OR NOT out MATCHES "\nframes=[0-9]+ updates=")
  message(FATAL_ERROR "a failing WAV file stopped with Ctrl+C ended with ${rc}, not 1 with its message:\n${out}\n${err}")
endif()

# A disc folder without the game's data runs as a disc that is not the game's, after one line
# saying so, and ends with status 1; a main archive the file layer cannot open (random bytes,
# empty) counts as missing, with the line naming it and what is wrong. A damaged patch archive
# beside a sound main archive is skipped with a warning naming it, and the game runs.
# A disc without game data never reaches the game: the disc-error screen holds it.
# DISC|STATUS|WORDS|STATE REACHED (the last "game state:" line; "-": not InGame)
file(MAKE_DIRECTORY ${OUT}/emptydisc ${OUT}/baddisc ${OUT}/zerodisc ${OUT}/badpatch)
string(REPEAT "zzzzzzzz" 512 junkbytes)
file(WRITE ${OUT}/baddisc/Data_GC.zfa "${junkbytes}")
file(WRITE ${OUT}/zerodisc/Data_GC.zfa "")
file(COPY ${DISC}/ DESTINATION ${OUT}/badpatch)
file(WRITE ${OUT}/badpatch/Patch_GC.zfa "")
foreach(case "emptydisc|1|dorvin: no game data in ${OUT}/emptydisc: Data_GC.zfa missing|-"
             "baddisc|1|dorvin: no game data in ${OUT}/baddisc: Data_GC.zfa unusable: its table is damaged|-"
             "zerodisc|1|dorvin: no game data in ${OUT}/zerodisc: Data_GC.zfa unusable: 0 bytes is too small|-"
             "badpatch|0|FileSys: Patch_GC.zfa: 0 bytes is too small for an archive|InGame")
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 disc)
  list(GET fields 1 status)
  list(GET fields 2 words)
  list(GET fields 3 state)
  execute_process(COMMAND ${DORVIN} --disc ${OUT}/${disc} --card ${OUT}/card
                          --host-dir ${OUT}/host --headless --fixed-step --draw-shots-only
                          --frames 30 -- level=w2a
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
  string(FIND "${out}${err}" "${words}" at)
  if(NOT rc STREQUAL status OR at EQUAL -1)
    message(FATAL_ERROR "disc ${disc} ended with ${rc}, expected ${status} and \"${words}\":\n${out}\n${err}")
  endif()
  string(REGEX MATCHALL "game state: [A-Za-z]+" states "${out}")
  set(last "")
  if(states)
    list(POP_BACK states last)
    string(REPLACE "game state: " "" last "${last}")
  endif()
  if((state STREQUAL "-" AND last STREQUAL "InGame") OR
     (NOT state STREQUAL "-" AND NOT last STREQUAL state))
    message(FATAL_ERROR "disc ${disc} reached the state \"${last}\", not \"${state}\":\n${out}\n${err}")
  endif()
endforeach()

# Damaged data files: a copy of the demo disc whose patch archive holds the one file replaced
# (the patch archive serves a name before the data archive), or whose data archive is packed
# without it, runs with status 0, reaches the game (InGame) and gives one warning naming the
# file and what is wrong with it. (The demo loads no translation table; the tables' warning is
# checked where they are loaded, in the text tests.) The runs start in the demo level, unless
# a case gives its own arguments; a case may give the status and the game states entered in
# order instead (the front end cannot go on without its screens: the disc then counts as a
# wrong disc, whose message shows until the run ends with status 1; its last picture is the
# stored wrong-disc message).
# HOW the file is damaged: junk (random bytes), empty, nosection (text without a section),
# half (cut off just inside the first block that begins after its middle), missing.
# FILE IN THE ARCHIVE|FIRST WORDS OF ITS WARNING|HOW|FRAMES[|STATUS|STATES|ARGUMENTS]
# ("#" stands for the warning's "; ", which a CMake list cannot hold.)
file(WRITE ${OUT}/pause_start.txt "0\n30 start\n33\n")
set(credits_states "LoadGlobalResources,Loading,InGame,EndOfGame,FrontEnd")
set(frontend_words "it has no copyright screen#the game cannot go on without it")
set(junk_cases
  "global.mad|global.mad is unusable: it is not text|junk|30"
  "global.sound|global.sound is unusable: it is not text|junk|30"
  "MaterialID.ini|MaterialID.ini is unusable: it is not text|junk|30"
  "demo_allb.cgr|demo_allb.cgr is unusable: it is not a collision file|junk|30"
  "LevelLoading.ui|LevelLoading.ui is unusable: it has no loading screen|junk|30"
  "LevelLoading.ui|LevelLoading.ui is unusable: it has no loading screen|empty|30"
  "LevelLoading.ui|LevelLoading.ui is unusable: it is missing|missing|30"
  "w2a.lv3|w2a.lv3 is unusable: it ends inside a block (cut off)|half|30"
  "w2a.lv3|w2a.lv3 is unusable: it is not text#the level has only its global props|junk|30"
  "w2a.lv3|w2a.lv3 is unusable: it has no instance#the level has only its global props|empty|30"
  "frontend.ui|frontend.ui is unusable: ${frontend_words}|junk|40|1|LoadGlobalResources,FrontEnd|--screenshot 30:${OUT}/junk/frontend-junk.png"
  "frontend.ui|frontend.ui is unusable: ${frontend_words}|empty|40|1|LoadGlobalResources,FrontEnd|--screenshot 30:${OUT}/junk/frontend-empty.png"
  "frontend.ui|frontend.ui is unusable: it is missing|missing|40|1|LoadGlobalResources,FrontEnd|--screenshot 30:${OUT}/junk/frontend-missing.png"
  "pause.ui|pause.ui is unusable: it has no pause screen#the game pauses for one frame|junk|60|0|LoadGlobalResources,Loading,InGame|--input ${OUT}/pause_start.txt -- level=w2a"
  "pause.ui|pause.ui is unusable: it has no pause screen|empty|60|0|LoadGlobalResources,Loading,InGame|--input ${OUT}/pause_start.txt -- level=w2a"
  "EndOfGame.ui|EndOfGame.ui is unusable: it has no credits screen#the game goes back|junk|200|0|${credits_states}|-- level=w2a endofgame"
  "EndOfGame.ui|EndOfGame.ui is unusable: it has no credits screen|empty|200|0|${credits_states}|-- level=w2a endofgame"
  "CS2a_01EN.tq2|CS2a_01EN.tq2 is unusable: it is not text|junk|170"
  "global.level|global.level is unusable: it is not text|junk|30"
  "grass_types.ini|grass_types.ini is unusable: it is not text|junk|30"
  "water_types.ini|water_types.ini is unusable: it is not text|junk|30"
  "water_types.ini|water_types.ini is unusable: it has no section|nosection|30"
  "demo01.qsm|demo01.qsm is unusable: |junk|30"
  "cardscreens.ui|cardscreens.ui is unusable: it is not text#the layout goes on without it|junk|30"
)
foreach(case IN LISTS junk_cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 words)
  string(REPLACE "#" "; " words "${words}")
  list(GET fields 2 how)
  list(GET fields 3 frames)
  # The run's own status, states and arguments, or the defaults.
  set(status 0)
  set(states "")
  set(argtext "-- level=w2a")
  list(LENGTH fields count)
  if(count GREATER 4)
    list(GET fields 4 status)
    list(GET fields 5 states)
    list(GET fields 6 argtext)
  endif()
  separate_arguments(args UNIX_COMMAND "${argtext}")
  set(disc ${OUT}/junk/${name}-${how})
  file(REMOVE_RECURSE ${disc} ${OUT}/junkstage)
  file(MAKE_DIRECTORY ${disc} ${OUT}/junkstage)
  file(COPY ${DISC}/ DESTINATION ${disc})
  if(how STREQUAL "missing")
    file(COPY ${STAGE}/ DESTINATION ${OUT}/junkstage)
    file(REMOVE ${OUT}/junkstage/${name})
    set(archive ${disc}/Data_GC.zfa)
  else()
    if(how STREQUAL "junk")
      configure_file(${JUNK} ${OUT}/junkstage/${name} COPYONLY)
    elseif(how STREQUAL "empty")
      file(WRITE ${OUT}/junkstage/${name} "")
    elseif(how STREQUAL "nosection")
      file(WRITE ${OUT}/junkstage/${name} "color 1 1 1 1\nflags reflect\n")
    else()
      execute_process(COMMAND ${DISCTOOL} cat ${DISC} ${name} OUTPUT_VARIABLE text RESULT_VARIABLE rc)
      string(LENGTH "${text}" length)
      math(EXPR length "${length} / 2")
      string(SUBSTRING "${text}" ${length} -1 rest)
      string(FIND "${rest}" "{" brace)
      if(brace EQUAL -1)
        message(FATAL_ERROR "${name} has no block after its middle to cut inside")
      endif()
      math(EXPR length "${length} + ${brace} + 1")
      string(SUBSTRING "${text}" 0 ${length} text)
      file(WRITE ${OUT}/junkstage/${name} "${text}")
    endif()
    set(archive ${disc}/Patch_GC.zfa)
  endif()
  execute_process(COMMAND ${DISCTOOL} pack ${archive} ${OUT}/junkstage
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "could not pack the archive for ${name} (${how}): ${err}")
  endif()
  execute_process(COMMAND ${DORVIN} --disc ${disc} --card ${OUT}/card --host-dir ${OUT}/host
                          --headless --fixed-step --draw-shots-only --frames ${frames} ${args}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
  string(FIND "${out}${err}" "${words}" at)
  if(NOT rc EQUAL status OR at EQUAL -1)
    message(FATAL_ERROR "${name} (${how}) ended with ${rc}, expected ${status} and \"${words}\":\n${out}\n${err}")
  endif()
  string(REGEX MATCHALL " is unusable: " said "${out}${err}")
  list(LENGTH said times)
  if(NOT times EQUAL 1)
    message(FATAL_ERROR "${name} (${how}): ${times} warnings, not one:\n${out}\n${err}")
  endif()
  string(REGEX MATCHALL "game state: [A-Za-z]+" entered "${out}")
  string(REPLACE "game state: " "" entered "${entered}")
  string(REPLACE ";" "," entered "${entered}")
  if((states AND NOT entered STREQUAL states) OR (NOT states AND NOT out MATCHES "game state: InGame"))
    message(FATAL_ERROR "${name} (${how}): the run entered ${entered}, not ${states}:\n${out}\n${err}")
  endif()
  # What each layout's user does without it: the pause opened by Start lasts one frame; the
  # front end's disc shows the wrong-disc message to the end.
  if(name STREQUAL "pause.ui" AND NOT out MATCHES "pause: opened at scr_main\npause: closed\n")
    message(FATAL_ERROR "${name} (${how}): the pause did not close at once:\n${out}\n${err}")
  endif()
  if(name STREQUAL "frontend.ui" AND NOT out MATCHES "no OpenGL")
    compare(${OUT}/junk/frontend-${how}.png ${REFDIR}/disc_error_wrong.png)
  endif()
endforeach()
