# The pirate shooting of "w5a" won at the cannon, in fixed-step runs with the "trace" switch and
# cutscenes on, the hero started in its start zone: seated at the cannon (81, the intro's
# cutscene), the camera locked behind the muzzle, play begins and every pirate and parrot is shot
# before it ends the game, pirates charging out of the doors (each door opening as its pirate
# emerges and closing after it), parrots swooping down, until the sixtieth falls: the win (85,
# its cutscene) and its end (86) hand out the nozzle part and put the hero back where he stood.
# The recorded aim (minigame_pirates_cannon_win.txt) is the pirate driver's: its own run writes
# the same input again, and a replay of it prints the same lines. The picture at frame 1200 shows
# two pirates charging from two open doors and a parrot overhead, the count on the HUD; the one
# at frame 3598 the hero back by the start zone with the part on the weapon HUD. The runs add
# about 80 s of CPU to the test command.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

# "minigame: t=T NAME type N status S state R" ($7 S, $9 R), "pirates: launched L remaining R",
# "pirate: I state S path P" ($4 S), "parrot: I state S at X Y Z" ($4 S), "gate: TYPE state S"
# (0 open, 1 opening, 2 closed, 3 closing), "camera: t=T STATE eye X Y Z look X Y Z yaw A" ($7
# and $11 the eye's and the target's z, $13 the yaw; the cannon stands at z 3850 facing -z), the
# cutscenes played and the hero's lines.
set(kinds "minigame|pirates|pirate|parrot|gate|camera|cutscene|hero")
set(start "level=w5a trace pos=300,0,3450")

expect_driven(minigame_pirates_cannon_win.txt 3600 "${kinds}" -- ${start})
keep_run(1)

run_traced(win 3600 "${kinds}" --input ${INDIR}/minigame_pirates_cannon_win.txt
           --audio-out ${OUT}/win.wav --screenshot 1200:${OUT}/win_f1200.png
           --screenshot 3598:${OUT}/win_f3598.png -- ${start})
keep_run(2)
expect_same_runs()
trace_check(win hero "
/^minigame: .* MiniGame5APirateShooting / { st = st \" \" \$7; rs = rs \" \" \$9; playing = \$9 == 3 }
/^cutscene: / { cuts = cuts \" \" \$2 }
/^pirates: launched/ { launched = \$3; remaining = \$5 }
/^pirate: / {
  if (\$4 == 3) charging[\$2] = 1
  if (\$4 == 6 && charging[\$2]) shotCharging++
  if (\$4 == 6) { pirates++; charging[\$2] = 0 }
  if (\$4 == 4 || \$4 == 5) fail(\"a pirate reached the cannon: \" \$0)
}
/^parrot: / {
  if (\$4 == 6) parrots++
  if (\$4 == 4 || \$4 == 5) fail(\"a parrot reached the hero: \" \$0)
}
/^gate: MiniGameDoor state 0/ { opened++ }
/^gate: MiniGameDoor state 3/ { closing++ }
/^gate: MiniGameDoor state 2/ && opened { closed++ }
/^camera: / && playing {
  if (\$3 != \"State_Locked\" || !(\$7 > 3850 && \$11 < \$7)) behind = \$0
  if (!(\$13 in yaws)) { yaws[\$13] = 1; turns++ }
}
/^hero: .* Driving / { seated = 1; sx = \$7; sz = \$9 }
END {
  if (st !~ / 1 3 .*4 .*6 .*9 0/) fail(\"the game did not go zone, intro, start, play, win, idle: \" st)
  if (rs !~ / 1 .*0 .*2 3 4 .*1/) fail(\"the rules did not start, count down, play, win and rest: \" rs)
  if (cuts !~ /CS5a_18.*CS5a_20/) fail(\"the intro's and the win's cutscenes did not play: \" cuts)
  if (!seated || !near(sx, 0, 5) || !near(sz, 3850, 5)) fail(\"the hero was not seated at the cannon\")
  if (launched != 60 || remaining != 0) fail(\"launched \" launched \", remaining \" remaining)
  # The sixtieth falls in the frame that wins: the game ends before its line.
  if (pirates + parrots != 59 || parrots < 5 || shotCharging < 20)
    fail(\"pirates shot \" pirates \" (\" shotCharging \" charging), parrots \" parrots)
  if (opened < 20 || closing < 20 || closed < 20)
    fail(\"the doors opened \" opened \", began closing \" closing \" and closed \" closed \" times\")
  if (turns < 10 || behind != \"\") fail(\"the camera was not behind the turning muzzle in play: \" turns \" \" behind)
  if (!near(hx, 300, 5) || !near(hz, 3450, 5)) fail(\"the hero is not back where he stood: \" hx \" \" hz)
}")
# A pirate's death (272, 14800 Hz) and a parrot's (271, 15200 Hz), close ones heard as one.
foreach(pair 14800:30 15200:10)
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 hz)
  list(GET pair 1 least)
  bursts(${OUT}/win.wav ${hz} times)
  list(LENGTH times n)
  if(n LESS ${least})
    message(FATAL_ERROR "the WAV holds ${n} bursts of ${hz} Hz, fewer than ${least}: ${times}")
  endif()
endforeach()
compare(${OUT}/win_f1200.png e2e_minigame_pirates_cannon_f1200.png)
compare(${OUT}/win_f3598.png e2e_minigame_pirates_cannon_f3598.png)
