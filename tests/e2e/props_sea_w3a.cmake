# The laser gate in "w3a"'s north-west arena, twice in fixed-step runs with the "allweapons" and
# "trace" switches under scripted input (props_sea_w3a.txt): the hero walks north into its
# lasers, which stop him at the gate's line and hurt him there (his health falls, not before);
# a shot shows the lasers drawn from the gate to its post (the top one, 415 high, is above the
# following camera's view) and their sparks at a post; the gate's hum (460, 8650 Hz) starts
# as he comes near. The two runs print the same lines and write the same sound.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

foreach(run 1 2)
  run_traced(gate${run} 150 "hero" --input ${INDIR}/props_sea_w3a.txt
             --audio-out ${OUT}/gate${run}.wav --screenshot 52:${OUT}/gate${run}_lasers.png
             -- level=w3a pos=-3000,0,-2400 allweapons trace)
  if(NOT run_out MATCHES "level w3a: 119 descriptors, 211 props")
    message(FATAL_ERROR "gate${run}: level w3a did not load as it should:\n${run_out}")
  endif()
  keep_run(${run})
endforeach()
expect_same_runs()

# The hero stops at the gate's line (z -3000) and is hurt there, not before.
trace_check(gate1 hero "
/^hero: / && \$11 < 3 && !hurt { hurt = t(\$2); hurtZ = \$9 }
/^hero: / && \$9 < -3000 + 0 { through = \$0 }
END {
  if (!hurt) fail(\"the laser gate never hurt the hero\")
  if (hurtZ > -2900) fail(\"the hero was hurt short of the gate: z \" hurtZ)
  if (through) fail(\"the hero walked through the gate: \" through)
}")
expect_tone_between(${OUT}/gate1.wav 8650 1.0 1.6 "the laser gate's hum, 460")
expect_same_file(${OUT}/gate1.wav ${OUT}/gate2.wav sound)
compare(${OUT}/gate1_lasers.png e2e_props_sea_w3a_lasers.png)
