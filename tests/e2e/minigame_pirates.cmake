# The manned-gun minigames of "w5a"'s pirates zone in fixed-step runs with the "trace" switch and
# cutscenes off:
# - the pirate shooting lost with no shot (twice): the hero, started in its start zone, is
#   seated at the cannon (81), play begins, pirates burst out of the doors (273, 13750 Hz, a
#   door sent 53 as its first pirate emerges) and charge; the first to end its strike loses
#   (87), and 88 puts the hero back where he stood, the companion behind him and the cannon
#   idle. Both runs print the same lines and statistics and write the same sound; the picture
#   at frame 150 shows two pirates charging from the doors, one door open, the count on the HUD.
# - the fishing quit during the fight (minigame_pirates_fish_quit.txt): the piece hooked and
#   reeled to the fish's bite (the shot 156, 14700 Hz; the hook 158, 15100 Hz; the reel 157,
#   14900 Hz; the swallow 269, 15300 Hz), the three hints spoken (12300 Hz), misses splashing
#   (400, 13950 Hz), the fish hooked; the pause menu's quit stops the gun (83: fish state 7) and
#   its end restarts it through 65 with the piece adrift again (fish state 0), the hero beside
#   the gun. The pictures show the harpoon in flight on its slack line over the empty meter
#   (frame 265) and the fish on the taut line with the meter filling (frame 460).
# - the fishing won (twice; minigame_pirates_fish_win.txt, written by
#   minigame_pirates_fish_win.py): as in the quit up to the fish hooked (the first shot hooks
#   the piece, three misses splash, the fifth shot hooks the fish), the hints after the
#   swallow; then the stick held back against the fish's drag and the reel played by the meter
#   (heard in the fight, silent while eased as the meter turns red, heard again once it has
#   fallen back), until the fish is landed (85); the end (86) hands out the piece where it
#   stands beside the seat (its "pickup:" line) and puts the hero beside the gun. Both runs print
#   the same lines and write the same sound and picture; the picture at frame 618 shows the fish
#   near the bank on the line with the meter.
# Fishing is never lost. The runs add about 17 s of CPU to the test command.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

# ---- the pirate shooting lost ----
# "minigame: t=T NAME type N status S state R" ($7 S, $9 R), "pirates: launched L remaining R",
# "pirate: I state S path P", "parrot: I state S at X Y Z" and the hero's lines.
set(kinds "minigame|pirates|pirate|parrot|hero|companion")
foreach(run 1 2)
  run_traced(lose${run} 280 "${kinds}" --audio-out ${OUT}/lose${run}.wav
             --screenshot 150:${OUT}/lose${run}_f150.png
             -- level=w5a cutscene- trace pos=300,0,3450)
  keep_run(${run})
  if(NOT run_out MATCHES "level w5a: 78 descriptors, 136 props")
    message(FATAL_ERROR "lose${run}: level w5a did not load as it should:\n${run_out}")
  endif()
