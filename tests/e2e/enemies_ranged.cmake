# The ranged enemies of "w3a"'s north-east arena, with fixed steps, the "trace" switch and the
# gadgets without the development switch's invincibility. The witch doctor (run twice alike,
# tests/e2e/enemies_ranged_witchdoctor.txt): it notices the hero standing on its yard 250 in front
# of it, blows a cloud of sleep dust at him, he falls asleep (state 17, hit by kind 8), and it runs
# off toward 700 away; the yard's north edge stops it, and it steps back onto the yard. Awake, the
# hero blows the gust gadget's wind into its second cloud, which is carried back into it: it is
# frozen in its ice block (picture, the ice's 77 as a 3150 Hz tone) and dies 5 s after the hit, the
# block breaking with 77 again. The cannibal: he throws at once after noticing the hero below his
# crate and the berry hurts him; the cannibal's position follows the crate along its loop. Again
# (enemies_ranged_cannibal.txt), a beam makes him flinch, and the gust's wind turns his next berry
# back, which kills him with its 74. The lava dragon: it breathes fire at the hero 420 away, the
# fire hurts him (kind 9), and it charges. Again (enemies_ranged_dragon.txt), the gust's wind knocks
# it into its attack flinch without costing a hit point, and one exploding shot kills it.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

foreach(run 1 2)
  run_traced(witchdoctor${run} 490 "hero|enemy" --input ${INDIR}/enemies_ranged_witchdoctor.txt
             --audio-out ${OUT}/witchdoctor${run}.wav --screenshot 420:${OUT}/witchdoctor${run}_f420.png
             -- level=w3a pos=2400,150,-2450,0 allweapons trace)
  keep_run(${run})
  if(NOT run_out MATCHES "level w3a: 119 descriptors, 211 props")
    message(FATAL_ERROR "level w3a did not load as it should:\n${run_out}")
  endif()
endforeach()
expect_same_runs()
expect_same_file(${OUT}/witchdoctor1.wav ${OUT}/witchdoctor2.wav sound)
expect_same_file(${OUT}/witchdoctor1_f420.png ${OUT}/witchdoctor2_f420.png "frame 420")

