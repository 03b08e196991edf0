# The melee enemies of "w3a"'s north arena, with fixed steps, the "trace" switch and the gadgets
# without the development switch's invincibility, so that hits on the hero count. The hatted ninja
# (tests/e2e/enemies_melee_ninja.txt) notices the hero, runs in and swings, and his health falls;
# three light-gun beams bounce off the hat (reply 1) and the magnetic ray's spiral shot kills him
# (Death). The hatless ninja (enemies_melee_broom.txt) throws his broom, which hits the hero and
# comes back to his hand (pictures in flight and back), and one beam kills him. The sunglassed
# bully on his raised yard (enemies_melee_bully.txt) throws his ball at the hero, who stands
# outside the bully's region, and it hurts him; the gust's wind turns the next ball back and it
# kills the bully (195); his sunglasses turn back the beams of a hero on his yard
# (enemies_melee_bullybeam.txt), and a hero under the yard's edge makes him stand down. The plain
# bully throws his ball at a hero on the pillar north of him, higher than he climbs. The black
# ninja lying in wait in his bush (enemies_melee_bush.txt, twice alike) sounds his alert (136, a
# 7900 Hz tone), jumps out of it along his path (pictures), charges and swings, hurting the hero,
# and one beam in Attack kills him. The one who appears in smoke (enemies_melee_smoke.txt) does
# so for a hero beyond the wall, with his alert, holds for 15 s while the hero stands beyond 1000,
# then vanishes in smoke (picture) and lies in wait again.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

run_traced(ninja 100 "hero|enemy" --input ${INDIR}/enemies_melee_ninja.txt
           --screenshot 62:${OUT}/ninja_f62.png -- level=w3a pos=-1000,0,-2800,3.14159 allweapons trace)
if(NOT out MATCHES "level w3a: 119 descriptors, 211 props")
  message(FATAL_ERROR "level w3a did not load as it should:\n${out}")
