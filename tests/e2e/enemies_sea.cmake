# The sea creatures of "w5b", in two fixed-step runs with the "allweapons" and "trace" switches
# under scripted input (enemies_sea.txt), the hero steering his submarine west:
# - the first homing mine warns (state 2) as he comes within 400 and his pulse sets it off
#   (state 3) with no harm to him; its blast (293, 8700 Hz);
# - the second homing mine warns, chases and reaches the hull: his health falls (3 to 2);
# - the killer whale's ring runs its 1.5 s and claims the hull's contact while it lives: his
#   health falls (2 to 1); its sound (370, 10100 Hz); a shot half way through its life shows the
#   ring round the whale, seen from the submarine's camera above it;
# - turned round, the bobbing mine takes the rest of his health (it stays, Suspend, state 4):
#   the submarine explodes and restarts, and the restart's message arms the three mines again;
# - the two runs print the same lines and statistics.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

foreach(run 1 2)
  run_traced(sea${run} 470 "sub|mine|whale|pulse|hero" --input ${INDIR}/enemies_sea.txt
             --audio-out ${OUT}/sea${run}.wav --screenshot 240:${OUT}/sea${run}_ring.png
             -- level=w5b allweapons trace)
  if(NOT run_out MATCHES "level w5b: 67 descriptors, 97 props")
    message(FATAL_ERROR "sea${run}: level w5b did not load as it should:\n${run_out}")
  endif()
  keep_run(${run})
endforeach()
expect_same_runs()

# Mine lines "mine: t=T subtype N state S" ($4 N, $6 S); whale lines "whale: t=T state S ring P
# angry A" ($6 P); submarine lines as vehicles_submarine.cmake reads them ($6 dead, $10 health).
trace_check(sea1 hero "
/^sub: / { hp = \$10; dead = \$6 }
/^sub: / && \$10 != lastHp { hs = hs \" \" \$10; lastHp = \$10 }
/^mine: / && t(\$2) > 0.1 && \$4 == 0 && \$6 == 2 { warned++ }
/^mine: / && t(\$2) > 0.1 && \$4 == 0 && \$6 == 3 && !firstGone { firstGone = 1; shotHealth = hp }
/^mine: / && t(\$2) > 0.1 && \$4 == 0 && \$6 == 3 && firstGone && t(\$2) > 5 { second = t(\$2) }
/^sub: / && second && !secondHealth && t(\$2) == second { secondHealth = \$10 }
/^whale: / && \$6 > 0 && !ringAt { ringAt = t(\$2) }
/^whale: / && \$6 == -1.00 && ringAt && !ringEnd { ringEnd = t(\$2) }
/^sub: / && ringAt && !ringEnd && \$10 == 1 && !ringHit { ringHit = t(\$2) }
/^mine: / && \$4 == 1 && \$6 == 4 { suspended = t(\$2) }
/^sub: / && suspended && t(\$2) == suspended && \$10 == 0 { killed = 1 }
/^sub: / && \$6 == 1 { wasDead = 1 }
/^sub: / && wasDead && \$6 == 0 && !backAt { backAt = t(\$2) }
/^mine: / && wasDead && \$6 == 1 { rearmed++; armedAt = t(\$2) }
END {
  if (warned != 2) fail(\"the homing mines did not both warn: \" warned)
  if (shotHealth != 3) fail(\"the shot mine hurt the hero: health \" shotHealth)
  if (secondHealth != 2) fail(\"the second mine did not take health 3 to 2: \" secondHealth)
  if (!ringAt || !ringHit) fail(\"the whale's ring did not claim the hull while it lived: \" ringAt \" \" ringHit \" \" ringEnd)
  if (!killed) fail(\"the bobbing mine did not take the rest of his health\")
  if (hs != \" 3 2 1 0 3\") fail(\"health did not go 3, 2, 1, 0, 3:\" hs)
  if (rearmed != 3 || armedAt != backAt) fail(\"the restart did not arm the three mines again: \" rearmed \" at \" armedAt \" \" backAt)
}")
set(wav ${OUT}/sea1.wav)
expect_tone_between(${wav} 8700 4.4 4.9 "the shot mine's blast, 293")
expect_tone_between(${wav} 10100 7.1 7.5 "the whale's ring, 370")
compare(${OUT}/sea1_ring.png e2e_enemies_sea_ring.png)
