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
# The cuttlefish of "w5b" in a run of its own under scripted input (enemies_sea_cuttle.txt), the
# submarine driven south-west to some 2,700 from its loop and waiting there:
# - the cuttlefish notices the submarine (state 2), comes up above it (state 4, the squirt only
#   from above the hull) and squirts its ink, then swims off (state 1); the ink
#   reaches the hull (the submarine's reply 3); a shot shows the ink's trail on its way, a second
#   the screen darkened by it.
# The standing figures and the water cannon in "w3a"'s west arena, each once under scripted input
# (enemies_sea_{cannibal,pirate,cannon}.txt) with the same switches:
# - two quick beams at the standing cannibal answer with one hit sound (411, 6850 Hz, 0.4 s), a
#   third once it has ended with a second; a beam at the standing pirate with his (471,
#   10200 Hz), neither with the other's; a shot shows the pirate in his own figure;
# - the water cannon notices the hero walking into its alert range (state 1), turns after him and
#   sprays: its stream knocks him back (kind 10 in his trace, pushed away from it) and his health
#   falls; a shot shows the stream flowing from the cannon to him.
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

run_traced(cuttle 370 "sub|cuttle|hero" --input ${INDIR}/enemies_sea_cuttle.txt
           --screenshot 335:${OUT}/cuttle_trail.png
           --screenshot 365:${OUT}/cuttle_inked.png -- level=w5b allweapons trace)
# Cuttlefish lines "cuttle: t=T state S hp H" ($3 "state", $4 S), "cuttle: t=T squirts from D
# above the sub" ($5 D) and "cuttle: t=T ink hit reply R" ($6 R).
trace_check(cuttle cuttle "
/^cuttle: / && \$3 == \"state\" && \$4 == 2 && !alert { alert = t(\$2) }
/^cuttle: / && \$3 == \"state\" && \$4 == 4 && alert && !rose { rose = t(\$2) }
/^cuttle: .* squirts from / && rose && !squirt { squirt = t(\$2); above = \$5 }
/^cuttle: / && \$3 == \"state\" && \$4 == 1 && squirt && !off { off = t(\$2) }
/^cuttle: .* ink hit reply / && squirt && !hit { hit = t(\$2); reply = \$6 }
/^sub: / && \$6 != 0 { fail(\"the submarine was lost: \" \$0) }
END {
  if (!alert || !rose) fail(\"the cuttlefish did not come up to attack: \" alert \" \" rose)
  if (!squirt || !(above > 0)) fail(\"the cuttlefish did not squirt from above the hull: \" squirt \" \" above)
  if (!off) fail(\"the cuttlefish did not swim off after its squirt\")
  if (!hit || reply != 3) fail(\"the ink did not reach the hull: \" hit \" reply \" reply)
}")
compare(${OUT}/cuttle_trail.png e2e_enemies_sea_cuttle_trail.png)
compare(${OUT}/cuttle_inked.png e2e_enemies_sea_cuttle_inked.png)

run_traced(cannibal 100 "hero|figure" --input ${INDIR}/enemies_sea_cannibal.txt
           --audio-out ${OUT}/cannibal.wav -- level=w3a pos=-3000,0,0 allweapons trace)
if(NOT run_out MATCHES "level w3a: 119 descriptors, 211 props")
  message(FATAL_ERROR "cannibal: level w3a did not load as it should:\n${run_out}")
endif()
# Figure lines "figure: t=T TYPE hit sound S" ($3 TYPE, $6 S: 1 when the hit started the sound).
# All three beams strike him: the first starts his answer, the second, while it sounds, none, the
# third, after it ended, a second answer.
trace_check(cannibal hero "
/^figure: / { hits = hits \" \" \$3 \" \" \$6 }
END { if (hits != \" ArenaCannibal 1 ArenaCannibal 0 ArenaCannibal 1\") fail(\"the hits:\" hits) }")
# In the WAV (the beams leave at 1.0, 1.27 and 2.2 s): the two answers.
expect_bursts(${OUT}/cannibal.wav 6850 2 answers)
list(GET answers 0 first)
list(GET answers 1 second)
if(first LESS 0.9 OR first GREATER 1.3 OR second LESS 2.1 OR second GREATER 2.5)
  message(FATAL_ERROR "cannibal.wav: the answers at ${answers} s, not at 0.9..1.3 and 2.1..2.5 s")
endif()
expect_bursts(${OUT}/cannibal.wav 10200 0 none)
run_traced(pirate 60 "hero|figure" --input ${INDIR}/enemies_sea_pirate.txt
           --audio-out ${OUT}/pirate.wav --screenshot 25:${OUT}/pirate.png
           -- level=w3a pos=-3000,0,0,4.7124 allweapons trace)
trace_check(pirate hero "
/^figure: / { hits = hits \" \" \$3 \" \" \$6 }
END { if (hits != \" ArenaPirate 1\") fail(\"the hits:\" hits) }")
expect_burst(${OUT}/pirate.wav 10200 0.9 1.3)
expect_bursts(${OUT}/pirate.wav 6850 0 none)
# The pirate in his own figure, idling, before the beam.
compare(${OUT}/pirate.png e2e_enemies_sea_pirate.png)

run_traced(cannon 150 "hero|watercannon" --input ${INDIR}/enemies_sea_cannon.txt
           --screenshot 100:${OUT}/cannon_stream.png -- level=w3a pos=-2600,0,-200 allweapons trace)
# Water-cannon lines "watercannon: t=T state S yaw Y" ($4 S); the hit's hero line ends
# "hit kind 10", and the next line finds him pushed back south.
trace_check(cannon hero "
/^watercannon: / && \$4 == 1 && !alert { alert = t(\$2) }
/^hero: .*hit kind 10/ && !hit { hit = t(\$2); hitZ = \$9; hitHp = \$11 }
/^hero: / && hit && t(\$2) > hit && !after { after = \$9 }
END {
  if (!alert) fail(\"the water cannon never noticed the hero\")
  if (!hit || hit < alert) fail(\"the stream never knocked the hero back after the alert: \" alert \" \" hit)
  if (hitHp != 2) fail(\"his health did not fall to 2 at the hit: \" hitHp)
  if (!(after > hitZ + 20)) fail(\"the stream did not push him away from the cannon: \" hitZ \" \" after)
}")
compare(${OUT}/cannon_stream.png e2e_enemies_sea_stream.png)
