# The river race of "w3a" in fixed-step runs with the "trace" switch, cutscenes off and the hero
# started on the river zone's island, south of the race's start zone:
# - the canoe wins (twice): the hero walks north into the start zone; the race sets up (81: he
#   rides the raft, the companion and the cannibal go, the boats come), counts down (the three
#   red lights with 381, the green one with 382) and starts both boats; the hero does not drive,
#   the canoe paddles its three laps past the four buoys (its "race:" lines) and wins: 87, then
#   88 puts the hero back at his restart point (the river's restart prop, which the race's
#   set-up activated: 200 west of it, outside the start zone) with both boats reset and hidden. Both runs print the same lines and statistics and write the
#   same sound; the WAV holds the set-up (222, 8150 Hz), the lights (381 three times, 8350 Hz;
#   382 once, 8450 Hz) and the raft's engine idling (224, 8000 Hz);
# - the race quit through the pause menu during play ("Exit_MiniGame", 83), then 84: the hero
#   back at his restart point, both boats reset and hidden.
# - the race won (twice): the hero drives the raft three laps through the four buoy gates with
#   recorded stick and A, ahead of the canoe at the end (the recording is the raft driver's: its
#   own run writes the same input file again); the HUD shows the lap and the split;
#   the raft's twelfth gate ends the race (the win, 85), 86 puts the hero at "riverracespawn"
#   with both boats reset and hidden and the teleporter home switched on;
# - the race lost by sinking: the hero holds the raft over the lava vent by the outer bank until
#   his health has run out; the raft sinks 300 (its tone, 223 at 8200 Hz), takes a life and
#   gives him full health, the race is lost (87) and 88 puts him back at his restart point with
#   the lives he had before the race.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

# The race's lines in a run's trace: "minigame: t=T NAME type N status S state R" ($7 S, $9 R),
# "race: lap L buoy B raft|canoe", "canoe: scale S" and the hero's lines.
set(race "minigame|race|canoe|hero")
set(start "level=w3a cutscene- trace pos=0,0,-11700")

foreach(run 1 2)
  run_traced(lose${run} 700 "${race}" --input ${INDIR}/vehicles_boats_walk.txt
             --audio-out ${OUT}/lose${run}.wav --screenshot 200:${OUT}/lose${run}_f200.png
             --screenshot 640:${OUT}/lose${run}_f640.png -- ${start})
  keep_run(${run})
  if(NOT run_out MATCHES "level w3a: 119 descriptors, 211 props")
    message(FATAL_ERROR "lose${run}: level w3a did not load as it should:\n${run_out}")
  endif()
