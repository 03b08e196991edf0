# The critter yard in "w3b", in fixed-step runs with the "trace" switch, the hero placed with
# `pos=` north of the yard; the C-stick turns the camera to look south over him into it:
# - by the flower bed: the butterflies land and sit (`critter: ... CritterButterflies ... Land`,
#   `Idle`) while he stands 450 away; he walks into the bed, and those that sit within 100 of
#   him take off (`Fly`). Twice: the two runs print the same lines and statistics.
# - by the alcove: the bats settle; he walks in under the roof, and the bats within 200 take
#   off (their clips, "idletofly01" into "fly01", are the unit tests').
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
# place). Hero lines give his place as hx, hz; the first gives his start sx, sz. A take-off near
# him: a critter that sat takes off once he has set off (t 19.4), within `d` of his straight walk
# from his start to where he stands at the end. Where the critters sit is drawn at random (and
# other yards' load-time draws move them), so the walk crosses the middle of the bed, and a
# critter he passes on the way counts as well as one where he stops.
set(near_takeoff "
/^hero: / && !started { sx = \$7; sz = \$9; started = 1 }
/^critter: / && \$3 == type { s[\$5] = \$7 }
/^critter: / && \$3 == type && \$7 == \"Idle\" && t(\$2) < 20 { idled++ }
/^critter: / && \$3 == type && \$7 == \"Land\" && t(\$2) < 20 { landed++ }
/^critter: / && \$3 == type && \$7 == \"Fly\" && t(\$2) > 19.4 { fx[++n] = \$9; fz[n] = \$11 }
END {
  if (!landed || !idled) fail(type \" did not land and sit before he came: \" landed \" \" idled)
  wx = hx - sx; wz = hz - sz; len2 = wx * wx + wz * wz
  for (k = 1; k <= n; k++) {
    u = len2 > 0 ? ((fx[k] - sx) * wx + (fz[k] - sz) * wz) / len2 : 0
    u = u < 0 ? 0 : u > 1 ? 1 : u
    if ((fx[k] - sx - u * wx) ^ 2 + (fz[k] - sz - u * wz) ^ 2 < d * d) nearby++
  }
  if (!nearby) fail(\"no \" type \" took off within \" d \" of the hero's walk to \" hx \" \" hz)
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
