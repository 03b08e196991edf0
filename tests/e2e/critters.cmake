# The critter yard in "w3b", in fixed-step runs with the "trace" switch, the hero placed with
# `pos=` north of the yard; the C-stick turns the camera to look south over him into it:
# - by the flower bed: the butterflies land and sit (`critter: ... CritterButterflies ... Land`,
#   `Idle`) while he stands 450 away; he walks into the bed and stops in it, and a butterfly
#   sitting within 100 of him takes off (`Fly`) on the spot, one farther off only when its
#   timer lets it. Twice: the two runs print the same lines and statistics.
# - by the alcove: the bats settle; he walks in under the roof, and the bats within 200 take
#   off in the same way (their clips, "idletofly01" into "fly01", are the unit tests').
# - by the pond (`critters_pond.txt`): he walks to it through the frogs on its bank: a school's
#   leader within 500 of him dashes away (`LeaderPanic`) and swims on (`LeaderSwim`) where the
#   field's clip put the dash's end; a frog within 100 jumps away and lands farther from him
#   than it sat. Then he runs along the lawn: each sparrow takes off as he comes within 180 of
#   it, the first field's to their perches on the fence's rail (`FlyingToPerch`, `IdlePerch` on
#   its point), the second's, without perches, into the sky (`FlyingToSky`); he goes on into the
#   west corner, more than 600 from their spots, and they come down (`FlyingToGround`,
#   `FlyingLand`, `IdleGround`) at their spots.
# Screenshots of sitting and flying critters, the school, a frog mid-hop, the seagulls overhead,
# the perched sparrows and two frames of the fireflies' glow match their stored pictures.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

macro(yard_run name frames input)
  run_traced(${name} ${frames} "hero|critter" --input ${INDIR}/${input} ${ARGN})
  if(NOT run_out MATCHES "level w3b: 186 descriptors, 294 props")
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

