# The demo level's cutscenes in fixed-step runs. When the ball reaches the trigger, the relay
# arms two cutscene props: level cutscene 1 ("CS2a_01EN.tq2") plays while cutscene 2 waits in
# the queue; cutscene 2's end arms the voice line 27 ("CS2a_07_P01RQEN"), spoken a second later.
#  - main: the fade to black (frame 146), the follow shot (237) and the first frame after the
#    camera cut, where the subtitle line starts (238), the close shot with its subtitle line,
#    which stays two seconds (243), cutscene 2's camera-file
#    shot (344) and the game view back (400) match their stored pictures; the script's event
#    (a kind the player knows) passes without a word; the WAV holds the script's voice sample (2.5 kHz),
#    its stream (1.2 kHz) and then the voice line (3.5 kHz), with the music (its B, 247 Hz) ducked
#    meanwhile. Two seconds after the voice line the events cutscene plays: its pictures with
#    the box of scene group 19 gone and particles rising (530), the antenna switched off and
#    the ring of dust (570) and the box back (600) match their stored pictures, and its
#    looped tone (4.45 kHz) sounds for the second its bar runs, and only then. A second run
#    writes the same bytes.
#  - off (cutscene-): nothing of that, and the run goes on.
#  - skip: a stop press 0.5 s into cutscene 1 changes nothing (frame 178 as in the main run),
#    a second one at 1.5 s skips it, and cutscene 2 follows.
#  - french: the console's language is French, the French scripts are missing: the
#    placeholder of cutscene 1 shows until the stop press, then cutscene 2's until the next.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

function(run name frames)
  e2e_run(${name} ${frames} ${OUT}/card ${OUT}/host ${ARGN})
  if(NOT out MATCHES "frames=${frames} updates=${frames} ")
    message(FATAL_ERROR "${name}: the run did not play all ${frames} frames:\n${out}\n${err}")
  endif()
  e2e_pass_up()
endfunction()

# No event of a run's scripts was left unread.
function(expect_events_known name out)
  if(out MATCHES "names no kind")
    message(FATAL_ERROR "${name}: an event named no kind:\n${out}")
  endif()
endfunction()

function(check_no_letterbox file)
  check_shot(${file} any)
  execute_process(COMMAND ${CHECK} ${file} letterbox RESULT_VARIABLE rc OUTPUT_VARIABLE o)
  if(rc EQUAL 0)
    message(FATAL_ERROR "${file} shows the cutscene borders: ${o}")
  endif()
endfunction()

# The strength of the music's B (246.9 Hz) between two times: the tune's half-second notes
# run A C E C G B D B, and from 5.5 to 9 s it plays its B three times (and no A).
function(music_level wav from to var)
  execute_process(COMMAND ${WAVCHECK} ${wav} rms ${from} ${to} 246.9 OUTPUT_VARIABLE o)
  string(REGEX REPLACE ".*: ([0-9.]+).*" "\\1" level "${o}")
  set(${var} ${level} PARENT_SCOPE)
endfunction()

# ---- main ----
set(shots 146 178 237 238 243 344 400 530 570 600)
set(args)
foreach(f ${shots})
  list(APPEND args --screenshot ${f}:${OUT}/main_f${f}.png)
endforeach()
run(main 640 ${args} --audio-out ${OUT}/main.wav -- level=w2a)
expect_events_known(main "${run_out}")
if(have_pictures)
  foreach(pair "146;fade" "237;follow" "238;cut" "243;subtitle" "344;camfile" "400;restored")
    list(GET pair 0 f)
    list(GET pair 1 name)
    compare(${OUT}/main_f${f}.png e2e_cutscene_${name}.png)
  endforeach()
  foreach(f 237 238 243 344)
    check_shot(${OUT}/main_f${f}.png letterbox)
  endforeach()
  check_no_letterbox(${OUT}/main_f400.png)
  foreach(f 530 570 600)
    compare(${OUT}/main_f${f}.png e2e_cutscene_events_f${f}.png)
  endforeach()
