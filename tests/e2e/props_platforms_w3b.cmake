# The platforms' yard in "w3b", in fixed-step runs with the "trace" switch and the development
# switch (the hero cannot be hurt), each placed with `pos=` on the line from the level's camera
# start to its platform; the C-stick turns the camera round to that line first, so that the
# stick's up leads straight onto it:
# - the lift: it starts up as he steps on, carries him to the ledge's height, and once he has
#   walked off onto the ledge it goes back down to the floor and waits;
# - the floating platform on the pool: it sinks under him and, once he has jumped back onto the
#   edge, rises to where it floated and waits;
# - the conveyor, twice: its belt carries him, standing, south (+z); its loop (151, a 6750 Hz
#   tone) is in the WAV; the two runs print the same lines and statistics;
# - the jets platform: reaching its middle he enters the trigger sphere, it collapses (state 3)
#   and throws him off east (+x), and 10 s later it takes up its state before (0) again.
# Each screenshot matches its stored picture.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

# A traced run in w3b; the level must load whole.
macro(yard_run name frames input)
  run_traced(${name} ${frames} "hero|platform" --input ${INDIR}/${input} ${ARGN})
  if(NOT run_out MATCHES "level w3b: 186 descriptors, 294 props")
    message(FATAL_ERROR "${name}: level w3b did not load as it should:\n${run_out}")
  endif()
endmacro()

# Platform lines: "platform: t=T TYPE state S path I t=P wp W riders N at X Y Z" ($2 t=T, $3
# TYPE, $5 S, $12 N, $14 $15 $16 the place); hero lines: $7 $8 $9 his place.

# ---- the lift ----
yard_run(lift 386 props_w3b_lift.txt --screenshot 126:${OUT}/lift_f126.png
         --screenshot 276:${OUT}/lift_f276.png -- level=w3b pos=-1254,0,172 dev trace)
trace_check(lift hero "
/^platform: .* PropsLift / && t(\$2) > 0 {
  if (\$5 == 1 && \$12 == 1 && !up) up = t(\$2)
  if (\$5 == 0 && up) { down = t(\$2); downY = \$15; downRiders = \$12 }
}
/^hero: / && \$8 > 395 && !top { top = t(\$2) }
/^hero: / && top && \$8 > 395 { onLedge = \$7 }
END {
  if (!up) fail(\"the lift did not start under him\")
  if (!top) fail(\"he never reached the ledge's height\")
  if (onLedge > -1605) fail(\"he is not on the ledge: x \" onLedge)
  if (!down || down < top + 4) fail(\"the lift did not go back down after he left: \" down)
  if (!near(downY, -9, 2) || downRiders != 0) fail(\"the lift waits at \" downY \" with \" downRiders)
}")
compare(${OUT}/lift_f126.png e2e_w3b_lift_f126.png)
compare(${OUT}/lift_f276.png e2e_w3b_lift_f276.png)

# ---- the floating platform ----
yard_run(float 357 props_w3b_float.txt --screenshot 72:${OUT}/float_f72.png
         --screenshot 247:${OUT}/float_f247.png -- level=w3b pos=1121,0,377 dev trace)
trace_check(float hero "
/^platform: .* PropsFloat / && t(\$2) > 0 {
  if (\$5 == 4 && \$12 == 1 && !sink) sink = t(\$2)
  if (\$5 == 0 && sink) { back = t(\$2); backY = \$15 }
}
/^hero: / && (low == \"\" || \$8 < low) { low = \$8 }
END {
  if (!sink) fail(\"the platform did not sink under him\")
  if (low > -30) fail(\"he did not sink with it: lowest \" low)
  if (hz < 300) fail(\"he is not back on the edge: z \" hz)
  if (!back || !near(backY, -20, 1)) fail(\"the platform did not rise back: \" back \" at \" backY)
}")
compare(${OUT}/float_f72.png e2e_w3b_float_f72.png)
compare(${OUT}/float_f247.png e2e_w3b_float_f247.png)

# ---- the conveyor, twice ----
foreach(run 1 2)
  yard_run(conveyor${run} 150 props_w3b_conveyor.txt --audio-out ${OUT}/conveyor${run}.wav
           --screenshot 120:${OUT}/conveyor${run}_f120.png -- level=w3b pos=600,10,-350 dev trace)
  keep_run(${run})
endforeach()
expect_same_runs()
expect_same_file(${OUT}/conveyor1.wav ${OUT}/conveyor2.wav sound)
expect_same_file(${OUT}/conveyor1_f120.png ${OUT}/conveyor2_f120.png "frame 120")
trace_check(conveyor1 hero "
/^hero: / && \$5 != \"Idle\" { moved = \$5 }
/^hero: / && !z0 { z0 = \$9 }
END {
  if (moved) fail(\"he did not stand still: \" moved)
  if (!near(hx, 600, 1) || hz - z0 < 300) fail(\"the belt did not carry him south: \" z0 \" to \" hz)
}")
expect_bursts(${OUT}/conveyor1.wav 6750 1 times)
compare(${OUT}/conveyor1_f120.png e2e_w3b_conveyor_f120.png)

# ---- the jets platform ----
yard_run(jets 479 props_w3b_jets.txt --screenshot 84:${OUT}/jets_f84.png
         --screenshot 149:${OUT}/jets_f149.png -- level=w3b pos=1884,0,151 dev trace)
trace_check(jets hero "
/^platform: .* PropsJets / && t(\$2) > 0 {
  if (\$5 == 3 && \$12 == 1 && !fall) fall = t(\$2)
  if (\$5 == 0 && fall) back = t(\$2)
}
/^hero: / && fall && !x0 { x0 = \$7 }
END {
  if (!fall) fail(\"the platform did not collapse under him\")
  if (hx - x0 < 50) fail(\"he was not thrown east: \" x0 \" to \" hx)
  if (!back || back - fall < 10 || back - fall > 11.5) fail(\"back to its state at \" back \" after \" fall)
}")
compare(${OUT}/jets_f84.png e2e_w3b_jets_f84.png)
compare(${OUT}/jets_f149.png e2e_w3b_jets_f149.png)
