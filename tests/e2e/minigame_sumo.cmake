# The sumo bout in "w6a", in fixed-step runs with the "trace" switch:
# - won with cutscenes (minigame_sumo_win.txt), twice: the hero walks into the ringside start
#   zone (the first start needs no button), the intro and the start cutscene play, and he
#   answers the three sequences (4, 8 and 12 prompts: ring 3 to 6); the fighter falls out, the
#   win cutscene plays and the bout ends (86); the signal post's lamp is lit at the start (51)
#   and put out at the end (52). Both runs print the same lines and statistics and write the
#   same sound; the WAV holds the prompts' hits (21, 4650 Hz), the wrestler's lines (5050 Hz)
#   and the bout's music (5250 Hz);
# - lost with cutscenes off ("cutscene-"): no button is pressed, three sequences are let
#   through (ring 3 to 0), the hero is thrown out (87) and stands again at the ringside (88);
# - quit through the pause menu during play: "Quit minigame" sends 83 and the bout ends (84).
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

# The bout's lines in a run's trace: "minigame: t=T NAME type N status S state R" ($7 S) and
# "sumo: state S ring R prompts ..." ($5 R).
set(bout "minigame|sumo|signal")

foreach(run 1 2)
  run_traced(win${run} 1500 "${bout}" --input ${INDIR}/minigame_sumo_win.txt
             --audio-out ${OUT}/win${run}.wav --screenshot 300:${OUT}/win${run}_f300.png
             -- level=w6a trace)
  if(NOT run_out MATCHES "level w6a: 52 descriptors, 68 props")
    message(FATAL_ERROR "win${run}: level w6a did not load as it should:\n${run_out}")
  endif()
  keep_run(${run})
endforeach()
expect_same_runs()
expect_same_file(${OUT}/win1.wav ${OUT}/win2.wav sound)
trace_check(win1 minigame "
/^minigame: / { st = st \" \" \$7 }
/^sumo: state 2 / { rings = rings \$5 }
/^signal: .* got 51/ { lit = 1 }
/^signal: .* got 52/ && lit { out = 1 }
END {
  if (rings != \"345\") fail(\"the sequences were not played at rings 3, 4 and 5: \" rings)
  if (st !~ / 1 3 3 4 6 .*9 .*0/) fail(\"the bout did not go zone, intro, start, play, win: \" st)
  if (!lit || !out) fail(\"the signal post's lamp was not lit and put out\")
}")
foreach(tone 4650 5050 5250)
  bursts(${OUT}/win1.wav ${tone} times)
  if(NOT times)
    message(FATAL_ERROR "the win's WAV holds no ${tone} Hz tone")
  endif()
endforeach()
compare(${OUT}/win1_f300.png e2e_minigame_sumo_win.png)

# Lost with cutscenes off: nothing pressed.
file(WRITE ${OUT}/lose.txt "0\n10 stick=0,127\n60\n")
run_traced(lose 1300 "${bout}" --input ${OUT}/lose.txt --screenshot 300:${OUT}/lose_f300.png
           -- level=w6a trace cutscene-)
trace_check(lose minigame "
/^sumo: state 2 / { rings = rings \$5 }
/^minigame: / { st = st \" \" \$7 }
END {
  if (rings != \"321\") fail(\"the sequences were not let through at rings 3, 2 and 1: \" rings)
  if (st !~ / 6 8 .*0/) fail(\"the bout was not lost and ended: \" st)
}")
compare(${OUT}/lose_f300.png e2e_minigame_sumo_lose.png)

# Quit through the pause menu during play: Start, up to "Quit minigame", A.
file(WRITE ${OUT}/quit.txt "0\n10 stick=0,127\n60\n250 start\n251\n262 up\n263\n275 A\n276\n")
run_traced(quit 450 "${bout}" --input ${OUT}/quit.txt --screenshot 270:${OUT}/quit_f270.png
           -- level=w6a trace)
trace_check(quit minigame "
/^minigame: / { st = st \" \" \$7 }
END { if (st !~ / 6 10 .*0/) fail(\"the bout was not quit and ended: \" st) }")
compare(${OUT}/quit_f270.png e2e_minigame_sumo_quit.png)
