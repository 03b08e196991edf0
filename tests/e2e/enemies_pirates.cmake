# The pirates of "w3a"'s south-east arena, each run twice (the crash once) with fixed steps, the
# "trace" switch and the gadgets without the development switch's invincibility
# (tests/e2e/enemies_pirates_*.txt). The cannon: its gunner fires volleys of water cannonballs that
# hurt the hero; when he walks within 400 the gunner turns the barrel to rest, climbs down and
# appears as a pirate at his node behind the cannon. The parrot: its pirate launches it, it swoops
# at the hero and pecks him; the magnetic ray's shot brings it down, and it fades and switches off.
# The water-cannon pirate: his jet's head hits the hero (kind 10 in the hero's trace), beams never
# hurt him, and he backs away from a hero within 400. The volley: the barrel turns from rest to the
# hero inside the firing arc and the balls reach him. The parry: the gunner steps back from a beam
# on his fish, then charges. The crash: the pirate without a parrot charges at the hero, who steps
# behind a wall, and runs into it. The screenshots match their stored pictures.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

foreach(run 1 2)
  run_traced(cannon${run} 420 "hero|enemy|cannon|parrot|ball" --input
             ${INDIR}/enemies_pirates_cannon.txt --screenshot 150:${OUT}/cannon${run}_f150.png
             --screenshot 290:${OUT}/cannon${run}_f290.png
             -- level=w3a pos=3000,0,3500 allweapons trace)
  keep_run(${run})
  if(NOT run_out MATCHES "level w3a: 119 descriptors, 211 props")
    message(FATAL_ERROR "level w3a did not load as it should:\n${run_out}")
  endif()
endforeach()
expect_same_runs()

