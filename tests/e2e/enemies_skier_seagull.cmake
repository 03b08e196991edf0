# The security bot skiers and the seagull of "w3a"'s south-west arena, with fixed steps, the
# "trace" switch and the gadgets without the development switch's invincibility. The skiers
# (tests/e2e/enemies_skier.txt, run twice): the hero walks into the driver's sphere, which wakes
# both (51 and 35); they run their loop with their trails and flames, the invention piece
# riding on the first, and the engine loop (378, at 0.8 of its 10000 Hz at their speeds) sounds
# from the wake on; the second barges him within 400 and his health falls; he runs into the
# first three times, it dies, the piece is collected for him (the kill count 1) and it switches
# off 4 s later. The seagull (tests/e2e/enemies_seagull.txt): it walks its ledge, pecks every
# 4 s and pecks the hero at once as it passes in front of him, and his health falls. The
# screenshots match their stored pictures.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

foreach(run 1 2)
  run_traced(skier${run} 420 "hero|skier|skierstart" --input ${INDIR}/enemies_skier.txt
             --audio-out ${OUT}/skier${run}.wav --screenshot 200:${OUT}/skier${run}_f200.png
             --screenshot 262:${OUT}/skier${run}_f262.png
             -- level=w3a pos=-3000,0,1450,3.14159 allweapons trace)
  keep_run(${run})
  if(NOT run_out MATCHES "level w3a: 119 descriptors, 211 props")
    message(FATAL_ERROR "level w3a did not load as it should:\n${run_out}")
  endif()
endforeach()
expect_same_runs()

# Both woken into Move (2); the second in Attack (1) and the hero hurt; three bumps of the first
# and then its death (3) with the piece collected and the count 1; its switching off 4 s after.
trace_check(skier1 hero "
/^skier: .* id 991 state 3 / && !death { death = t(\$2) }
/^skier: .* id 991 off/ { off = t(\$2) }
/^skier: .* id 99[12] state 2 / && !moving { moving = 1 }
/^skier: .* id 992 state 1 / { barged = 1 }
/^skierstart: bumps skier_1/ && !death { bumps++ }
/^skier: reward InventionPiece_1 collected, kills 1/ { piece = 1 }
/^hero: / && \$11 < 3 && !hurt { hurt = 1 }
END {
  if (!moving || !barged) fail(\"skiers: moving \" moving \" barged \" barged)
  if (!hurt) fail(\"the hero was not hurt\")
  if (bumps != 3 || !death || !piece) fail(\"bumps \" bumps \" death \" death \" piece \" piece)
  if (!near(off - death, 4.0, 0.05)) fail(\"off at \" off \" after death at \" death)
}")

# The engine loop from the wake (0.9 s, the clock 0.51 s into the WAV, and its 1 s fade-in).
expect_tone_between(${OUT}/skier1.wav 8000 1.3 2.5 "the engine loop")
expect_same_file(${OUT}/skier1.wav ${OUT}/skier2.wav sound)
foreach(f 200 262)
  expect_same_file(${OUT}/skier1_f${f}.png ${OUT}/skier2_f${f}.png "frame ${f}")
endforeach()
compare(${OUT}/skier1_f200.png e2e_enemies_skier_seagull_skier_f200.png)
compare(${OUT}/skier1_f262.png e2e_enemies_skier_seagull_hit_f262.png)

run_traced(seagull 330 "hero|seagull" --input ${INDIR}/enemies_seagull.txt
           --screenshot 60:${OUT}/seagull_f60.png -- level=w3a pos=-3000,0,3052 allweapons trace)
# Idle, then Move (2) and pecks (1): one as it passes in front of the hero, before the timer's
# 4 s are up, then one 4 s after it; the hero hurt by the first.
trace_check(seagull hero "
/^seagull: / && \$4 == 2 && !walk { walk = t(\$2) }
/^seagull: / && \$4 == 1 { pecks++; if (pecks == 1) first = t(\$2); if (pecks == 2) second = t(\$2) }
/^hero: / && \$11 < 3 && !hurt { hurt = t(\$2) }
END {
  if (!walk || pecks < 2) fail(\"walk \" walk \" pecks \" pecks)
  if (first - walk >= 4.0) fail(\"the first peck at \" first \", not at once in front\")
  if (!near(second - first, 4.0, 0.1)) fail(\"pecks at \" first \" and \" second)
  if (!hurt || hurt < first) fail(\"the hero hurt at \" hurt)
}")
compare(${OUT}/seagull_f60.png e2e_enemies_skier_seagull_seagull_f60.png)
