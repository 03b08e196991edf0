# The switches yard in "w3b" (east), in fixed-step runs with the "trace" switch, the development
# switch and cutscenes off, the hero placed with `pos=` at each station:
# - the magnetic ray's spiral throws the lever (its sound 401, 10400 Hz), which opens the gate
#   behind it (146, 9750 Hz); the same run twice prints the same lines and statistics;
# - the light gun's shot lights the target, which opens the water grate; the target resets 2 s
#   later and a second shot lights it again (the grate, already open, stays so: one 146);
# - the grate again: opened by a shot, it stays open until the hero dies in the fall-death box
#   west of the station; his restart (147 to every prop) shuts it, and opened by a shot from his
#   restart point it starts closing 30 s after it is fully open, silently;
# - the gust blower, held on the fan, spins it up, and it opens the clock door east of the hero;
#   he walks into the doorway, whose trigger closes the door (147, 10050 Hz), which pushes him
#   back out west while it closes;
# - walking into one genetic area and out again, then onto the spot where all three overlap
#   counts 1, 0, 1, 2, 3; the play-once gate opens in the next update;
# - the light gun's shots light the four light switches in a mixed order (east, west,
#   north-west, the floating north one), each with one click (295, 10250 Hz); their controller
#   completes once and opens the third gate; the reset trigger then unlights them, and the
#   controller does not complete again;
# - walking north along the message levers' line pulls a lever and then works the car lift,
#   three times: "start", "stutter", "rotate";
# - walking south over the sky gate's pad opens the gate; leaving the pad inside the lift's
#   area asks the controller to close it, which holds the lift and keeps the gate open while he
#   stands in the area; walking out of the area closes the gate and starts the lift, which
#   carries no rider (the companion follows behind him, off the lift).
# Each screenshot matches its stored picture.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

set(args level=w3b dev cutscene- trace)

# A traced run in the yard; the level must load whole.
macro(yard_run name frames input)
  run_traced(${name} ${frames} "hero|gate|lever|switches|genetic|carlift|platform" --input
             ${INDIR}/${input} --audio-out ${OUT}/${name}.wav ${ARGN})
  if(NOT run_out MATCHES "level w3b: 186 descriptors, 294 props")
    string(REGEX MATCH "level w3b: [^\n]*" loaded "${run_out}")
    message(FATAL_ERROR "${name}: level w3b did not load as it should: ${loaded}")
  endif()
endmacro()

# ---- the magnetic lever, twice ----
foreach(run 1 2)
  yard_run(lever${run} 120 props_w3b_switches_lever.txt --screenshot
           110:${OUT}/lever${run}_f110.png -- pos=4400,0,700 ${args})
  keep_run(${run})
endforeach()
expect_same_runs()
expect_lines(lever1 "gate: SwitchesGateLever state 1" "lever: SwitchesLever state 2 done 1"
             "lever: SwitchesLever state 1 done 1" "gate: SwitchesGateLever state 0")
expect_bursts(${OUT}/lever1.wav 10400 1 thrown)
expect_bursts(${OUT}/lever1.wav 9750 1 opened)
compare(${OUT}/lever1_f110.png e2e_w3b_switches_lever_f110.png)

# ---- the light-gun target, shot twice ----
yard_run(target 150 props_w3b_switches_target.txt --screenshot 80:${OUT}/target_f80.png
         -- pos=4800,0,700 ${args})
expect_lines(target "gate: SwitchesGrate state 1" "lever: SwitchesTarget state 0 done 1"
             "gate: SwitchesGrate state 0" "lever: SwitchesTarget state 0 done 0"
             "lever: SwitchesTarget state 0 done 1")
expect_bursts(${OUT}/target.wav 9750 1 opened)
compare(${OUT}/target_f80.png e2e_w3b_switches_target_f80.png)

# ---- the water grate's close after a restart ----
yard_run(grate 1200 props_w3b_switches_grate.txt --screenshot 185:${OUT}/grate_f185.png
         --screenshot 1050:${OUT}/grate_f1050.png --screenshot 1200:${OUT}/grate_f1200.png
         -- pos=4800,0,700 ${args})
expect_lines(grate "gate: SwitchesGrate state 1" "gate: SwitchesGrate state 0"
             "DieWait at" "gate: SwitchesGrate state 2"
             "gate: SwitchesGrate state 1" "gate: SwitchesGrate state 0"
             "gate: SwitchesGrate state 3" "gate: SwitchesGrate state 2")
