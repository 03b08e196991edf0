# The laboratory's robots and turrets in "w3a"'s south arena, each run twice with fixed steps,
# the "trace" switch and the gadgets without the development switch's invincibility
# (tests/e2e/enemies_robots_*.txt). The security robot: it notices the hero walking in, fires one
# bolt at him from its right forearm (the red ribbon growing out of the muzzle, then moving on),
# then charges, walking and then running, its engine loop (340, 2400 Hz) fading in with the
# charge and out after it, and runs into him: his health falls. From a start further east its
# bolt hits him (kind 12 in his trace) before any charge. The turrets: the light gun's
# beams break the three pop-up turrets one after the other, each reported to the level's smash
# counter (1, 2, 3) and sounding its break (393, the 7650 Hz tone) once. The screenshots match
# their stored pictures. The science robot: it notices the hero standing south of it and charges
# into him (his health falls); the magnetic ray's spiral shot spins it and its warp ball kills
# it with the falling death. The security robot again, the hero close in front of it: it
# shrugs off the light gun's beam (reply 1), the spiral shot spins it and the warp ball kills it.
# Its charge at a hero behind the crates: it runs into the gap between the stacks and falls over.
# The swing: the hero standing close in front of each robot, it swings at him (the security
# robot its arms, the science robot its claws) and his health falls.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

foreach(run 1 2)
  run_traced(security${run} 180 "hero|robot" --input ${INDIR}/enemies_robots_security.txt
             --audio-out ${OUT}/security${run}.wav --screenshot 59:${OUT}/security${run}_f59.png
             --screenshot 61:${OUT}/security${run}_f61.png
             -- level=w3a pos=-300,0,4400 allweapons trace)
  keep_run(${run})
endforeach()
expect_same_runs()

