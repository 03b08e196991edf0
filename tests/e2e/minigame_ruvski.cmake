# The companion's two minigames in "w5a"'s ruv-ski zone in fixed-step runs with the "trace"
# switch:
# - the ruv-ski run won with cutscenes (minigame_ruvski_win.txt): from the east start zone the
#   hero is set on the ski at the east end facing the far one, the camera behind him; A held
#   drives it down the channel (the engine loop, 300, 7100 Hz and up with the speed) with its
#   wake on the water, balls dropping ahead of him and bursting; the far end's trigger wins (the
#   win cutscene), and the win's end puts him on the west bank's spawn point. The picture at
#   frame 240 shows the ski at speed: its wake, spray, flames and smoke.
# - the ride lost on the vent (minigame_ruvski_vent.txt, cutscenes off, twice): the ski steered
#   onto the vent stays there until the spurts have taken the hero's health; it sinks (301, 7300
#   Hz), the loss ends the ride and the hero stands at the zone's restart point with his health
#   back. Both runs print the same lines and statistics and write the same sound; the picture at
#   frame 320 shows the ski going under.
# - the bird chase won (minigame_ruvski_chase.txt, cutscenes on): the companion flies from the
#   start battery (3, 4050 Hz) round the rim, catching the eight birds (267, 7700 Hz, in four
#   bursts; their calls 266, 7500 Hz); the win's cutscene and end follow. The picture at frame 200 shows the
#   chase's HUD (the count, the energy wedge, the battery) and the birds' markers.
# - the bird chase left alone (cutscenes off): the energy drains to 0 (the low-energy warning
#   59 from a quarter down), the companion drops, and more than 2 s into his drop the chase is
#   lost and ends.
# The runs add about 80 s of CPU to the test command.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

# "minigame: t=T NAME type N status S state R" ($7 S, $9 R), "ski: state S speed V wake N",
# "chase: birds B energy E drop D", and the hero's and the companion's lines.
set(kinds "minigame|ski|chase|hero|companion|ball")

# ---- the ruv-ski run won ----
run_traced(win 420 "${kinds}" --input ${INDIR}/minigame_ruvski_win.txt
           --audio-out ${OUT}/win.wav --screenshot 240:${OUT}/win_f240.png
           -- level=w5a trace pos=10600,0,-650)
if(NOT run_out MATCHES "level w5a: 78 descriptors, 136 props")
  message(FATAL_ERROR "win: level w5a did not load as it should:\n${run_out}")