# The first opening stays open until his death; the restart shuts the grate at once. Opened
# again, it starts closing 30 s after it is fully open. Gate lines carry no time: each change is
# placed between the hero's lines round it, which come at least once a second.
trace_check(grate hero "
/^hero: / { now = t(\$2); if (pending != \"\") { at[pending] = now; pending = \"\" } seen = now }
/^hero: / && \$5 == \"DieWait\" { died = 1 }
/^hero: / && died && \$5 == \"Idle\" { restarted = 1 }
/^gate: SwitchesGrate state / {
  s = \$4
  if (s == prev) next
  prev = s
  if (s == 3 && !restarted) fail(\"the grate closed by itself before the restart\")
  if (s == 2 && died && !restarted) fail(\"the grate shut before the restart\")
  if (s == 0 && restarted) { from[\"open\"] = seen; pending = \"open\" }
  if (s == 3 && restarted) { from[\"close\"] = seen; pending = \"close\" }
}
END {
  if (!restarted) fail(\"no restart\")
  if (!(\"open\" in at) || !(\"close\" in at)) fail(\"the grate did not open and close again\")
  lo = from[\"close\"] - at[\"open\"]; hi = at[\"close\"] - from[\"open\"]
  if (lo > 30.05 || hi < 29.95 || hi - lo > 2.2)
    fail(\"the grate closed \" lo \" to \" hi \" s after it was fully open, not 30 s\")
}")
# Both openings sound (146, 9750 Hz). Neither the restart's shutting (about 3.8 s) nor the timed
# close (about 37 s) plays the close tone (147, 10050 Hz): the only bursts at that pitch are the
# light gun's two shots (frames 40 and 190, 1.33 and 6.33 s), whose sound reaches it too.
expect_bursts(${OUT}/grate.wav 9750 2 grate_opened)
expect_bursts(${OUT}/grate.wav 10050 2 grate_shots)
list(GET grate_shots 0 first_shot)
list(GET grate_shots 1 second_shot)
if(first_shot LESS 1.2 OR first_shot GREATER 1.45 OR second_shot LESS 6.2 OR second_shot GREATER 6.45)
  message(FATAL_ERROR "grate: 10050 Hz at ${grate_shots} s, not only at the two shots")
endif()
# Frame 185: restarted beside the station, the grate behind the target shut; frame 1050: opened
# again, still up 28 s later; frame 1200: fallen shut.
compare(${OUT}/grate_f185.png e2e_w3b_switches_grate_f185.png)
compare(${OUT}/grate_f1050.png e2e_w3b_switches_grate_f1050.png)
compare(${OUT}/grate_f1200.png e2e_w3b_switches_grate_f1200.png)

# ---- the gust fan and the clock door ----
yard_run(fan 390 props_w3b_switches_fan.txt --screenshot 320:${OUT}/fan_f320.png
         --screenshot 360:${OUT}/fan_f360.png -- pos=5300,0,700 ${args})
expect_lines(fan "gate: SwitchesClockDoor state 2" "gate: SwitchesClockDoor state 1"
             "gate: SwitchesClockDoor state 0" "gate: SwitchesClockDoor state 3"
             "gate: SwitchesClockDoor state 2")
# He stands in the doorway (x 5500 to 5620) as the door closes and ends west of it.
trace_check(fan hero "
/^gate: SwitchesClockDoor state 3/ { closing = 1 }
/^hero: / && closing && $7 > 5500 { inside = 1 }
END {
  if (!inside) fail(\"the hero never stood in the closing doorway\")
  if (hx >= 5500) fail(\"the closing door left the hero at x \" hx \", not west of the doorway\")
}")
expect_bursts(${OUT}/fan.wav 9750 1 opened)
expect_bursts(${OUT}/fan.wav 10050 1 closed)
compare(${OUT}/fan_f320.png e2e_w3b_switches_fan_f320.png)
compare(${OUT}/fan_f360.png e2e_w3b_switches_fan_f360.png)

# ---- the four light switches ----
yard_run(lights 330 props_w3b_switches_lights.txt --screenshot 275:${OUT}/lights_f275.png
         -- pos=4600,0,-50 ${args})
expect_lines(lights "switches: SwitchesLights complete" "gate: SwitchesGateLights state 1"
             "gate: SwitchesGateLights state 0")
trace_check(lights hero "
/^switches: / { n++ }
END { if (n != 1) fail(\"the controller completed \" n \" times, not once\") }")
expect_bursts(${OUT}/lights.wav 10250 4 clicks)
expect_bursts(${OUT}/lights.wav 9750 1 opened)
compare(${OUT}/lights_f275.png e2e_w3b_switches_lights_f275.png)

# ---- the genetic areas ----
yard_run(genetic 150 props_w3b_switches_genetic.txt --screenshot 140:${OUT}/genetic_f140.png
         -- pos=5100,0,250 ${args})
expect_lines(genetic "genetic: SwitchesGenetic count 1" "genetic: SwitchesGenetic count 0"
             "genetic: SwitchesGenetic count 1" "genetic: SwitchesGenetic count 2"
             "genetic: SwitchesGenetic count 3" "gate: SwitchesGateOnce state 1"
             "gate: SwitchesGateOnce state 0")
trace_check(genetic hero "
/^genetic: / { n++ }
/^gate: SwitchesGateOnce state 1/ && !open { open = n }
END { if (open != 5) fail(\"the gate opened after \" open \" counts, not after the fifth\") }")
compare(${OUT}/genetic_f140.png e2e_w3b_switches_genetic_f140.png)

# ---- the message levers and the car lift ----
yard_run(pull 150 props_w3b_switches_pull.txt --screenshot 140:${OUT}/pull_f140.png
         -- pos=5700,0,250 ${args})
expect_lines(pull "carlift: SwitchesCarLift anim idle" "lever: SwitchesPull1 state 2 done 1"
             "carlift: SwitchesCarLift anim start" "lever: SwitchesPull2 state 2 done 1"
             "carlift: SwitchesCarLift anim stutter" "lever: SwitchesPull3 state 2 done 1"
             "carlift: SwitchesCarLift anim rotate")
compare(${OUT}/pull_f140.png e2e_w3b_switches_pull_f140.png)

# ---- the sky gate over the lift ----
yard_run(sky 200 props_w3b_switches_sky.txt --screenshot 90:${OUT}/sky_f90.png --screenshot
         190:${OUT}/sky_f190.png -- pos=5750,0,250 ${args})
expect_lines(sky "gate: SwitchesGateSky state 1" "gate: SwitchesGateSky state 0"
             "gate: SwitchesGateSky state 3" "gate: SwitchesGateSky state 2")
# The lift's area reaches z 505 to 795 on his line (x 5750), past the pad's end at z 519. The
# lift is started (state 1) and the gate closes (3) only after he has walked on out of it.
trace_check(sky hero "
/^gate: SwitchesGateSky state 0/ { open = 1 }
/^gate: SwitchesGateSky state 3/ { if (!left) fail(\"the gate closed while he stood in the area\"); closing = 1 }
/^hero: / && \$5 == \"Idle\" && open && !closing && hz > 520 && hz < 795 { stood = 1 }
/^hero: / && \$5 == \"Walking\" && stood { left = 1 }
/^platform: / && \$3 == \"SwitchesLift\" && \$5 == 1 {
  if (!left) fail(\"the lift was started while he stood in its area\")
  started = 1
}
/^platform: / && \$3 == \"SwitchesLift\" && \$12 != 0 { fail(\"the lift took a rider: \" \$0) }
END {
  if (!stood) fail(\"he never stood in the lift's area with the gate open\")
  if (!closing || !started) fail(\"the gate closing \" closing \", the lift started \" started)
}")
# The gate's opening (146, 9750 Hz) and its closing (147, 10050 Hz), once each.
expect_bursts(${OUT}/sky.wav 9750 1 sky_opened)
expect_bursts(${OUT}/sky.wav 10050 1 sky_closed)
if(NOT sky_closed GREATER sky_opened)
  message(FATAL_ERROR "sky: the gate's close (${sky_closed} s) did not follow its open (${sky_opened} s)")
endif()
# Frame 90: he stands in the lift's area facing north, the gate beyond the lift (left) held
# open, its door raised; frame 190: out of the area, the gate shut, the lift still below.
compare(${OUT}/sky_f90.png e2e_w3b_switches_sky_f90.png)
compare(${OUT}/sky_f190.png e2e_w3b_switches_sky_f190.png)