endif()
# The voice sample at the script's frame 10, the stream from its frame 0, the voice line
# after cutscene 2 (the sound starts about 0.6 s after the level's clock).
expect_burst(${OUT}/main.wav 1200 4.6 5.2)
expect_burst(${OUT}/main.wav 2500 4.9 5.5)
expect_burst(${OUT}/main.wav 3500 13.3 13.9)
# The events cutscene's tone: one burst, held for the second of its bar and silent around it.
expect_burst(${OUT}/main.wav 4450 17.3 18.1)
foreach(window "17.8;18.6;loud" "16.3;17.5;quiet" "18.9;20.5;quiet")
  list(GET window 0 from)
  list(GET window 1 to)
  list(GET window 2 want)
  tone_level(${OUT}/main.wav 4450 ${from} ${to} level)
  if(NOT level MATCHES "^[0-9]+$")
    message(FATAL_ERROR "no 4450 Hz level measured from ${from} to ${to} s")
  endif()
  if((want STREQUAL "loud" AND level LESS 500) OR (want STREQUAL "quiet" AND level GREATER 50))
    message(FATAL_ERROR "the events cutscene's tone from ${from} to ${to} s: ${level}, not ${want}")
  endif()
endforeach()

# ---- again: the same run writes the same bytes ----
run(again 640 --screenshot 570:${OUT}/again_f570.png --audio-out ${OUT}/again.wav -- level=w2a)
expect_same_file(${OUT}/main.wav ${OUT}/again.wav sound)
expect_same_file(${OUT}/main_f570.png ${OUT}/again_f570.png "frame 570")

# ---- off ----
run(off 640 --screenshot 243:${OUT}/off_f243.png --audio-out ${OUT}/off.wav -- level=w2a cutscene-)
if(have_pictures)
  check_no_letterbox(${OUT}/off_f243.png)
endif()
foreach(hz 1200 2500 3500 4450)
  bursts(${OUT}/off.wav ${hz} times)
  if(times)
    message(FATAL_ERROR "off: ${hz} Hz heard at ${times} s without cutscenes")
  endif()
endforeach()
# The music under cutscene 1 is ducked: its tone is weaker than at the same time without.
music_level(${OUT}/main.wav 5.5 9 ducked)
music_level(${OUT}/off.wav 5.5 9 open)
if(NOT ducked MATCHES "^[0-9.]+$" OR NOT open MATCHES "^[0-9.]+$")
  message(FATAL_ERROR "no music level measured (${ducked}, ${open})")
endif()
message(STATUS "music at 247 Hz from 5.5 to 9 s: ${ducked} ducked, ${open} without cutscenes")
# Ducked below three quarters of the open level (whole numbers suffice here).
string(REGEX REPLACE "\\..*" "" ducked_int "${ducked}")
string(REGEX REPLACE "\\..*" "" open_int "${open}")
math(EXPR ducked_x4 "${ducked_int} * 4")
math(EXPR open_x3 "${open_int} * 3")
if(NOT ducked_x4 LESS open_x3)
  message(FATAL_ERROR "the music is not ducked under the cutscene: ${ducked} against ${open}")
endif()

# ---- skip ----
file(WRITE ${OUT}/skip.txt "0\n163 Y\n164\n193 Y\n194\n")
run(skip 260 --input ${OUT}/skip.txt --screenshot 178:${OUT}/skip_f178.png
    --screenshot 240:${OUT}/skip_f240.png -- level=w2a)
if(have_pictures)
  compare(${OUT}/skip_f178.png ${OUT}/main_f178.png)
  check_shot(${OUT}/skip_f240.png letterbox)
  compare(${OUT}/skip_f240.png e2e_cutscene_skipped.png)
endif()

# ---- french ----
file(WRITE ${OUT}/french.txt "0\n160 Y\n161\n180 Y\n181\n")
run(french 210 --language french --input ${OUT}/french.txt --screenshot 150:${OUT}/fr_f150.png
    --screenshot 170:${OUT}/fr_f170.png --screenshot 205:${OUT}/fr_f205.png -- level=w2a)
if(have_pictures)
  compare(${OUT}/fr_f150.png e2e_cutscene_placeholder1.png)
  compare(${OUT}/fr_f170.png e2e_cutscene_placeholder2.png)
  check_no_letterbox(${OUT}/fr_f205.png)
endif()
