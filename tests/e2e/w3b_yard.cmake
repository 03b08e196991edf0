# The north-east yard in "w3b" (x 2000 to 3800, z 4800 to 6000), in fixed-step runs with the
# "trace" switch and the development switch, the hero placed with `pos=`:
# - seven magnetic shots turn the five mirrors to rest at their right orientations (mirror 0
#   once, 2 twice, 4 twice, 3 once, 1 once); the puzzle is solved once the last comes to rest:
#   cutscene 5 plays and the mirrors' gate opens after it; without cutscenes the gate opens
#   in the update of the solve. A mirror coming to rest plays 12000 Hz (373) at its right
#   orientation and 12100 Hz (374) at any other. The same run twice prints the same lines and
#   statistics.
# - the pond: the gust blower drives three rafts onto their pads, raft 3 first; raft 1 blown in
#   before raft 2 is dropped (its pad stays up and it drifts home), then raft 2 and raft 1 again
#   complete the pond, which opens its gate. One run: the mirrors' two runs are the file's
#   same-lines check.
# - the bamboo lanterns: four light-gun beams break the lanterns one by one, each with its fence
#   ("bamboo: left 3" down to 0), and the centre breaks after the last.
# - the figure machine: it lets out figures while the hero is near; the companion, taken over
#   with the D-pad, plays dead beside it and blows up, which breaks the machine in the next
#   update and shows the invention cell it hid.
# Each screenshot matches its stored picture.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

set(args level=w3b dev trace)

# A traced run in the yard, its lines of the kinds in `kinds`; the level must load whole.
set(kinds "mirror|mirrors|gate|camera|autosave")
macro(yard_run name frames input)
  run_traced(${name} ${frames} "${kinds}" --input ${INDIR}/${input} --audio-out ${OUT}/${name}.wav
             ${ARGN})
  if(NOT run_out MATCHES "level w3b: 186 descriptors, 294 props")
    string(REGEX MATCH "level w3b: [^\n]*" loaded "${run_out}")
    message(FATAL_ERROR "${name}: level w3b did not load as it should: ${loaded}")
  endif()
endmacro()

# ---- the mirrors, seven shots, twice ----
foreach(run 1 2)
  yard_run(mirrors${run} 900 w3b_yard_mirrors.txt --screenshot 820:${OUT}/mirrors${run}_f820.png
           -- pos=2750,0,5400 ${args})
  keep_run(${run})
endforeach()
expect_same_runs()
set(order "mirror: 0 orientation 0" "mirror: 2 orientation 2" "mirror: 2 orientation 0"
          "mirror: 4 orientation 2" "mirror: 4 orientation 0" "mirror: 3 orientation 0"
          "mirror: 1 orientation 0" "mirrors: solved")
