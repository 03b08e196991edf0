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

# Critter lines: "critter: t=T TYPE i N state S at X Y Z" ($3 TYPE, $5 N, $7 S, $9 $10 $11 the
# place); hero lines: "hero: t=T state N NAME at X Y Z ..." ($5 NAME, $7 $8 $9 the place), one a
# second and at each change of state. The critters' rule: a sitting critter takes off on the
# update the hero comes within `d` of it (the squared distance under d * d), and otherwise sits
# until its timer, at least 3 s after it sat down, lets it go at random. So:
# - while he stands (two hero lines in a row Idle at the same place) within d of a critter that
#   sits, it takes off at once (within 0.1 s of sitting down or of his stopping there);
# - a critter that takes off sooner than 3 s after it sat down was scared: he was within d of
#   it, where he stood, or on his way between the two hero lines around the take-off;
# - and at least one critter is scared in the run.
set(near_takeoff "
function dist2(ax, ay, az, bx, by, bz) { return (ax - bx) ^ 2 + (ay - by) ^ 2 + (az - bz) ^ 2 }
function segdist2(px, py, pz, ax, ay, az, bx, by, bz,   wx, wy, wz, l2, u) {
  wx = bx - ax; wy = by - ay; wz = bz - az; l2 = wx * wx + wy * wy + wz * wz
  u = l2 > 0 ? ((px - ax) * wx + (py - ay) * wy + (pz - az) * wz) / l2 : 0
  u = u < 0 ? 0 : u > 1 ? 1 : u
  return dist2(px, py, pz, ax + u * wx, ay + u * wy, az + u * wz)
}
/^hero: / { nh++; ht[nh] = t(\$2); hs[nh] = \$5; hpx[nh] = \$7; hpy[nh] = \$8; hpz[nh] = \$9 }
/^critter: / && \$3 == type && \$7 == \"Idle\" && t(\$2) < 20 { idled++ }
/^critter: / && \$3 == type && \$7 == \"Land\" && t(\$2) < 20 { landed++ }
/^critter: / && \$3 == type && \$7 == \"Idle\" {
  sat[\$5] = ++ns; who[ns] = \$5; st0[ns] = t(\$2); st1[ns] = -1
  sx[ns] = \$9; sy[ns] = \$10; sz[ns] = \$11
}
/^critter: / && \$3 == type && \$7 == \"Fly\" && sat[\$5] { st1[sat[\$5]] = t(\$2); sat[\$5] = 0 }
END {
  if (!landed || !idled) fail(type \" did not land and sit before he came: \" landed \" \" idled)
  for (s = 1; s <= ns; s++) {
    until = st1[s] < 0 ? 1e9 : st1[s]
    for (h = 1; h < nh; h++) {
      if (hs[h] != \"Idle\" || hs[h + 1] != \"Idle\") continue
      if (dist2(hpx[h], hpy[h], hpz[h], hpx[h + 1], hpy[h + 1], hpz[h + 1]) > 9) continue
      from = ht[h] > st0[s] ? ht[h] : st0[s]
      if (from >= until || from > ht[h + 1]) continue
      if (dist2(sx[s], sy[s], sz[s], hpx[h + 1], hpy[h + 1], hpz[h + 1]) >= (d - 3) ^ 2) continue
      if (st1[s] < 0 || st1[s] > from + 0.1)
        fail(type \" \" who[s] \" sat at \" sx[s] \" \" sz[s] \" from \" st0[s] \" to \" st1[s] \" within \" d \" of him standing at \" hpx[h + 1] \" \" hpz[h + 1])
      scared++
    }
    if (st1[s] < 0 || st1[s] - st0[s] >= 2.95) continue
    for (h = 1; h < nh - 1 && ht[h + 1] < st1[s]; h++) ;
    if (segdist2(sx[s], sy[s], sz[s], hpx[h], hpy[h], hpz[h], hpx[h + 1], hpy[h + 1], hpz[h + 1]) >= (d + 10) ^ 2)
      fail(type \" \" who[s] \" took off at \" st1[s] \", \" st1[s] - st0[s] \" s after it sat down, with him more than \" d \" away\")
    scared++
  }
  if (!scared) fail(\"no \" type \" took off as he came near\")
}")

# ---- the flower bed, twice ----
foreach(run 1 2)
  yard_run(bed${run} 900 critters_bed.txt --screenshot 500:${OUT}/bed${run}_f500.png
           --screenshot 660:${OUT}/bed${run}_f660.png -- level=w3b pos=-500,0,4350 dev trace)
  keep_run(${run})
endforeach()
expect_same_runs()
trace_check(bed1 hero "BEGIN { type = \"CritterButterflies\"; d = 100 } ${near_takeoff}")
expect_same_file(${OUT}/bed1_f500.png ${OUT}/bed2_f500.png "frame 500")
compare(${OUT}/bed1_f500.png e2e_critters_bed_sitting_f500.png)
compare(${OUT}/bed1_f660.png e2e_critters_bed_flying_f660.png)

# ---- the alcove ----
yard_run(alcove 900 critters_alcove.txt --screenshot 500:${OUT}/alcove_f500.png
         -- level=w3b pos=600,0,4550 dev trace)
trace_check(alcove hero "BEGIN { type = \"CritterCaveBats\"; d = 200 } ${near_takeoff}")
compare(${OUT}/alcove_f500.png e2e_critters_alcove_f500.png)
