# The hero's submarine in "w5b", in two fixed-step runs with the "trace" switch under scripted
# input (vehicles_submarine.txt):
# - the submarine takes the hero aboard on its first update (Driving, state 1); its marker lies
#   red on the target ahead (picture "marker");
# - a pulse at the target, a thrust north, a turn and two pulses at the far wall, each ending in
#   a ring ("pulse: ring at X Y Z") with its sound (picture "pulse");
# - on east, the still mine goes off at the hull (health 3 to 2, its blast);
# - in the icebergs' gap they pinch the hull: health 0, the explosion (picture "explosion"),
#   a life gone, and 3 s later the restart at the restart prop's place with health 3;
# - reversing against the wall behind the restart place, the hull fades (picture "fade");
#   moved off it, the nose is pulled up to its 75 degree limit (picture "pitch");
# - the WAV holds the engine, the shots, the rings, the mine's blast and the explosion, and the
#   pulses' hits on the target and the wall (66, 5650 Hz); the two runs print the same lines and
#   statistics and write the same sound.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

set(shots marker:60 pulse:150 explosion:318 fade:460 pitch:545)
foreach(run 1 2)
  set(shot_args)
  foreach(shot ${shots})
    string(REPLACE ":" ";" parts ${shot})
    list(GET parts 0 name)
    list(GET parts 1 frame)
    list(APPEND shot_args --screenshot ${frame}:${OUT}/sub${run}_${name}.png)
  endforeach()
  run_traced(sub${run} 550 "sub|pulse|hero" --input ${INDIR}/vehicles_submarine.txt
             --audio-out ${OUT}/sub${run}.wav ${shot_args} -- level=w5b trace)
  if(NOT run_out MATCHES "level w5b: 67 descriptors, 97 props")
    message(FATAL_ERROR "sub${run}: level w5b did not load as it should:\n${run_out}")
  endif()
  keep_run(${run})
endforeach()
expect_same_runs()
expect_same_file(${OUT}/sub1.wav ${OUT}/sub2.wav sound)

# Submarine lines: "sub: t=T state S dead D timer T health H" ($4 S, $6 D, $10 H); ring lines
# "pulse: ring at X Y Z" ($6 Z); hero lines as common.cmake reads them.
trace_check(sub1 hero "
/^sub: / && !first { first = 1; if (t(\$2) > 0.05 || \$4 != 1) fail(\"not aboard and driving at once: \" \$0) }
/^sub: / && \$4 != 1 { fail(\"the submarine left Driving: \" \$0) }
/^sub: / && \$10 != hp { hs = hs \" \" \$10; hp = \$10 }
/^sub: / && \$6 == 1 && !deadAt { deadAt = t(\$2) }
/^sub: / && \$6 == 0 && deadAt && !backAt { backAt = t(\$2); backHealth = \$10 }
/^pulse: ring at / && near(\$6, -1800, 20) { target++ }
/^pulse: ring at / && near(\$6, -3000, 5) { wall++ }
/^hero: / && \$5 != \"Driving\" { fail(\"the hero is not aboard: \" \$0) }
/^hero: / && backAt && t(\$2) >= backAt && !placed {
  placed = 1
  if (!near(\$7, 600, 5) || !near(\$8, -620, 5) || !near(\$9, 0, 10)) fail(\"not restarted at the restart place: \" \$0)
}
/^hero: / && placed && \$9 > 700 { wallBehind = 1 }
/^hero: / { lives = \$13 }
END {
  if (hs != \" 3 2 0 3\") fail(\"health did not go 3, 2 (the bite), 0 (the pinch), 3 (the restart):\" hs)
  if (!deadAt || !near(backAt - deadAt, 3, 0.05)) fail(\"no restart 3 s after the explosion: \" deadAt \" \" backAt)
  if (backHealth != 3) fail(\"the restart did not give back health 3: \" backHealth)
  if (lives != 4) fail(\"the explosion did not cost one life of five: \" lives)
  if (target != 1 || wall != 2) fail(\"rings: \" target \" at the target, \" wall \" at the wall\")
  if (!placed || !wallBehind) fail(\"the restart or the wall behind it was not reached\")
}")
# The tones, each at the time of its event (the WAV's time runs some 0.45 s ahead of the
# level's). The placeholder tones lie 100 Hz apart and the engine's rises with the speed, so a
# loud onset or the engine's sweep also shows in its neighbours' bursts: each tone is checked
# where its own event is, not counted over the run.
set(wav ${OUT}/sub1.wav)
expect_tone_between(${wav} 9200 0.3 0.7 "the engine, 290")
expect_tone_between(${wav} 8500 1.3 1.7 "the shot at the target, 291")
expect_tone_between(${wav} 8500 4.1 4.5 "the first shot at the wall, 291")
expect_tone_between(${wav} 8500 4.6 5.0 "the second shot at the wall, 291")
expect_tone_between(${wav} 8800 1.4 1.8 "the ring at the target, 445")
expect_tone_between(${wav} 8800 4.3 4.7 "the first ring at the wall, 445")
expect_tone_between(${wav} 8800 4.8 5.2 "the second ring at the wall, 445")
expect_tone_between(${wav} 5650 1.4 1.8 "the pulse's hit on the target, 66")
expect_tone_between(${wav} 5650 4.3 4.7 "the first pulse's hit on the wall, 66")
expect_tone_between(${wav} 5650 4.8 5.2 "the second pulse's hit on the wall, 66")
# The still mine hurts the hero itself as it goes off: the hull, finding him in his blink
# after the hit, neither flashes nor sounds its own bite.
expect_tone_between(${wav} 8700 7.2 7.6 "the still mine going off at the hull, 293")
expect_tone_between(${wav} 8600 10.3 10.7 "the pinch, 292")
expect_tone_between(${wav} 8700 10.3 10.7 "the explosion, 293")
compare(${OUT}/sub1_marker.png e2e_vehicles_submarine_marker.png)
compare(${OUT}/sub1_pulse.png e2e_vehicles_submarine_pulse.png)
compare(${OUT}/sub1_explosion.png e2e_vehicles_submarine_explosion.png)
compare(${OUT}/sub1_fade.png e2e_vehicles_submarine_fade.png)
compare(${OUT}/sub1_pitch.png e2e_vehicles_submarine_pitch.png)