# Firing (state 2) before the hero comes close, then leaving, then the empty cannon (Idle,
# manned 0); balls launched; the hero hurt; the gunner (Pirate01) appearing after the climb
# down at the node 90 behind the cannon (z 4290), in Attack. The hero walking on south meets
# the cannon's base (its north face at z 4170) and stops there until he dies.
trace_check(cannon1 hero "
/^hero: / && \$5 == \"Die\" { dead = 1 }
/^hero: / && !dead && \$9 > 4170 { fail(\"the hero walked into the cannon's base: \" \$0) }
/^hero: / && !dead && \$9 > far { far = \$9 }
/^cannon: / && \$4 == 2 && !fired { fired = t(\$2) }
/^cannon: / && \$10 == 1 && !leaving { leaving = t(\$2) }
/^cannon: / && \$8 == 0 && !empty { empty = t(\$2); if (\$4 != 0) fail(\"not idle when empty\") }
/^ball: launch/ { balls++ }
/^hero: / && \$11 < 3 { hurt = 1 }
/^enemy: .* Pirate01 / && !gunner { gunner = t(\$2); gz = \$15; gs = \$7 }
END {
  if (!fired || !leaving || !empty) fail(\"cannon: fired \" fired \" leaving \" leaving \" empty \" empty)
  if (!(fired < leaving && leaving < empty)) fail(\"cannon order: \" fired \" \" leaving \" \" empty)
  if (balls < 3) fail(\"balls: \" balls)
  if (!hurt) fail(\"the hero was not hurt\")
  if (far < 4100) fail(\"the hero did not reach the cannon's base: \" far)
  if (gunner < empty || !near(gz, 4290, 1) || gs != 4) fail(\"gunner: \" gunner \" z \" gz \" super \" gs)
}")
foreach(f 150 290)
  expect_same_file(${OUT}/cannon1_f${f}.png ${OUT}/cannon2_f${f}.png "frame ${f}")
endforeach()
compare(${OUT}/cannon1_f150.png e2e_enemies_pirates_cannon_f150.png)
compare(${OUT}/cannon1_f290.png e2e_enemies_pirates_cannon_f290.png)

foreach(run 1 2)
  run_traced(parrot${run} 300 "hero|enemy|parrot" --input ${INDIR}/enemies_pirates_parrot.txt
             --screenshot 40:${OUT}/parrot${run}_f40.png --screenshot 200:${OUT}/parrot${run}_f200.png
             -- level=w3a pos=2600,0,3300 allweapons trace)
  keep_run(${run})
endforeach()
expect_same_runs()

# The parrot on the shoulder (Idle or AttackIdle), launched (4), swooping (3) and pecking (1);
# the hero's health falls.
trace_check(parrot1 hero "
/^parrot: / { s = \$4 + 0; if (s != ls) { states = states \" \" s; ls = s } }
/^hero: / && \$11 < 3 { hurt = 1 }
END {
  if (states !~ / 4.* 3.* 1/) fail(\"parrot states:\" states)
  if (!hurt) fail(\"the hero was not hurt\")
}")
foreach(f 40 200)
  expect_same_file(${OUT}/parrot1_f${f}.png ${OUT}/parrot2_f${f}.png "frame ${f}")
endforeach()
compare(${OUT}/parrot1_f40.png e2e_enemies_pirates_parrot_f40.png)
compare(${OUT}/parrot1_f200.png e2e_enemies_pirates_parrot_f200.png)

foreach(run 1 2)
  run_traced(shot${run} 330 "hero|parrot" --input ${INDIR}/enemies_pirates_shot.txt
             --screenshot 122:${OUT}/shot${run}_f122.png --screenshot 160:${OUT}/shot${run}_f160.png
             --screenshot 320:${OUT}/shot${run}_f320.png
             -- level=w3a pos=2600,0,3300 allweapons trace)
  keep_run(${run})
endforeach()
expect_same_runs()

# The magnetic shot brings the swooping parrot down: Hit (6) with no hits left, then it fades
# for seconds (not at once) and switches itself off, after which it prints nothing more.
trace_check(shot1 hero "
/^parrot: / && off { fail(\"the parrot still runs after switching off: \" \$0) }
/^parrot: / && \$4 == 3 && !swoop { swoop = t(\$2) }
/^parrot: / && \$4 == 6 && !hit { hit = t(\$2); if (\$6 != 0) fail(\"hits left: \" \$6) }
/^parrot: .* off\$/ { off = t(\$2); if (\$4 != 6) fail(\"off outside Hit: \" \$0) }
END {
  if (!swoop || !hit || !off) fail(\"parrot: swoop \" swoop \" hit \" hit \" off \" off)
  if (!(swoop < hit && off - hit > 3 && off - hit < 8)) fail(\"fade: \" hit \" to \" off)
}")
foreach(f 122 160 320)
  expect_same_file(${OUT}/shot1_f${f}.png ${OUT}/shot2_f${f}.png "frame ${f}")
  compare(${OUT}/shot1_f${f}.png e2e_enemies_pirates_shot_f${f}.png)
endforeach()

foreach(run 1 2)
  run_traced(water${run} 380 "hero|enemy" --input ${INDIR}/enemies_pirates_water.txt
             --screenshot 98:${OUT}/water${run}_f98.png --screenshot 104:${OUT}/water${run}_f104.png
             -- level=w3a pos=3700,0,4150 allweapons trace)
  keep_run(${run})
endforeach()
expect_same_runs()

# The water-cannon pirate sprays his arcing jet at the hero standing still at his start: the
# jet's head hits him as kind 10 and he loses health. The beams reach the pirate (reply 1) and
# never take a hit point. Once the hero comes within 400 the pirate backs away (Charge, 1)
# north, away from him.
trace_check(water1 hero "
/^hero: .* hit kind 10\$/ && !wet { wet = t(\$2); if (\$11 >= 3 || \$7 != 3700 || \$9 != 4150) fail(\"wet: \" \$0) }
/^enemy: hit kind 0 reply 1\$/ { beams++ }
/^enemy: .* PirateWaterCannon / { if (\$11 != 2) fail(\"hurt: \" \$0); px = \$13; pz = \$15 }
/^enemy: .* PirateWaterCannon / && hz < 3950 && \$9 == 1 { backing = 1 }
END {
  if (!wet) fail(\"the jet never hit the hero\")
  if (beams < 2) fail(\"beams: \" beams)
  if (!backing || pz > 3400 || (px - hx) ^ 2 + (pz - hz) ^ 2 < 160000) fail(\"no retreat: \" px \" \" pz)
}")
foreach(f 98 104)
  expect_same_file(${OUT}/water1_f${f}.png ${OUT}/water2_f${f}.png "frame ${f}")
  compare(${OUT}/water1_f${f}.png e2e_enemies_pirates_water_f${f}.png)
endforeach()

foreach(run 1 2)
  run_traced(volley${run} 200 "hero|cannon|ball" --input ${INDIR}/enemies_pirates_volley.txt
             --screenshot 60:${OUT}/volley${run}_f60.png
             --screenshot 110:${OUT}/volley${run}_f110.png
             -- level=w3a pos=2600,0,3850 allweapons trace)
  keep_run(${run})
endforeach()
expect_same_runs()

# A volley at the hero inside the firing arc: the barrel starts at rest and has turned to his
# bearing from the cannon (yaw -0.852, 48.8 degrees off its axis) by the volley's end; at
# least three balls leave, they reach him and he loses health.
trace_check(volley1 hero "
/^cannon: / && !seen { seen = 1; if (\$12 != 0 || \$13 != 0) fail(\"not at rest: \" \$0) }
/^cannon: / && \$4 == 2 && !firing { firing = t(\$2) }
/^cannon: / && firing && \$4 == 1 && !after { after = t(\$2); yaw = \$12 }
/^ball: launch/ && firing && !after { balls++ }
/^ball: hero/ { hits++ }
/^hero: / && \$11 < 3 { hurt = 1 }
END {
  if (!firing || !after || !near(yaw, -0.852, 0.05)) fail(\"barrel: \" firing \" \" after \" \" yaw)
  if (balls < 3 || !hits || !hurt) fail(\"balls \" balls \" hits \" hits \" hurt \" hurt)
}")
foreach(f 60 110)
  expect_same_file(${OUT}/volley1_f${f}.png ${OUT}/volley2_f${f}.png "frame ${f}")
  compare(${OUT}/volley1_f${f}.png e2e_enemies_pirates_volley_f${f}.png)
endforeach()

foreach(run 1 2)
  run_traced(parry${run} 150 "hero|enemy|cannon|pirate" --input ${INDIR}/enemies_pirates_parry.txt
             -- level=w3a pos=3000,0,3850 allweapons trace)
  keep_run(${run})
endforeach()
expect_same_runs()

# The gunner, climbed down, takes the beam from the front on his fish: the hit's reply is 1,
# he steps back (Block, 1) unhurt, and then charges (2) at the hero: the charge's entry, then
# its run ("pirate:" lines name each clip he starts). The cannon's base, 35 high, lies on the
# run's line between him and the hero; he steps up over it, so the run does not end in a crash.
trace_check(parry1 hero "
/^enemy: hit kind 0 reply 1\$/ && !parried { parried = NR }
/^enemy: .* Pirate01 / && \$11 != 2 { fail(\"the gunner was hurt: \" \$0) }
/^enemy: .* Pirate01 / && parried && \$9 == 1 && !block { block = NR }
/^enemy: .* Pirate01 / && block && \$9 == 2 && !charge { charge = NR }
/^pirate: .* Pirate01 .* plays Charge/ && parried { clips = clips \" \" \$9 }
END {
  if (!parried || !block || !charge) fail(\"parry \" parried \" block \" block \" charge \" charge)
  if (clips !~ /^ ChargeEntry01 ChargeLoop01/) fail(\"charge clips:\" clips)
}")

# One run: the file's same-lines checks are above. The pirate without a parrot (901) sees the hero
# and charges; during the charge's entry the hero walks west behind the wall, a prop 100 high and
# 160 long (x 3320 to 3480, z 2190 to 2210), so the charge's run ends against its south face, a
# prop's wall: "ChargeCrash01" plays once, for its whole length, and with the wall in the line of
# sight the next attack is the attack idle. The hero is never hit and the pirate stays behind the
# wall.
run_traced(crash 160 "hero|enemy|pirate" --input ${INDIR}/enemies_pirates_crash.txt
           --screenshot 135:${OUT}/crash_f135.png -- level=w3a pos=3650,0,2000 allweapons trace)
trace_check(crash hero "
/^pirate: .* id 901 .* plays / && (\$9 ~ /^Charge/ || charge) {
  charge = 1; clips = clips \" \" \$9
  if (\$9 == \"ChargeCrash01\" && !crash) { crash = t(\$2); cx = \$11; cz = \$13 }
  if (\$9 == \"AttackIdle01\" && crash && !after) after = t(\$2)
}
/^enemy: .* id 901 / && charge && \$15 < 2250 { fail(\"the pirate passed the wall: \" \$0) }
/^hero: / && \$11 < 3 { fail(\"the hero was hit: \" \$0) }
END {
  if (clips !~ /^ ChargeEntry01 ChargeLoop01 ChargeCrash01 AttackIdle01/) fail(\"clips:\" clips)
  if (cx < 3320 || cx > 3480 || cz < 2250 || cz > 2275) fail(\"crash at \" cx \" \" cz)
  if (after - crash < 1.2 || after - crash > 1.5) fail(\"crash from \" crash \" to \" after)
}")
compare(${OUT}/crash_f135.png e2e_enemies_pirates_crash_f135.png)
