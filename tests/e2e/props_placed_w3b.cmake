# The placed-effects yard in "w3b" (north-west), in fixed-step runs with the "trace" and
# development switches and cutscenes off, the hero placed with `pos=` at its south end, twice
# alike (the same lines, statistics and WAV):
# - standing, then walking north: the burning basket and the spawned fire, the sparks flying
#   across the lane and the lantern's glow in the water spray; the WAV holds the basket's
#   crackle (181, 5450 Hz) and the sparks' hiss (2950 Hz);
# - the companion's light comes on at the first trigger (`light: YardCompanionLight lit 1`);
#   the warm light goes off at the next (`lit 0`) and fades, and comes on again before the
#   curtain (`lit 1`);
# - he pushes through the curtain and the doorway behind it into the hint area; 20 s later
#   line 78 is spoken, 20 s after that line 79 (`hint: YardHint line L`; the voice lines'
#   3500 Hz in the WAV);
# - two shots at the static black ninja are both reflected (`reply 1`), the second while the
#   first's sound still plays: one sound (410, 7050 Hz, one burst);
# - walking east past the drum switches it off for good: its play-once flag is played
#   (`playonce: YardDrum flag F off for good, played 1`), and the Activate that the same trigger
#   sends when he leaves it is ignored, the drum staying hidden (`message 51 ignored, shown 0`);
#   in the route override the companion heads for the point along the ledge nearest the hero
#   (`override: YardOverride enter wp W`) and follows him again once he leaves (`leave`).
# Each screenshot matches its stored picture.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

set(shots 25 45 70 88 92 225 1380)
foreach(run 1 2)
  set(args)
  foreach(f ${shots})
    list(APPEND args --screenshot ${f}:${OUT}/yard${run}_f${f}.png)
  endforeach()
  run_traced(yard${run} 1480 "hero|companion|light|hint|ninja|override|playonce" --input
             ${INDIR}/props_w3b_placed.txt --audio-out ${OUT}/yard${run}.wav ${args}
             -- level=w3b pos=-4200,0,-3000 dev cutscene- trace)
  if(NOT run_out MATCHES "level w3b: 186 descriptors, 294 props")
    string(REGEX MATCH "level w3b: [^\n]*" loaded "${run_out}")
    message(FATAL_ERROR "yard${run}: level w3b did not load as it should: ${loaded}")
  endif()
  keep_run(${run})
endforeach()
expect_same_runs()
expect_same_file(${OUT}/yard1.wav ${OUT}/yard2.wav sound)

# Companion lines: "companion: t=T state N NAME at X Y Z" ($7 $9 the place). The override's
# points along the ledge's foot lie on x -3520 at z -4340, -4500 and -4660: while the hero
# stands in the box, the companion's last place is the point nearest the hero's.
trace_check(yard1 hero "
/^light: YardCompanionLight lit 1/ { companion = 1 }
/^light: YardLight lit 0/ && !off { off = NR }
/^light: YardLight lit 1/ && off { on = NR }
/^hero: / && \$9 < -4150 && !through { through = 1 }
/^hint: YardHint line / { hint = hint \" \" \$4 }
/^ninja: YardNinja hit / { hits++; if (\$7 != 1) fail(\"a shot was not reflected: \" \$0); sounds += \$9 }
/^playonce: YardDrum flag [0-9]+ off for good, played 1/ { gone++ }
/^playonce: YardDrum / && \$7 == 51 && gone { if (\$10 != 0) fail(\"the played drum came back: \" \$0); kept++ }
/^override: YardOverride enter/ { enter = 1 }
/^override: YardOverride leave/ && enter { leave = 1 }
/^companion: / && enter && !leave { cx = \$7; cz = \$9 }
/^hero: / && enter && !leave { hin = \$9 }
END {
  if (!companion) fail(\"the companion's light did not come on\")
  if (!off || !on) fail(\"the warm light did not go off and on again\")
  if (!through) fail(\"the hero did not come through the curtain\")
  if (hint != \" 78 79\") fail(\"hint lines:\" hint)
  if (hits != 2 || sounds != 1) fail(\"ninja: \" hits \" hits, \" sounds \" sounds\")
  if (gone != 1) fail(\"the drum went for good \" gone \" times, not once\")
  if (!kept) fail(\"no Activate reached the played drum after he passed it\")
  if (!enter || !leave) fail(\"the route override: enter \" enter \", leave \" leave)
  wz = hin > -4420 ? -4340 : hin > -4580 ? -4500 : -4660
  if (!near(cx, -3520, 60) || !near(cz, wz, 60))
    fail(\"the companion is at \" cx \" \" cz \", not at the point nearest the hero (z \" hin \")\")
}")
# Once the hero has left the box the companion comes back to him, away from the ledge's foot.
trace_check(yard1 companion "
/^override: YardOverride leave/ { leave = 1 }
/^companion: / && leave { cx = \$7 }
END { if (!leave || cx > -3700) fail(\"the companion stayed at the ledge: \" cx) }")

bursts(${OUT}/yard1.wav 5450 fire)
bursts(${OUT}/yard1.wav 2950 sparks)
if(NOT fire OR NOT sparks)
  message(FATAL_ERROR "yard1.wav: the basket (${fire}) or the sparks (${sparks}) are not heard")
endif()
expect_bursts(${OUT}/yard1.wav 7050 1 ninja)
bursts(${OUT}/yard1.wav 3500 voice)
set(late 0)
foreach(t ${voice})
  if(t GREATER 20)
    math(EXPR late "${late} + 1")
  endif()
endforeach()
if(late LESS 2)
  message(FATAL_ERROR "yard1.wav: the hint lines are not heard (3500 Hz at ${voice})")
endif()

foreach(f ${shots})
  expect_same_file(${OUT}/yard1_f${f}.png ${OUT}/yard2_f${f}.png "frame ${f}")
endforeach()
compare(${OUT}/yard1_f25.png e2e_w3b_placed_effects_f25.png)
compare(${OUT}/yard1_f45.png e2e_w3b_placed_light_on_f45.png)
compare(${OUT}/yard1_f70.png e2e_w3b_placed_light_fading_f70.png)
compare(${OUT}/yard1_f88.png e2e_w3b_placed_curtain_f88.png)
compare(${OUT}/yard1_f92.png e2e_w3b_placed_curtain_f92.png)
compare(${OUT}/yard1_f225.png e2e_w3b_placed_ninja_f225.png)
compare(${OUT}/yard1_f1380.png e2e_w3b_placed_override_f1380.png)