# The blow (sub-state 1; the enemy lines come once a second and at each change of super-state)
# and the hero asleep by the dust; then the run for range (2) while he sleeps,
# which never takes it farther than a step past the yard's north edge (z -3000), and it is on
# the yard's top (150) again before he wakes.
trace_check(witchdoctor1 hero "
/^enemy: .* WitchDoctor / && \$9 == 1 { blew = 1 }
/^hero: / && \$4 == 17 && \$0 ~ /hit kind 8/ { asleep = t(\$2) }
/^enemy: .* WitchDoctor / && asleep && \$9 == 2 { ran = 1 }
/^enemy: .* WitchDoctor / && asleep { if (\$15 < -3100) fail(\"off the yard at \" \$15); if (\$14 > 149) back = 1 }
/^hero: / && asleep && \$4 != 17 && !woke { woke = t(\$2) }
END {
  if (!blew || !asleep) fail(\"no blow, or the hero never slept\")
  if (!ran) fail(\"no run for range while he slept\")
  if (!back) fail(\"not back on the yard\")
  if (!woke) fail(\"he never woke\")
}")
# Awake, the second cloud blown back: the witch doctor hit by its own dust (kind 8) and frozen
# (sub-state 3, its line printed at the hit) while the hero stays awake; Death (6) 5 s after the
# hit, to within the frame in which the timer runs out.
trace_check(witchdoctor1 hero "
/^hero: / && \$4 == 17 && \$0 ~ /hit kind 8/ { slept++ }
/^hero: / && slept && \$4 != 17 && !woke { woke = t(\$2) }
/^enemy: .* WitchDoctor / && woke && \$9 == 3 && !frozen { frozen = t(\$2) }
/^enemy: hit kind 8 / && frozen { hit = 1 }
/^enemy: .* WitchDoctor / && frozen && \$7 == 6 && !dead { dead = t(\$2) }
END {
  if (!frozen || !hit) fail(\"the blown-back cloud did not freeze it\")
  if (slept != 1) fail(\"the hero slept \" slept \" times\")
  if (!dead || !near(dead - frozen, 5, 0.05)) fail(\"frozen at \" frozen \", dead at \" dead)
}")
# The ice's 77 at the freeze and again as the block breaks with the death.
expect_bursts(${OUT}/witchdoctor1.wav 3150 2 ice)
list(GET ice 0 ice_on)
list(GET ice 1 ice_off)
if(ice_on LESS 10.9 OR ice_on GREATER 11.4 OR ice_off LESS 15.9 OR ice_off GREATER 16.4)
  message(FATAL_ERROR "the ice's 3150 Hz bursts at ${ice}")
endif()
compare(${OUT}/witchdoctor1_f420.png e2e_enemies_ranged_witchdoctor_f420.png)

run_traced(cannibal 130 "hero|enemy|throwable" -- level=w3a pos=3700,0,-2300 allweapons trace)
# The throw (sub-state 3) as he notices the hero, his berry in flight, the hero hurt; the
# cannibal moved along the crate's loop (east from x 3600) and still on it (60 high).
trace_check(cannibal hero "
/^enemy: .* Cannibal / && \$7 == 4 && \$9 == 3 && !threw { threw = t(\$2) }
/^throwable: CannibalBerry state Throw/ { flew = 1 }
/^hero: / && \$11 < 3 { if (!threw) fail(\"hurt before the throw\"); hurt = 1 }
/^enemy: .* Cannibal / { x = \$13; y = \$14 }
END {
  if (!threw || !flew) fail(\"no throw\")
  if (!hurt) fail(\"the berry did not hurt the hero\")
  if (x < 3700 || y < 59) fail(\"not carried by the crate: \" x \" \" y)
}")

run_traced(cannibal_beam 110 "hero|enemy|throwable" --input ${INDIR}/enemies_ranged_cannibal.txt
           --audio-out ${OUT}/cannibal_beam.wav -- level=w3a pos=3700,0,-2300,3.1416 allweapons trace)
# The beam: the flinch (5) at 1 hit point and Attack (4) again; the wind turns his next berry
# back, it strikes him (his line) and he dies (6) with the hero unhurt, the strike's 74 sounding
# (a 2850 Hz tone).
trace_check(cannibal_beam hero "
/^enemy: .* Cannibal / { s = \$7 + 0; hp = \$11 + 0 }
/^enemy: .* Cannibal / && s == 5 && hp == 1 && !flinch { flinch = t(\$2) }
/^enemy: .* Cannibal / && flinch && s == 4 && !again { again = t(\$2) }
/^throwable: CannibalBerry state Throw/ && again { threw = 1 }
/^enemy: struck by its own berry, hp 0/ && threw { struck = 1 }
/^enemy: .* Cannibal / && struck && s == 6 { dead = 1 }
/^hero: / && \$11 < 3 { hurt = 1 }
END {
  if (!flinch || !again) fail(\"flinch \" flinch \" attack again \" again)
  if (!threw || !struck || !dead) fail(\"threw \" threw \" struck \" struck \" dead \" dead)
  if (hurt) fail(\"the berry hurt the hero\")
}")
expect_burst(${OUT}/cannibal_beam.wav 2850 2.7 3.4)

run_traced(dragon 185 "hero|enemy" -- level=w3a pos=3800,0,-3800 allweapons trace)
# The breath (sub-state 2), the fire's hit (kind 9) and the charge (3) after it.
trace_check(dragon hero "
/^enemy: .* LavaDragon / && \$9 == 2 { breathed = 1 }
/^hero: / && \$0 ~ /hit kind 9/ { if (!breathed) fail(\"burnt before the breath\"); burnt = 1 }
/^enemy: .* LavaDragon / && burnt && \$9 == 3 { charged = 1 }
END {
  if (!burnt) fail(\"the fire did not hurt the hero\")
  if (!charged) fail(\"no charge after the breath\")
}")

run_traced(dragon_gust 115 "hero|enemy" --input ${INDIR}/enemies_ranged_dragon.txt
           -- level=w3a pos=3800,0,-3800,0.785 allweapons trace)
# The wind's hit (kind 4) knocks it into its attack flinch (sub-state 0) at its 2 hit points;
# the exploding shot then kills it at once, from 2 to 0.
trace_check(dragon_gust hero "
/^enemy: .* LavaDragon / { s = \$7 + 0; u = \$9 + 0; hp = \$11 + 0 }
/^enemy: hit kind 4 reply 3/ && s == 4 { wind = 1 }
/^enemy: .* LavaDragon / && wind && s == 4 && u == 0 && hp == 2 { knocked = 1 }
/^enemy: .* LavaDragon / && knocked && s == 4 && u != 0 && hp == 2 { before = 1 }
/^enemy: .* LavaDragon / && before && s == 6 && hp == 0 && !dead { dead = 1 }
/^enemy: .* LavaDragon / && knocked && s == 5 { fail(\"it flinched from a hit\") }
END {
  if (!knocked) fail(\"the wind did not knock it into its attack flinch\")
  if (!dead) fail(\"the exploding shot did not kill it at once\")
}")