endif()
# Attack (4), the hero hurt, three beams turned back, the spiral shot's hit answered 3, Death (6).
trace_check(ninja hero "
/^enemy: .* id 910 / { s = \$7 + 0; if (s == 4 && !attack) attack = t(\$2); if (s == 6 && !death) death = t(\$2) }
/^enemy: hit kind 0 reply 1/ { bounced++ }
/^enemy: hit kind 2 reply 3/ { spiral = 1 }
/^hero: / && \$11 < 3 && !hurt { hurt = t(\$2) }
END {
  if (!attack || !hurt || hurt < attack) fail(\"attack \" attack \" hurt \" hurt)
  if (bounced < 3) fail(\"beams turned back: \" bounced)
  if (!spiral || !death) fail(\"spiral \" spiral \" death \" death)
}")
compare(${OUT}/ninja_f62.png e2e_enemies_melee_ninja_f62.png)

run_traced(broom 245 "hero|enemy|throwable" --input ${INDIR}/enemies_melee_broom.txt
           --screenshot 72:${OUT}/broom_f72.png --screenshot 212:${OUT}/broom_f212.png
           -- level=w3a pos=-1000,0,-3600 allweapons trace)
# The broom thrown (Throw), the hero hurt while it flies, back in the hand (Idle), one beam and
# Death.
trace_check(broom hero "
/^throwable: NinjaBroom state Throw/ && !thrown { thrown = NR }
/^throwable: NinjaBroom state Idle/ && thrown && !back { back = NR }
/^hero: / && \$11 < 3 && !hurt { hurt = NR }
/^enemy: .* id 911 / && \$7 == 6 { death = 1 }
/^enemy: hit kind 0 reply 3/ { beam = 1 }
END {
  if (!thrown || !back || !hurt || hurt < thrown) fail(\"thrown \" thrown \" back \" back \" hurt \" hurt)
  if (!beam || !death) fail(\"beam \" beam \" death \" death)
}")
compare(${OUT}/broom_f72.png e2e_enemies_melee_broom_f72.png)
compare(${OUT}/broom_f212.png e2e_enemies_melee_broom_f212.png)

run_traced(bully 200 "hero|enemy|throwable" --input ${INDIR}/enemies_melee_bully.txt
           -- level=w3a pos=1000,0,-3550 allweapons trace)
# Attack (4) and the throw (sub 3, the ball in flight), the hero hurt; the next ball turned back
# strikes the bully (his line) and he dies (6).
trace_check(bully hero "
/^enemy: .* id 913 / { s = \$7 + 0; if (s == 4 && \$9 == 3) threw = 1; if (s == 6) death = 1 }
/^throwable: BullyBall state Throw/ { throws++ }
/^hero: / && \$11 < 3 && !hurt { hurt = 1 }
/^enemy: struck by its own ball, hp 0/ { struck = 1 }
END {
  if (!threw || throws < 2 || !hurt) fail(\"threw \" threw \" throws \" throws \" hurt \" hurt)
  if (!struck || !death) fail(\"struck \" struck \" death \" death)
}")

# The sunglassed bully's answers from his yard: three beams fired by a hero on the yard, level
# with him, bounce off the sunglasses (reply 1) and he lives on; a hero tucked under the yard's
# south edge (outside the region, the line to him blocked by the edge) is never thrown at: the
# bully stands down (3), walks home and sees him again.
run_traced(bullybeam 75 "hero|enemy" --input ${INDIR}/enemies_melee_bullybeam.txt
           -- level=w3a pos=1000,60,-3720 allweapons trace)
trace_check(bullybeam hero "
/^enemy: hit kind 0 reply 1/ { bounced++ }
/^enemy: hit kind/ && !/reply 1/ { other++ }
/^enemy: .* id 913 / && \$7 == 6 { death = 1 }
END { if (bounced < 3 || other || death) fail(\"bounced \" bounced \" other \" other \" death \" death) }")
run_traced(standdown 60 "hero|enemy|throwable" -- level=w3a pos=1000,0,-3665 allweapons trace)
trace_check(standdown hero "
/^enemy: .* id 913 / { s = \$7 + 0; if (s == 2 && !alert) alert = NR; if (s == 3 && !down) down = NR }
/^throwable: BullyBall state Throw/ { thrown = 1 }
/^hero: / && \$11 < 3 { hurt = 1 }
END {
  if (!alert || !down || down < alert) fail(\"alert \" alert \" stand-down \" down)
  if (thrown || hurt) fail(\"thrown \" thrown \" hurt \" hurt)
  if (hz > -3640 || hz < -3700) fail(\"hero not under the edge: \" hz)
}")

# The plain bully and a hero standing on the pillar north of him, 160 high, higher than the
# bully climbs: the walking test fails at its sheer side, so the bully, come up to its foot,
# throws his ball (Attack, sub 3) and it hurts the hero up there; he never swings (sub 2).
run_traced(pillar 110 "hero|enemy|throwable" -- level=w3a pos=1000,160,-2680 allweapons trace)
trace_check(pillar hero "
/^enemy: .* id 912 / && \$7 == 4 && \$9 == 3 && !threw { threw = t(\$2) }
/^enemy: .* id 912 / && \$7 == 4 && \$9 == 2 { swung = 1 }
/^throwable: BullyBall state Throw/ { throws++ }
/^hero: / && \$11 < 3 && !hurt { hurt = t(\$2); hurtY = \$8 }
END {
  if (!threw || !throws || !hurt || hurt < threw) fail(\"threw \" threw \" throws \" throws \" hurt \" hurt)
  if (swung) fail(\"the bully swung at the hero on the pillar\")
  if (hurtY < 150) fail(\"the hero was not on the pillar: \" hurtY)
}")

foreach(run 1 2)
  run_traced(bush${run} 130 "hero|enemy" --input ${INDIR}/enemies_melee_bush.txt
             --audio-out ${OUT}/bush${run}.wav --screenshot 66:${OUT}/bush${run}_f66.png
             --screenshot 75:${OUT}/bush${run}_f75.png
             -- level=w3a pos=0,0,-3450 allweapons trace)
  keep_run(${run})
endforeach()
expect_same_runs()
# Idle, Alert (2), Attack (4) with the jump out of hiding (sub 1), the hero hurt, one beam and
# Death (6).
trace_check(bush1 hero "
/^enemy: .* id 914 / {
  s = \$7 + 0
  if (s == 2 && !alert) alert = t(\$2)
  if (s == 4 && \$9 == 1) jumped = 1
  if (s == 6 && !death) death = t(\$2)
}
/^enemy: hit kind 0 reply 3/ { beam = 1 }
/^hero: / && \$11 < 3 && !hurt { hurt = t(\$2) }
END {
  if (!alert || !jumped) fail(\"alert \" alert \" jumped \" jumped)
  if (!hurt || !beam || !death) fail(\"hurt \" hurt \" beam \" beam \" death \" death)
}")
expect_tone_between(${OUT}/bush1.wav 7900 0.9 1.4 "the alert")
expect_same_file(${OUT}/bush1.wav ${OUT}/bush2.wav sound)
expect_same_file(${OUT}/bush1_f66.png ${OUT}/bush2_f66.png "frame 66")
expect_same_file(${OUT}/bush1_f75.png ${OUT}/bush2_f75.png "frame 75")
# Rising out of his bush, then above it.
compare(${OUT}/bush1_f66.png e2e_enemies_melee_bush_f66.png)
compare(${OUT}/bush1_f75.png e2e_enemies_melee_bush_f75.png)

run_traced(smoke 585 "hero|enemy" --input ${INDIR}/enemies_melee_smoke.txt
           --audio-out ${OUT}/smoke.wav --screenshot 67:${OUT}/smoke_f67.png
           --screenshot 539:${OUT}/smoke_f539.png -- level=w3a pos=700,0,-1100 allweapons trace)
# Alert, Attack appearing in smoke (sub 2), then HoldPosition (4) for 15 s with the hero beyond
# 1000 of him, the despawn (5) and Idle (0) again.
trace_check(smoke hero "
/^enemy: .* id 915 / {
  s = \$7 + 0; u = \$9 + 0
  if (s == 2 && !alert) alert = t(\$2)
  if (s == 4 && u == 2) appeared = 1
  if (s == 4 && u == 4 && !hold) hold = t(\$2)
  if (hold && s == 0 && !idle) idle = t(\$2)
}
END {
  if (!alert || !appeared || !hold) fail(\"alert \" alert \" appeared \" appeared \" hold \" hold)
  if (!idle || idle - hold < 14.5 || idle - hold > 16.5) fail(\"hold \" hold \" idle \" idle)
  if ((hx - 700) * (hx - 700) + (hz + 1800) * (hz + 1800) < 1000000) fail(\"hero at \" hx \" \" hz)
}")
expect_tone_between(${OUT}/smoke.wav 7900 0.9 1.4 "the alert")
compare(${OUT}/smoke_f67.png e2e_enemies_melee_smoke_f67.png)
compare(${OUT}/smoke_f539.png e2e_enemies_melee_smoke_f539.png)