endforeach()
expect_same_runs()
expect_same_file(${OUT}/lose1.wav ${OUT}/lose2.wav sound)
trace_check(lose1 hero "
/^minigame: / { st = st \" \" \$7; rs = rs \" \" \$9 }
/^race: .* canoe/ { buoys = buoys \" \" \$3 \".\" \$5 }
END {
  if (st !~ / 1 3 4 6 .*8 0$/) fail(\"the race did not go zone, intro, start, play, loss, idle: \" st)
  if (rs !~ / 1 2 4 /) fail(\"the race machine did not count down, race and lose: \" rs)
  if (buoys != \" 1.1 1.2 1.3 1.4 2.1 2.2 2.3 2.4 3.1 3.2 3.3 3.4 4.1\")
    fail(\"the canoe's buoys: \" buoys)
  if (!near(hx, -200, 1) || !near(hz, -11700, 1))
    fail(\"the hero is not back at his restart point: \" hx \" \" hz)
}")
# The count-down's lights a second apart, the green one last (the level's clock starts about
# 0.5 s into the WAV, the count-down 0.36 s into the level); only the count-down's seconds are
# read: later, the raft's loops, whose pitch rises with its speed, sweep through these pitches.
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
countdown_bursts(8450 4.5 5.2 green)
list(LENGTH reds n_reds)
list(LENGTH green n_green)
if(NOT n_reds EQUAL 3 OR NOT n_green EQUAL 1)
  message(FATAL_ERROR "the count-down's lights: red at ${reds}, green at ${green} s")
endif()
foreach(tone 8150 8000)
  bursts(${OUT}/lose1.wav ${tone} times)
  if(NOT times)
    message(FATAL_ERROR "the race's WAV holds no ${tone} Hz tone")
  endif()
endforeach()
foreach(f 200 640)
  expect_same_file(${OUT}/lose1_f${f}.png ${OUT}/lose2_f${f}.png "frame ${f}")
endforeach()
compare(${OUT}/lose1_f200.png e2e_vehicles_boats_race_f200.png)
compare(${OUT}/lose1_f640.png e2e_vehicles_boats_lost_f640.png)

# Quit through the pause menu during play: Start, up to the minigame's exit, A.
file(READ ${INDIR}/vehicles_boats_walk.txt walk)
file(WRITE ${OUT}/quit.txt "${walk}250 start\n251\n262 up\n263\n275 A\n276\n")
run_traced(quit 320 "${race}" --input ${OUT}/quit.txt --screenshot 300:${OUT}/quit_f300.png
           -- ${start})
trace_check(quit hero "
/^minigame: / { st = st \" \" \$7 }
END {
  if (st !~ / 6 10 .*0$/) fail(\"the race was not quit and ended: \" st)
  if (!near(hx, -200, 1) || !near(hz, -11700, 1))
    fail(\"the hero is not back at his restart point: \" hx \" \" hz)
}")
compare(${OUT}/quit_f300.png e2e_vehicles_boats_quit_f300.png)

# The recorded win is the raft driver's: its run writes the same input again.
expect_driven(vehicles_boats_win.txt 900 "${race}" -- ${start})

# The race won: the raft's gates in order, three laps and the closing gate, with a split at
# the gates both boats have passed in the same lap; the hero at "riverracespawn" afterwards and
# "teleport1" switched on.
foreach(run 1 2)
  run_traced(win${run} 900 "${race}" --input ${INDIR}/vehicles_boats_win.txt
             --screenshot 600:${OUT}/win${run}_f600.png --screenshot 700:${OUT}/win${run}_f700.png
             --screenshot 880:${OUT}/win${run}_f880.png -- ${start})
  keep_run(${run})
endforeach()
expect_same_runs()
trace_check(win1 hero "
/^minigame: / { st = st \" \" \$7; rs = rs \" \" \$9 }
/^race: .* raft/ { buoys = buoys \" \" \$3 \".\" \$5 }
/^race: split / { splits++ }
/^race: teleport1 / { tele = tele \" \" \$3 }
END {
  if (st !~ / 1 3 4 6 .*9 0( 0)*$/) fail(\"the race did not go zone, intro, start, play, win, idle: \" st)
  if (tele != \" active\") fail(\"teleport1 after the win:\" tele)
  if (rs !~ / 1 2 3 /) fail(\"the race machine did not count down, race and win: \" rs)
  if (buoys != \" 1.1 1.2 1.3 1.4 2.1 2.2 2.3 2.4 3.1 3.2 3.3 3.4 4.1\")
    fail(\"the raft's buoys: \" buoys)
  if (splits < 8) fail(\"too few splits: \" splits)
  if (!near(hx, 250, 1) || !near(hz, -11750, 1))
    fail(\"the hero is not at the race's spawn: \" hx \" \" hz)
}")
foreach(f 600 700 880)
  expect_same_file(${OUT}/win1_f${f}.png ${OUT}/win2_f${f}.png "frame ${f}")
endforeach()
compare(${OUT}/win1_f600.png e2e_vehicles_boats_win_f600.png)
compare(${OUT}/win1_f700.png e2e_vehicles_boats_win_f700.png)
compare(${OUT}/win1_f880.png e2e_vehicles_boats_win_f880.png)

# The race lost by sinking: the raft passes the first gate over two seconds behind the canoe
# (the HUD's split in red), the hero's health falls to 0 over the vent, the raft goes down with
# him, the race is lost and he is back at his restart point with full health.
run_traced(sink 760 "${race}" --input ${INDIR}/vehicles_boats_sink.txt
           --audio-out ${OUT}/sink.wav --screenshot 260:${OUT}/sink_f260.png
           --screenshot 660:${OUT}/sink_f660.png --screenshot 740:${OUT}/sink_f740.png -- ${start})
trace_check(sink hero "
/^minigame: / { st = st \" \" \$7; rs = rs \" \" \$9 }
/^race: split / { gap = \$3 }
/^hero: .* Driving / { if (\$11 < low) low = \$11; if (\$8 < bottom) bottom = \$8 }
/^hero: / { health = \$11; lives = \$13 }
BEGIN { low = 9; bottom = 0 }
END {
  if (st !~ / 6 8 0$/) fail(\"the race was not lost and ended: \" st)
  if (rs !~ / 2 0$/) fail(\"the race was not lost by the raft while racing: \" rs)
  if (gap > -2 || gap < -3) fail(\"the split at the first gate: \" gap)
  if (low != 0) fail(\"the hero's health did not run out on the raft: \" low)
  if (bottom > -250) fail(\"the raft did not sink: lowest \" bottom)
  if (health != 3 || lives != 5) fail(\"health and lives after the race: \" health \" \" lives)
  if (!near(hx, -200, 1) || !near(hz, -11700, 1))
    fail(\"the hero is not back at his restart point: \" hx \" \" hz)
}")
foreach(tone 8200)
  bursts(${OUT}/sink.wav ${tone} times)
  if(NOT times)
    message(FATAL_ERROR "the sinking's WAV holds no ${tone} Hz tone")
  endif()
endforeach()
compare(${OUT}/sink_f260.png e2e_vehicles_boats_split_f260.png)
compare(${OUT}/sink_f660.png e2e_vehicles_boats_sink_f660.png)
compare(${OUT}/sink_f740.png e2e_vehicles_boats_sunk_f740.png)