endif()
trace_check(win hero "
/^minigame: .* MiniGame5ARuvSki type 5 / { st = st \" \" \$7; rs = rs \" \" \$9 }
/^hero: .* Driving / { if (!seated) { seated = 1; sx = \$7; sz = \$9 } }
/^ski: state 1 / { if (\$5 + 0 > top) top = \$5 + 0; if (\$7 + 0 > wake) wake = \$7 + 0 }
/^ball: water at [0-9]/ { if (\$4 + 0 > 3000) splash = 1 }
END {
  if (st !~ / 1 3 .*4 .*6 .*9 .*7 0/) fail(\"the ride was not set up, played, won and ended: \" st)
  if (rs !~ / 0 1 2 .*0/) fail(\"the rules did not count down, play and rest: \" rs)
  if (!seated || !near(sx, 10600, 5) || !near(sz, 0, 5)) fail(\"the hero was not set on the ski at the east end\")
  if (top < 1500) fail(\"the ski never ran fast: \" top)
  if (wake != 30) fail(\"the wake never held its 30 records: \" wake)
  if (!splash) fail(\"no ball burst on the channel's water\")
  if (!near(hx, 3400, 5) || !near(hz, -450, 5)) fail(\"the hero is not on the west bank's spawn point: \" hx \" \" hz)
}")
# The set-up's sound (222, 8150 Hz) as the hero is seated; the engine loop, raised with the speed,
# slides down through 7250 and 7150 Hz as the ski slows against the far end's bank.
expect_tone_between(${OUT}/win.wav 8150 2.9 3.2 "the set-up")
expect_tone_between(${OUT}/win.wav 7250 10.3 10.7 "the engine slowing")
expect_tone_between(${OUT}/win.wav 7150 10.5 10.9 "the engine slowing")
compare(${OUT}/win_f240.png e2e_minigame_ruvski_win_f240.png)

# ---- the ride lost on the vent ----
foreach(run 1 2)
  run_traced(vent${run} 380 "${kinds}" --input ${INDIR}/minigame_ruvski_vent.txt
             --audio-out ${OUT}/vent${run}.wav --screenshot 320:${OUT}/vent${run}_f320.png
             -- level=w5a cutscene- trace pos=10600,0,-650)
  keep_run(${run})
endforeach()
expect_same_runs()
expect_same_file(${OUT}/vent1.wav ${OUT}/vent2.wav sound)
expect_same_file(${OUT}/vent1_f320.png ${OUT}/vent2_f320.png "frame 320")
trace_check(vent1 hero "
/^minigame: .* MiniGame5ARuvSki type 5 / { st = st \" \" \$7 }
/^hero: / { hh = \$11 }
/^hero: .* Driving / { if (\$11 + 0 < low || low == \"\") low = \$11 + 0 }
/^ski: state 2 / { sank = 1 }
END {
  if (st !~ / 1 3 4 6 .*8 0$/) fail(\"the ride was not played and lost: \" st)
  if (low != 0) fail(\"the hero's health did not run out on the ski: \" low)
  if (!sank) fail(\"the ski did not sink\")
  if (!near(hx, 10300, 5) || !near(hz, -600, 5)) fail(\"the hero is not at the restart point: \" hx \" \" hz)
  if (hh != 3) fail(\"the hero's health is not back: \" hh)
}")
expect_bursts(${OUT}/vent1.wav 7300 1 sink)
compare(${OUT}/vent1_f320.png e2e_minigame_ruvski_vent_f320.png)

# ---- the bird chase won ----
run_traced(chase 510 "${kinds}" --input ${INDIR}/minigame_ruvski_chase.txt
           --audio-out ${OUT}/chase.wav --screenshot 200:${OUT}/chase_f200.png
           -- level=w5a trace pos=7000,0,1000)
trace_check(chase hero "
/^minigame: .* MiniGame5ABirdChase / { st = st \" \" \$7 }
/^chase: / { birds = birds \" \" \$3 }
/^companion: .* BirdChase / { flew = 1 }
END {
  if (st !~ / 1 3 .*4 .*6 .*9 .*0/) fail(\"the chase was not played, won and ended: \" st)
  if (birds !~ / 8 .*7 .*6 .*5 .*4 .*3 .*2 .*1 .*0/) fail(\"the birds were not caught one by one: \" birds)
  if (!flew) fail(\"the companion never flew the chase\")
}")
# The eight catches sound in four bursts: some birds are caught moments apart, their tones
# overlapping. Play begins 4.9 s into the sound: the start battery and the first call.
expect_bursts(${OUT}/chase.wav 7700 4 catches)
expect_tone_between(${OUT}/chase.wav 4050 4.8 5.0 "the start battery")
expect_tone_between(${OUT}/chase.wav 7500 4.8 5.0 "the first bird call")
compare(${OUT}/chase_f200.png e2e_minigame_ruvski_chase_f200.png)

# ---- the bird chase left alone ----
run_traced(alone 1120 "${kinds}" --audio-out ${OUT}/alone.wav -- level=w5a cutscene- trace
           pos=7000,0,1000)
trace_check(alone hero "
/^minigame: .* MiniGame5ABirdChase / { st = st \" \" \$7; if (\$7 == 8 && !lost) lost = t(\$2) }
/^chase: / { if (\$7 + 0 > drop) drop = \$7 + 0 }
/^chase: .* energy 0.00 / { if (!empty) empty = 1 }
END {
  if (st !~ / 1 3 .*4 .*6 .*8 .*0/) fail(\"the chase was not played and lost: \" st)
  if (!empty) fail(\"the energy did not run out\")
  if (drop < 1.5 || lost < 35) fail(\"not lost after 2 s of the drop: drop \" drop \", lost at \" lost)
}")
# The low-energy warning (59, 1550 Hz) once a quarter of the energy is left.
expect_tone_between(${OUT}/alone.wav 1550 25.5 26.1 "the low-energy warning")
