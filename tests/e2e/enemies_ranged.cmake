# The ranged enemies of "w3a"'s north-east arena, with fixed steps, the "trace" switch and the
# gadgets without the development switch's invincibility. The witch doctor (run twice alike): it
# notices the hero standing on its yard 250 in front of it, blows a cloud of sleep dust at him,
# he falls asleep (state 17, hit by kind 8), and it runs off toward 700 away; the yard's north
# edge stops it, and it steps back onto the yard. The cannibal: he throws at once after noticing
# the hero below his crate and the berry hurts him; the cannibal's position follows the crate
# along its loop. The lava dragon: it breathes fire at the hero 420 away, the fire hurts him
# (kind 9), and it charges.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

foreach(run 1 2)
  run_traced(witchdoctor${run} 300 "hero|enemy" -- level=w3a pos=2400,150,-2450 allweapons trace)
  keep_run(${run})
  if(NOT run_out MATCHES "level w3a: 118 descriptors, 210 props")
    message(FATAL_ERROR "level w3a did not load as it should:\n${run_out}")
  endif()
endforeach()
expect_same_runs()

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
