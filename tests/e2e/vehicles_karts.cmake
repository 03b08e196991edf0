# The rickshaw race of "w5a" in fixed-step runs with the "trace" switch, cutscenes off and the hero
# started in the race's start zone by the kart track:
# - the rickshaw wins (twice): the race sets up (81: he rides the kart, the companion goes),
#   counts down (the three red lights with 381, the green one with 382) and starts both racers;
#   the hero does not drive, the rickshaw is pulled round its three laps of the oval past the four
#   checkpoints (its "race:" lines) and wins: 87, then 88 puts everything back as before the race
#   and arms the start zone again, the hero standing where the kart stands. Both runs print the
#   same lines and statistics and write the same sound; the WAV holds the lights (381 three
#   times, 8350 Hz; 382 once, 8450 Hz), the race's play (34, 9350 Hz) and the rickshaw's start
#   (106, 9650 Hz); the picture at frame 200 shows the race under way (the kart from behind, the
#   lights lit, the rival ahead, the lap on the HUD).
# - the hero wins: with the recorded stick he drives the kart round the oval's inside line, its
#   three laps past the four checkpoints in order ahead of the rickshaw, meeting the oil on the
#   west bend (the spin-out's "kart:" line) and breaking a hay bale on the south straight (its
#   "shatter:" line, then the kart's "kart: bale"); the race is won (state 3), its end (status 9)
#   and the idle frame follow and he walks off; the picture at frame 1175 shows him on foot by
#   the start line after the race, the rival's burning wreck beside the track. The recorded stick
#   is the kart driver's: its own run writes the same input file again.
# - the wrong way: past the start line the hero turns the kart hard left into the infield until it
#   faces back along the course; half a second later the warning starts (its "race:" line) and
#   the HUD shows it lit (frame 210), and it ends once the turn carries the kart on round.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

# The race's lines in a run's trace: "minigame: t=T NAME type N status S state R" ($7 S, $9 R),
# "race: lap L check C kart|rickshaw", "race: split S", "kart: oil T skid S" and the hero's lines.
set(race "minigame|race|kart|hero")
set(start "level=w5a cutscene- trace pos=-4500,0,-2250")

foreach(run 1 2)
  run_traced(lose${run} 1070 "${race}" --input ${INDIR}/vehicles_karts_lose.txt
             --audio-out ${OUT}/lose${run}.wav --screenshot 200:${OUT}/lose${run}_f200.png
             -- ${start})
  keep_run(${run})
  if(NOT run_out MATCHES "level w5a: 78 descriptors, 136 props")
    message(FATAL_ERROR "lose${run}: level w5a did not load as it should:\n${run_out}")
  endif()
endforeach()
expect_same_runs()
expect_same_file(${OUT}/lose1.wav ${OUT}/lose2.wav sound)
trace_check(lose1 hero "
/^minigame: / { st = st \" \" \$7; rs = rs \" \" \$9 }
/^race: .* rickshaw/ { checks = checks \" \" \$3 \".\" \$5 }
/^race: .* kart/ { kart = 1 }
END {
  if (st !~ / 1 3 4 6 .*8 0$/) fail(\"the race did not go zone, intro, start, play, loss, idle: \" st)
  if (rs !~ / 1 2 4 /) fail(\"the race machine did not count down, race and lose: \" rs)
  if (checks != \" 1.1 1.2 1.3 1.4 2.1 2.2 2.3 2.4 3.1 3.2 3.3 3.4 4.1\")
    fail(\"the rickshaw's checkpoints: \" checks)
  if (kart) fail(\"the idle kart passed a checkpoint\")
  if (!near(hx, -4700, 30) || !near(hz, -1710, 30))
    fail(\"the hero is not where the kart stands: \" hx \" \" hz)
}")
# The count-down's lights a second apart, the green one last.
function(countdown_bursts hz from to var)
  bursts(${OUT}/lose1.wav ${hz} times)
  set(inside)
  foreach(t ${times})
    if(NOT t LESS ${from} AND t LESS ${to})
      list(APPEND inside ${t})
    endif()
  endforeach()
  set(${var} "${inside}" PARENT_SCOPE)
endfunction()
countdown_bursts(8350 1.0 4.5 reds)
countdown_bursts(8450 4.0 5.5 green)
list(LENGTH reds n_reds)
list(LENGTH green n_green)
if(NOT n_reds EQUAL 3 OR NOT n_green EQUAL 1)
  message(FATAL_ERROR "the count-down's lights: red at ${reds}, green at ${green} s")
endif()
foreach(tone 9350 9650)
  bursts(${OUT}/lose1.wav ${tone} times)
  if(NOT times)
    message(FATAL_ERROR "the race's WAV holds no ${tone} Hz tone")
  endif()
endforeach()
expect_same_file(${OUT}/lose1_f200.png ${OUT}/lose2_f200.png "frame 200")
compare(${OUT}/lose1_f200.png e2e_vehicles_karts_lose_f200.png)

# The recorded win is the kart driver's: its run writes the same input again.
expect_driven(vehicles_karts_win.txt 1180 "${race}" -- ${start})

run_traced(win 1180 "${race}|shatter" --input ${INDIR}/vehicles_karts_win.txt --audio-out ${OUT}/win.wav
           --screenshot 1175:${OUT}/win_f1175.png -- ${start})
trace_check(win hero "
/^minigame: .*MiniGame2ARickshaw/ { st = st \" \" \$7; rs = rs \" \" \$9 }
/^race: .* kart/ { kart = kart \" \" \$3 \".\" \$5 }
/^race: lap 4 .* rickshaw/ { late = 1 }
/^kart: oil/ { oil++ }
/^kart: bale / { if (prev ~ /^shatter: .* state 2/) bales++ }
{ prev = \$0 }
END {
  if (st !~ / 1 3 4 6 .*9 0$/) fail(\"the race did not go zone, intro, start, play, won, idle: \" st)
  if (rs !~ / 1 2 3 /) fail(\"the race machine did not count down, race and win: \" rs)
  if (kart != \" 1.1 1.2 1.3 1.4 2.1 2.2 2.3 2.4 3.1 3.2 3.3 3.4 4.1\")
    fail(\"the kart's checkpoints: \" kart)
  if (late) fail(\"the rickshaw ended its third lap too\")
  if (oil < 1) fail(\"the kart never met the oil\")
  if (bales < 1) fail(\"the kart broke no hay bale\")
}")
compare(${OUT}/win_f1175.png e2e_vehicles_karts_win_f1175.png)

# The wrong way: full thrust from the count-down's end, the stick hard left for two seconds
# from frame 140.
file(WRITE ${OUT}/wrong.txt "0\n120 A\n140 A stick=-127,0\n200 A\n")
run_traced(wrong 230 "${race}" --input ${OUT}/wrong.txt --screenshot 210:${OUT}/wrong_f210.png
           -- ${start})
trace_check(wrong hero "
/^race: lap 1 check 1 kart/ { started = 1 }
/^race: wrong way / { if (started) ways = ways \" \" \$4 }
END {
  if (ways != \" on off\") fail(\"the wrong-way warning after the start line:\" ways)
}")
compare(${OUT}/wrong_f210.png e2e_vehicles_karts_wrongway_f210.png)