expect_lines(mirrors1 ${order})
# Solved once; cutscene 5 holds the camera, and the gate starts opening only after it ends.
trace_check(mirrors1 hero "
/^mirrors: solved/ { solved++ }
/^camera: / && solved && \$3 == \"State_GamePoints\" { inscene = 1 }
/^camera: / && inscene && \$3 == \"State_Chase\" { ended = 1 }
/^gate: SwitchesGate state 1/ && solved {
  if (!ended) fail(\"the mirrors' gate opened before the cutscene ended\")
  opened = 1
}
/^autosave/ { fail(\"an autosave with the cutscene playing: \" \$0) }
END {
  if (solved != 1) fail(\"solved \" solved \" times\")
  if (!inscene) fail(\"no cutscene after the solve\")
  if (!opened) fail(\"the mirrors' gate did not open\")
}")
expect_bursts(${OUT}/mirrors1.wav 12100 2 wrong)
expect_bursts(${OUT}/mirrors1.wav 12000 5 right)
# Frame 820: solved, the hero between mirrors 1 and 2 with the gate open behind, the machine's
# figures about him.
compare(${OUT}/mirrors1_f820.png e2e_w3b_yard_mirrors_f820.png)

# ---- the same shots without cutscenes: the gate opens in the update of the solve ----
yard_run(mirrors_nocut 760 w3b_yard_mirrors.txt -- pos=2750,0,5400 ${args} cutscene-)
expect_lines(mirrors_nocut ${order} "gate: SwitchesGate state 1")
trace_check(mirrors_nocut hero "
/^mirrors: solved/ { solved = 1; next }
solved && !opened && /^gate: SwitchesGate state 1/ { opened = 1 }
solved && !opened && /^camera: / && \$3 == \"State_GamePoints\" { fail(\"a cutscene played\") }
END { if (!opened) fail(\"the mirrors' gate did not open\") }")

# ---- the pond: rafts 3, 1 (too early), 2 and 1 ----
set(kinds "pond|gate|hero")
yard_run(pond 750 w3b_yard_pond.txt --screenshot 745:${OUT}/pond_f745.png
         -- pos=2550,14.1,5350 ${args})
expect_lines(pond "pond: pads 0 complete" "pond: pads 1 complete" "pond: pads 2 complete"
             "pond: pads 3 complete" "gate: SwitchesGate state 1")
# Each count once and in order; raft 1 rode onto its pad between the first and the second (on
# its deck, 14 up, within the trigger's reach of the pad) and did not count; no gate opened
# before the last pad.
trace_check(pond hero "
/^pond: pads / { if (\$3 != n) fail(\"pads \" \$3 \" after \" n - 1); n++ }
/^hero: / && n == 2 && near(\$7, 2150, 60) && near(\$8, 14.1, 1) && \$9 > 5690 { early = 1 }
/^gate: SwitchesGate state 1/ && n < 4 { fail(\"a gate opened with \" n - 1 \" pads\") }
END {
  if (n != 4) fail(\"the pads counted to \" n - 1)
  if (!early) fail(\"raft 1 was not on its pad before raft 2\")
}")
# Frame 745: the hero on raft 1 at its pad, the camera swung round to the pond's three pads
# pressed and its gate open behind them.
compare(${OUT}/pond_f745.png e2e_w3b_yard_pond_f745.png)

# ---- the bamboo lanterns, one beam each, then the centre ----
set(kinds "bamboo|shatter|hero")
yard_run(lanterns 305 w3b_yard_lanterns.txt --screenshot 287:${OUT}/lanterns_f287.png
         -- pos=2822,0,5350,3.1416 ${args})
expect_lines(lanterns "bamboo: left 3" "bamboo: left 2" "bamboo: left 1" "bamboo: left 0"
             "YardBambooCentre state 2")
# Each count comes with a lantern and a fence breaking in the same update; the centre breaks
# once, after the last lantern, and not before.
trace_check(lanterns hero "
/^shatter: / && \$5 == 2 { broke[\$3] = \$2 }
/^bamboo: left / {
  if (\$3 != 3 - n) fail(\"left \" \$3 \" after \" n \" lanterns\")
  n++
  if (!(\"YardLantern\" in broke) || broke[\"YardLantern\"] != broke[\"YardFence\"])
    fail(\"left \" \$3 \" without a lantern and its fence breaking together\")
  delete broke
}
/^shatter: .* YardBambooCentre state 2/ {
  if (n != 4) fail(\"the centre broke with \" 4 - n \" lanterns left\")
  centre++
}
END {
  if (n != 4) fail(n \" lanterns counted\")
  if (centre != 1) fail(\"the centre broke \" centre + 0 \" times\")
}")
# Frame 287: the last beam leaves his hand along lantern 4's line (left), the lantern breaking.
compare(${OUT}/lanterns_f287.png e2e_w3b_yard_lanterns_f287.png)

# ---- the figure machine: figures out, the companion's blast breaks it, the cell shows ----
set(kinds "machine|spawner|companion|shatter|hero")
yard_run(machine 245 w3b_yard_machine.txt --screenshot 140:${OUT}/machine_f140.png --screenshot
         240:${OUT}/machine_f240.png -- pos=3600,0,5950 ${args})
expect_lines(machine "machine: state Idle" "machine: state Spawn" "state 8 PlayDead"
             "state 9 Shatter" "YardMachine state 2" "machine: state Explode")
# Figures are out before the blast; the machine breaks in the update after the companion's
# blast, with him within the blast's reach (220) of it, and only then.
trace_check(machine hero "
/^spawner: YardMachine / && \$5 > 0 { out = 1 }
/^companion: .* Shatter / && !blast { blast = 1; bx = \$7; bz = \$9 }
/^machine: state Explode/ {
  if (!out) fail(\"the machine broke before any figure was out\")
  if (!blast) fail(\"the machine broke without the companion's blast\")
  if ((bx - 3600) ^ 2 + (bz - 5750) ^ 2 > 220 ^ 2) fail(\"the blast went off out of reach\")
  broke++
}
/^shatter: .* YardMachine state 2/ { if (!blast) fail(\"the machine broke first\") }
END { if (broke != 1) fail(\"the machine broke \" broke + 0 \" times\") }")
# Frame 140: seen from the east, a figure beside the hero, the companion and the machine
# behind. Frame 240: the machine gone, its cell glowing south of where it stood, two figures
# at the hero's side glowing.
compare(${OUT}/machine_f140.png e2e_w3b_yard_machine_f140.png)
compare(${OUT}/machine_f240.png e2e_w3b_yard_machine_f240.png)
