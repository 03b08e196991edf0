# The critter yard in "w3b", in fixed-step runs with the "trace" switch, the hero placed with
# `pos=` north of the yard; the C-stick turns the camera to look south over him into it:
# - by the flower bed: the butterflies land and sit (`critter: ... CritterButterflies ... Land`,
#   `Idle`) while he stands 450 away; he walks into the bed and stops in it, and a butterfly
#   sitting within 100 of him takes off (`Fly`) on the spot, one farther off only when its
#   timer lets it. Twice: the two runs print the same lines and statistics.
# - by the alcove: the bats settle; he walks in under the roof, and the bats within 200 take
#   off in the same way (their clips, "idletofly01" into "fly01", are the unit tests').
# Screenshots of sitting and flying critters match their stored pictures.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

macro(yard_run name frames input)
  run_traced(${name} ${frames} "hero|critter" --input ${INDIR}/${input} ${ARGN})
  if(NOT run_out MATCHES "level w3b: 153 descriptors, 241 props")
    message(FATAL_ERROR "${name}: level w3b did not load as it should:\n${run_out}")
  endif()
endmacro()

# Critter lines: "critter: t=T TYPE i N state S at X Y Z hero HX HY HZ" ($3 TYPE, $5 N, $7 S,
# $9 $10 $11 the place, $13 $14 $15 where the hero stood as it changed, $13 "none" without
# him); hero lines: "hero: t=T state N NAME at X Y Z ..." one a second and at each change. The
# rule of a sitting critter: it takes off on the update the hero comes within `d` of it (the
# squared distance under d * d), and otherwise sits until its timer, at least 3 s after it sat
# down, lets it go at random. So each take-off from sitting is one of:
# - scared: he stands within d of it; then he came within d on that update (he moves less than
#   `step` an update, so he stands more than d - step away), or it sat down with him in reach
#   and goes on its first update sitting;
# - at random: he is not within d, and it has sat at least 3 s;
# a critter that sat down with him within d and never took off breaks the rule too, and at least
# one critter is scared in the run.
set(near_takeoff "
function dist2(ax, ay, az, bx, by, bz) { return (ax - bx) ^ 2 + (ay - by) ^ 2 + (az - bz) ^ 2 }
function herod2() { return \$13 == \"none\" ? 1e18 : dist2(\$9, \$10, \$11, \$13, \$14, \$15) }
/^critter: / && \$3 == type && \$7 == \"Idle\" && t(\$2) < 20 { idled++ }
/^critter: / && \$3 == type && \$7 == \"Land\" && t(\$2) < 20 { landed++ }
/^critter: / && \$3 == type && \$7 == \"Idle\" {
  sat[\$5] = t(\$2); nearsat[\$5] = herod2() < d * d
}
/^critter: / && \$3 == type && \$7 == \"Fly\" && (\$5 in sat) {
  s0 = sat[\$5]; delete sat[\$5]; h2 = herod2()
  if (h2 < d * d) {
    scared++
    if (h2 < (d - step) ^ 2 && t(\$2) - s0 > 0.05)
      fail(type \" \" \$5 \" took off at \" t(\$2) \" with him \" sqrt(h2) \" away, sitting since \" s0 \": he was within \" d \" an update before\")
  } else if (t(\$2) - s0 < 2.98)
    fail(type \" \" \$5 \" took off at \" t(\$2) \", \" t(\$2) - s0 \" s after it sat down, with him \" sqrt(h2) \" away\")
}
END {
  if (!landed || !idled) fail(type \" did not land and sit before he came: \" landed \" \" idled)
  for (c in sat) if (nearsat[c]) fail(type \" \" c \" sat down with him within \" d \" and stayed\")
  if (!scared) fail(\"no \" type \" took off as he came near\")
}")

# ---- the flower bed, twice ----
foreach(run 1 2)
  yard_run(bed${run} 900 critters_bed.txt --screenshot 500:${OUT}/bed${run}_f500.png
           --screenshot 660:${OUT}/bed${run}_f660.png -- level=w3b pos=-500,0,4350 dev trace)
  keep_run(${run})
endforeach()
expect_same_runs()
trace_check(bed1 hero "BEGIN { type = \"CritterButterflies\"; d = 100; step = 20 } ${near_takeoff}")
expect_same_file(${OUT}/bed1_f500.png ${OUT}/bed2_f500.png "frame 500")
compare(${OUT}/bed1_f500.png e2e_critters_bed_sitting_f500.png)
compare(${OUT}/bed1_f660.png e2e_critters_bed_flying_f660.png)

# ---- the alcove ----
yard_run(alcove 900 critters_alcove.txt --screenshot 500:${OUT}/alcove_f500.png
         -- level=w3b pos=600,0,4550 dev trace)
trace_check(alcove hero "BEGIN { type = \"CritterCaveBats\"; d = 200; step = 20 } ${near_takeoff}")
compare(${OUT}/alcove_f500.png e2e_critters_alcove_f500.png)