# ---- the pond, its bank, the lawn and the west corner ----
# The fish field's box: centre (1200, 4925), 460 by 410; the perches: (-700 + 100 i, 82, 5600)
# for sparrow i of CritterSparrows. Distances as the critters measure them, in three dimensions
# from the trace's places.
set(pond_rules "
function d2() { return \$13 == \"none\" ? 1e18 : (\$9 - \$13) ^ 2 + (\$10 - \$14) ^ 2 + (\$11 - \$15) ^ 2 }
/^critter: / && \$3 == \"CritterFish\" && \$7 == \"LeaderPanic\" {
  if (\$5 != 0) fail(\"fish \" \$5 \" dashed; only the leader does\")
  if (d2() >= 500 ^ 2) fail(\"the leader dashed with him \" sqrt(d2()) \" away\")
  panics++
  # 250 away from him, then the field's clip: back to its rim circle at the same angle, slid
  # along it by the overshoot, away from his side. (The line's place is a swim step past the
  # dash's start: the end is known to a few units.)
  ax = \$9 - \$13; az = \$11 - \$15; l = sqrt(ax * ax + az * az); ax /= l; az /= l
  ex = \$9 + ax * 250; ez = \$11 + az * 250
  qx = (ex - 1200) / 460; qz = (ez - 4925) / 410; q = sqrt(qx * qx + qz * qz)
  if (q > 0.5) {
    e = q - 0.5; tx = -qz / q * e; tz = qx / q * e
    if (tx * (\$13 - 1200) / 460 + tz * (\$15 - 4925) / 410 > 0) { tx = -tx; tz = -tz }
    ex = 1200 + (qx / q * 0.5 + tx) * 460; ez = 4925 + (qz / q * 0.5 + tz) * 410; clip = 1
  } else clip = 0
  dash = 1; dy = \$10
}
/^critter: / && \$3 == \"CritterFish\" && \$7 == \"LeaderSwim\" && dash {
  dash = 0
  if ((\$9 - ex) ^ 2 + (\$11 - ez) ^ 2 > 64)
    fail(\"the leader's dash ended at \" \$9 \" \" \$11 \", not at \" ex \" \" ez)
  if ((\$10 - dy) ^ 2 > 1) fail(\"the dash changed the leader's height: \" dy \" to \" \$10)
  swims++; clipped += clip
}
/^critter: / && \$3 == \"CritterHoppers\" && \$7 == \"Jump\" {
  if (d2() < 100 ^ 2) { jx[\$5] = \$13; jz[\$5] = \$15; jd[\$5] = sqrt((\$9 - \$13) ^ 2 + (\$11 - \$15) ^ 2) }
  else delete jd[\$5]
}
/^critter: / && \$3 == \"CritterHoppers\" && \$7 == \"Idle\" && (\$5 in jd) {
  if ((\$9 - jx[\$5]) ^ 2 + (\$11 - jz[\$5]) ^ 2 <= jd[\$5] ^ 2)
    fail(\"frog \" \$5 \" jumped from him but landed no farther than \" jd[\$5])
  hops++; delete jd[\$5]
}
/^critter: / && \$3 ~ /^CritterSparrows/ {
  k = \$3 \" \" \$5; s = \$7; tt = t(\$2)
  if (s == \"FlyingToPerch\" || s == \"FlyingToSky\") {
    if (\$3 == \"CritterSparrows\" && s != \"FlyingToPerch\") fail(k \" has a perch but flew to the sky\")
    if (\$3 == \"CritterSparrowsSky\" && s != \"FlyingToSky\") fail(k \" has no perch but flew to one\")
    if (prev[k] != \"FlyingToGround\") {
      # from the ground, at its spot: on the update he came within 180
      home[k] = \$9 \" \" \$10 \" \" \$11; homex[k] = \$9; homey[k] = \$10; homez[k] = \$11
      if (d2() >= 180 ^ 2) fail(k \" took off with him \" sqrt(d2()) \" away\")
      if (d2() < 160 ^ 2 && tt - lastt[k] > 0.05) fail(k \" took off late, with him \" sqrt(d2()) \" away\")
      up[k] = 1
    }
  }
  if (s == \"IdlePerch\") {
    if ((\$9 - (-700 + 100 * \$5)) ^ 2 + (\$10 - 82) ^ 2 + (\$11 - 5600) ^ 2 >= 25)
      fail(k \" perched at \" \$9 \" \" \$10 \" \" \$11 \", not on its point\")
    perched[k] = 1
  }
  if (s == \"FlyingToSky\") sky[k] = 1
  if (s == \"FlyingToGround\") {
    if (!(k in home)) fail(k \" came down before it went up\")
    hd = (\$13 - homex[k]) ^ 2 + (\$14 - homey[k]) ^ 2 + (\$15 - homez[k]) ^ 2
    if (hd < 600 ^ 2) fail(k \" came down with him \" sqrt(hd) \" from its spot\")
  }
  if (s == \"FlyingLand\" && ((\$9 - homex[k]) ^ 2 + (\$11 - homez[k]) ^ 2 > 1)) fail(k \" landed away from its spot\")
  if (s == \"IdleGround\" && prev[k] == \"FlyingLand\") down[k] = 1
  prev[k] = s; lastt[k] = tt
}
END {
  if (bad) exit 1
  if (!panics || !swims || !clipped) fail(\"the leader's dashes: \" panics \" \" swims \", clipped \" clipped)
  if (!hops) fail(\"no frog jumped away from him\")
  for (i = 0; i < 5; i++) if (!perched[\"CritterSparrows \" i]) fail(\"sparrow \" i \" never perched\")
  for (i = 0; i < 3; i++) if (!sky[\"CritterSparrowsSky \" i]) fail(\"sky sparrow \" i \" never flew up\")
  for (k in up) if (!down[k]) fail(k \" never came down\")
}")
yard_run(pond 540 critters_pond.txt --screenshot 60:${OUT}/pond_f60.png
         --screenshot 76:${OUT}/pond_f76.png --screenshot 110:${OUT}/pond_f110.png
         --screenshot 240:${OUT}/pond_f240.png --screenshot 320:${OUT}/pond_f320.png
         --screenshot 324:${OUT}/pond_f324.png -- level=w3b pos=1250,0,5650,0 dev trace)
trace_check(pond hero "${pond_rules}")
compare(${OUT}/pond_f60.png e2e_critters_frog_mid_hop_f60.png)
compare(${OUT}/pond_f76.png e2e_critters_school_f76.png)
compare(${OUT}/pond_f110.png e2e_critters_seagulls_f110.png)
compare(${OUT}/pond_f240.png e2e_critters_sparrows_perched_f240.png)
compare(${OUT}/pond_f320.png e2e_critters_fireflies_f320.png)
compare(${OUT}/pond_f324.png e2e_critters_fireflies_f324.png)