endforeach()
expect_same_runs()
expect_same_file(${OUT}/lose1.wav ${OUT}/lose2.wav sound)
trace_check(lose1 hero "
/^minigame: .* MiniGame5APirateShooting / { st = st \" \" \$7; rs = rs \" \" \$9 }
/^pirates: launched/ { launched = \$3; remaining = \$5 }
/^pirate: [0-9] state 3 / { charged = 1 }
/^pirate: [0-9] state 4 / { struck = 1 }
/^hero: .* Driving / { seated = 1; sx = \$7; sz = \$9 }
END {
  if (st !~ / 1 3 .*4 .*6 .*8 0/) fail(\"the game did not go zone, intro, start, play, loss, idle: \" st)
  if (rs !~ / 0 2 3 .*5 1/) fail(\"the rules did not start, count down, play, lose and rest: \" rs)
  if (!seated || !near(sx, 0, 5) || !near(sz, 3850, 5)) fail(\"the hero was not seated at the cannon\")
  if (!charged || !struck) fail(\"no pirate charged and struck\")
  if (launched < 2 || remaining != 60) fail(\"launched \" launched \", remaining \" remaining)
  if (!near(hx, 300, 5) || !near(hz, 3450, 5)) fail(\"the hero is not back where he stood: \" hx \" \" hz)
}")
bursts(${OUT}/lose1.wav 13750 spawns)
list(LENGTH spawns n_spawns)
if(n_spawns LESS 2)
  message(FATAL_ERROR "the pirates' bursts out of the doors (13750 Hz): ${spawns}")
endif()
expect_same_file(${OUT}/lose1_f150.png ${OUT}/lose2_f150.png "frame 150")
compare(${OUT}/lose1_f150.png e2e_minigame_pirates_lose_f150.png)

# ---- the fishing quit during the fight ----
set(kinds "minigame|harpoon|hero|turret")
run_traced(quit 560 "${kinds}" --input ${INDIR}/minigame_pirates_fish_quit.txt
           --audio-out ${OUT}/quit.wav --screenshot 265:${OUT}/quit_f265.png
           --screenshot 460:${OUT}/quit_f460.png -- level=w5a cutscene- trace pos=300,0,5850)
trace_check(quit hero "
/^minigame: .* MiniGame5AFishing / { st = st \" \" \$7 }
/^harpoon: / { if (\$5 != lastfish) { fish = fish \" \" \$5; lastfish = \$5 } }
/^harpoon: shot 2 fish 4 tension/ { if (\$7 + 0 > 0) taut = 1 }
END {
  if (st !~ / 1 3 .*4 .*6 .*10 0/) fail(\"the fishing was not played and quit: \" st)
  if (fish !~ / 1 2 3 4 7 0$/) fail(\"the fish's states: \" fish)
  if (!taut) fail(\"the hooked fish's line never took tension\")
  if (!near(hx, 150, 5) || !near(hz, 5750, 5)) fail(\"the hero is not beside the gun: \" hx \" \" hz)
}")
expect_bursts(${OUT}/quit.wav 14700 5 shots)
expect_bursts(${OUT}/quit.wav 15100 2 hooks)
expect_bursts(${OUT}/quit.wav 15300 1 swallow)
expect_bursts(${OUT}/quit.wav 13950 3 splashes)
expect_bursts(${OUT}/quit.wav 12300 3 hints)
expect_tone_between(${OUT}/quit.wav 14900 1.4 2.4 "the reel")
compare(${OUT}/quit_f265.png e2e_minigame_pirates_fish_f265.png)
compare(${OUT}/quit_f460.png e2e_minigame_pirates_fish_f460.png)

# ---- the fishing won (twice) ----
# "pickup: t=T TYPE collected at X Y Z ..." ($3 TYPE, $6 $8 the place) for the piece handed out.
set(kinds "minigame|harpoon|hero|turret|pickup")
foreach(run 1 2)
  run_traced(win${run} 720 "${kinds}" --input ${INDIR}/minigame_pirates_fish_win.txt
             --audio-out ${OUT}/win${run}.wav --screenshot 618:${OUT}/win${run}_f618.png
             -- level=w5a cutscene- trace pos=300,0,5850)
  keep_run(${run})
endforeach()
expect_same_runs()
expect_same_file(${OUT}/win1.wav ${OUT}/win2.wav sound)
expect_same_file(${OUT}/win1_f618.png ${OUT}/win2_f618.png "frame 618")
trace_check(win1 hero "
/^minigame: .* MiniGame5AFishing / { st = st \" \" \$7; if (\$7 == 9) won = 1 }
/^harpoon: / { if (\$5 != lastfish) { fish = fish \" \" \$5; lastfish = \$5 } }
/^harpoon: / {
  if (\$3 != lastshot && (\$3 == 2 || \$3 == 3)) shots = shots \" \" \$3 \":\" \$5
  lastshot = \$3
}
/^harpoon: shot 2 fish 4 tension/ {
  if (\$7 + 0 >= 0.9) red = 1
  if (red && \$7 + 0 < 0.6) eased = 1
}
/^pickup: / { picks++; if (\$3 == \"Winch_Lifesaver\" && won) { piece = 1; px = \$6; pz = \$8 } }
END {
  if (st !~ / 1 3 .*4 .*6 .*9 0/) fail(\"the fishing was not played and won: \" st)
  if (fish !~ / 1 2 3 4 5 3/) fail(\"the fish's states: \" fish)
  # The first shot hooks the piece (2 with fish 1), misses splash (3), a shot hooks the fish.
  if (shots !~ /^ 2:1( 3:3)* 2:4$/) fail(\"the shots' outcomes (shot:fish): \" shots)
  if (!red || !eased) fail(\"the meter did not turn red and fall back with the reel eased\")
  if (picks != 1 || !piece) fail(\"the piece was not handed out once at the win's end: \" picks)
  if (!near(px, 0, 5) || !near(pz, 5950, 5)) fail(\"the piece was not beside the seat: \" px \" \" pz)
  if (!near(hx, 150, 5) || !near(hz, 5750, 5)) fail(\"the hero is not beside the gun: \" hx \" \" hz)
}")
expect_bursts(${OUT}/win1.wav 14700 5 shots)
expect_bursts(${OUT}/win1.wav 15100 2 hooks)
expect_bursts(${OUT}/win1.wav 15300 1 swallow)
# The three hints after the swallow; the reel heard bringing the piece in, then in the fight,
# then again once the meter has fallen back (eased in between, while it was red).
expect_bursts(${OUT}/win1.wav 12300 3 hints)
foreach(t ${hints})
  if(t LESS swallow)
    message(FATAL_ERROR "a hint (${t} s) before the swallow (${swallow} s)")
  endif()
endforeach()
expect_bursts(${OUT}/win1.wav 14900 3 reels)
list(GET hooks 1 fishHooked)
list(GET reels 1 fightReel)
if(fightReel LESS fishHooked)
  message(FATAL_ERROR "the fight's reel (${fightReel} s) before the fish was hooked (${fishHooked} s)")
endif()
compare(${OUT}/win1_f618.png e2e_minigame_pirates_fish_win_f618.png)