# The shot's clips in order, then the charge's walk and run (sub-state 1); the hero hurt.
trace_check(security1 hero "
/^robot: .* SecurityBot / { clips = clips \" \" \$9 \"/\" \$7 }
/^hero: / && \$11 < 3 { hurt = 1 }
END {
  if (clips !~ / RangedEntry\\/3 RangedLoop\\/3 RangedExit\\/3 Walk01\\/1 Run01\\/1/)
    fail(\"clips:\" clips)
  if (!hurt) fail(\"the hero was not hurt\")
}")
# The engine loop: silent before the charge, fading in with it (2.2 s, the WAV 0.5 s behind the
# clock), sounding while it runs and gone a second after it ends (3.3 s).
expect_tone_between(${OUT}/security1.wav 2400 2.4 3.0 "the charge's engine loop")
tone_level(${OUT}/security1.wav 2400 0.5 2.0 before)
tone_level(${OUT}/security1.wav 2400 3.0 3.6 during)
tone_level(${OUT}/security1.wav 2400 5.0 5.6 after)
if(NOT before LESS 50 OR NOT during GREATER 500 OR NOT after LESS 50)
  message(FATAL_ERROR "engine loop levels: before ${before}, during ${during}, after ${after}")
endif()
expect_same_file(${OUT}/security1.wav ${OUT}/security2.wav sound)
foreach(f 59 61)
  expect_same_file(${OUT}/security1_f${f}.png ${OUT}/security2_f${f}.png "frame ${f}")
  compare(${OUT}/security1_f${f}.png e2e_enemies_robots_bolt_f${f}.png)
endforeach()

# The bolt hitting him: the same walk from further east. The bolt's scatter draws from the
# game's shared random sequence, so whether it hits depends on every draw before it; this start
# was chosen for the draws the game makes today (a change to them may move the hit elsewhere).
foreach(run 1 2)
  run_traced(bolt${run} 70 "hero|robot" --input ${INDIR}/enemies_robots_security.txt
             -- level=w3a pos=-120,0,4420 allweapons trace)
  keep_run(${run})
endforeach()
expect_same_runs()

# The shot (sub-state 3, its loop firing the bolt) and then the bolt taking one of his three
# health points (kind 12 in his trace), with no charge or swing before it.
trace_check(bolt1 hero "
/^robot: .* SecurityBot / && hit == \"\" {
  if (\$9 == \"RangedLoop\" && \$7 == 3) fired = t(\$2)
  else if (\$7 != 0 && \$7 != 3) other = other \" \" \$9 \"/\" \$7
}
/^hero: .* hit kind 12\$/ && hit == \"\" { hit = t(\$2); health = \$11 }
END {
  if (fired == \"\") fail(\"no shot\")
  if (hit == \"\" || hit < fired) fail(\"the bolt's hit at \" hit \", the shot at \" fired)
  if (health != 2) fail(\"health \" health \" after the bolt\")
  if (other != \"\") fail(\"before the hit:\" other)
}")

foreach(run 1 2)
  run_traced(turrets${run} 130 "hero|turret|shatter" --input ${INDIR}/enemies_robots_turrets.txt
             --audio-out ${OUT}/turrets${run}.wav -- level=w3a pos=1150,0,2600 allweapons trace)
  keep_run(${run})
  if(NOT run_out MATCHES "level w3a: 119 descriptors, 211 props")
    message(FATAL_ERROR "level w3a did not load as it should:\n${run_out}")
  endif()
endforeach()
expect_same_runs()

# Each turret once, the smash count rising 1, 2, 3; each broken (shatter state 2).
trace_check(turrets1 hero "
/^turret: / { n++; if (\$NF != n) fail(\"smash count \" \$NF \" at turret \" n); seen[\$4]++ }
/^shatter: .* PopupLaserTurret state 2/ { broken++ }
END {
  if (n != 3 || broken != 3) fail(\"turrets reported \" n \" broken \" broken)
  if (seen[973] != 1 || seen[974] != 1 || seen[975] != 1) fail(\"not each turret once\")
}")
expect_bursts(${OUT}/turrets1.wav 7650 3 breaks)
expect_same_file(${OUT}/turrets1.wav ${OUT}/turrets2.wav sound)

foreach(run 1 2)
  run_traced(science${run} 190 "hero|robot|enemy" --input ${INDIR}/enemies_robots_science.txt
             -- level=w3a pos=800,0,4300 allweapons trace)
  keep_run(${run})
endforeach()
expect_same_runs()

# The science robot: its charge (sub-state 1) hurts the hero; the spiral shot (kind 2) spins it
# (SpinFlinch01, one hit point left), then the warp ball (kind 3) kills it with the falling
# death, its lying clip following.
trace_check(science1 hero "
/^robot: .* ScienceBot / { clips = clips \" \" \$9 \"/\" \$7 }
/^enemy: hit kind/ { hits = hits \" \" \$4 }
/^enemy: .* ScienceBot .* super 6 / { dead = 1 }
/^hero: / && \$11 < 3 { hurt = 1 }
END {
  if (clips !~ / Walk01\\/1 .*SpinFlinch01\\/4 .*FallDeath01\\/-1 FallDeathIdle02\\/-1/)
    fail(\"clips:\" clips)
  if (hits != \" 2 3\") fail(\"hits:\" hits)
  if (!dead) fail(\"the robot did not die\")
  if (!hurt) fail(\"the hero was not hurt\")
}")

foreach(run 1 2)
  run_traced(hits${run} 175 "hero|robot|enemy" --input ${INDIR}/enemies_robots_hits.txt
             -- level=w3a pos=-600,0,3480 allweapons trace)
  keep_run(${run})
endforeach()
expect_same_runs()

# The beam (kind 0) answered 1; the spiral shot (kind 2) spins it
# (sub-state 5, one hit point left); the warp ball (kind 3) kills it (its death clip).
trace_check(hits1 hero "
/^robot: .* SecurityBot / { clips = clips \" \" \$9 \"/\" \$7 }
/^enemy: hit kind/ { hits = hits \" \" \$4 \"/\" \$6 }
/^enemy: .* SecurityBot .* super 6 .* hp 0 / { dead = 1 }
END {
  if (clips !~ / Flinch\\/5 .*Death\\/-1/) fail(\"clips:\" clips)
  if (hits != \" 0/1 2/2 3/2\") fail(\"hits:\" hits)
  if (!dead) fail(\"the robot did not die\")
}")

foreach(run 1 2)
  run_traced(crash${run} 110 "hero|robot" --input ${INDIR}/enemies_robots_crash.txt
             -- level=w3a pos=-600,0,4000 allweapons trace)
  keep_run(${run})
endforeach()
expect_same_runs()

# The charge (sub-state 1) stopped by the crates (north of them, z 3620) with FlinchFall
# (sub-state 4, "Flinch02"), the hero untouched.
trace_check(crash1 hero "
/^robot: .* SecurityBot / { clips = clips \" \" \$9 \"/\" \$7; if (\$9 == \"Flinch02\") fz = \$13 }
/^hero: / && \$11 < 3 { hurt = 1 }
END {
  if (clips !~ / Walk01\\/1 Flinch02\\/4/) fail(\"clips:\" clips)
  if (fz == \"\" || fz + 0 > 3620) fail(\"the fall at z \" fz)
  if (hurt) fail(\"the hero was hurt\")
}")

# The swing: the hero standing 160 in front of each robot, out of reach of its body. It notices
# him, stays put and swings (sub-state 2: the security robot's arms, the science robot's claws),
# the swing claiming his contact: his health falls, with no charge or shot before it.
foreach(robot SecurityBot ScienceBot)
  if(robot STREQUAL "SecurityBot")
    set(x -600)
    set(at -600,0,3360)
    set(swing "Melee0[12]")
  else()
    set(x 800)
    set(at 800,0,4060)
    set(swing "attack01")
  endif()
  foreach(run 1 2)
    run_traced(swing${robot}${run} 48 "hero|robot" --input ${INDIR}/enemies_robots_swing.txt
               -- level=w3a pos=${at} allweapons trace)
    keep_run(${run})
  endforeach()
  expect_same_runs()
  trace_check(swing${robot}1 hero "
/^robot: .* ${robot} / && hurt == \"\" {
  if (\$7 == 2 && \$9 ~ /^${swing}\$/ && swung == \"\") swung = t(\$2)
  else if (\$7 != 0) other = other \" \" \$9 \"/\" \$7
}
/^hero: / && \$11 < 3 && hurt == \"\" { hurt = t(\$2) }
END {
  if (swung == \"\") fail(\"no swing\")
  if (other != \"\") fail(\"before the hurt:\" other)
  if (hurt == \"\" || hurt < swung) fail(\"hurt at \" hurt \", the swing at \" swung)
  if (hx != ${x}) fail(\"the hero moved to x \" hx)
}")
endforeach()
