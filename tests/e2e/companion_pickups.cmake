# The companion and the pickups on the demo level "w2a", in fixed-step runs with the "trace"
# switch:
# - standing at the start, twice: the companion, placed behind the hero, backs off, walks up and
#   settles idle near him; the two runs print the same hero and companion lines and statistics;
# - with cutscenes off, a walk over the three batteries on the hero's way to the ramp: they are
#   drawn to him and burst, the battery bar slides on;
# - with cutscenes on, the same walk: the first battery's scene plays once in the window, its
#   subtitle in the first screenshot and gone from the later one.
# Each screenshot matches its stored picture.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

# One run; its hero and companion lines go to <name>_trace.txt.
function(run_traced name frames)
  run_dorvin(${name} ${frames} ${ARGN})
  string(REGEX MATCHALL "(hero|companion): [^\n]*" lines "${out}")
  string(REGEX MATCH "frames=${frames} updates=${frames} time=[0-9.]+ heap_peak=[0-9]+" stats
         "${out}")
  if(NOT lines OR NOT stats)
    message(FATAL_ERROR "${name}: no trace lines or statistics:\n${out}")
  endif()
  list(JOIN lines "\n" trace)
  file(WRITE ${OUT}/${name}_trace.txt "${trace}\n")
  set(lines "${lines}" PARENT_SCOPE)
  set(stats "${stats}" PARENT_SCOPE)
  set(have_pictures ${have_pictures} PARENT_SCOPE)
endfunction()

# The checks of a run: an awk program over its trace. Companion lines read "companion: t=T
# state N NAME at X Y Z" ($5 NAME, $7 $8 $9 the place); hero lines "hero: t=T state N NAME at
# X Y Z health H lives L". "seq" holds the companion's states in order, each once per run of
# it; "hx hz" the hero's last place.
function(check name program)
  execute_process(COMMAND awk "
function fail(m) { print m; bad = 1; exit 1 }
/^companion: / { if ($5 != last) { seq = seq \" \" $5; last = $5 } }
/^hero: / { hx = $7; hz = $9 }
${program}
END { if (!bad) print \"ok\" }" ${OUT}/${name}_trace.txt
                  RESULT_VARIABLE rc OUTPUT_VARIABLE o)
  string(STRIP "${o}" o)
  if(NOT rc EQUAL 0 OR NOT o STREQUAL "ok")
    file(READ ${OUT}/${name}_trace.txt trace)
    message(FATAL_ERROR "${name}: ${o}\n${trace}")
  endif()
endfunction()

# ---- following, twice ----
foreach(run 1 2)
  run_traced(follow${run} 300 --screenshot 60:${OUT}/follow${run}_f60.png
             -- level=w2a cutscene- trace)
  set(lines${run} "${lines}")
  set(stats${run} "${stats}")
endforeach()
if(NOT lines1 STREQUAL lines2 OR NOT stats1 STREQUAL stats2)
  message(FATAL_ERROR "two fixed-step runs differ:\n${lines1}\n${stats1}\n${lines2}\n${stats2}")
endif()
check(follow1 [=[
/^companion: / && NR == 1 { if ($9 != "-609.0") fail("not placed 160 behind the hero's start") }
/^companion: / { x = $7; y = $8; z = $9 }
END {
  if (bad) exit 1
  if (seq !~ /^ Dodging Idle Walking Idle/) fail("states out of order:" seq)
  if (last != "Idle") fail("not idle at the end:" seq)
  d = (x - hx) ^ 2 + (z - hz) ^ 2
  if (d > 250 ^ 2 || y > 1) fail("not settled near the hero on the floor")
}]=])
compare(${OUT}/follow1_f60.png e2e_companion_pickups_follow_f60.png)

# ---- the batteries, cutscenes off ----
run_traced(collect 150 --input ${INDIR}/pickups_collect.txt
           --screenshot 40:${OUT}/collect_f40.png --screenshot 70:${OUT}/collect_f70.png
           -- level=w2a cutscene- trace pos=80,0,-420)
compare(${OUT}/collect_f40.png e2e_companion_pickups_collect_f40.png)
compare(${OUT}/collect_f70.png e2e_companion_pickups_collect_f70.png)

# ---- the batteries, the first one's scene ----
run_traced(scene 120 --input ${INDIR}/pickups_collect.txt
           --screenshot 50:${OUT}/scene_f50.png --screenshot 100:${OUT}/scene_f100.png
           -- level=w2a trace pos=80,0,-420)
compare(${OUT}/scene_f50.png e2e_companion_pickups_scene_f50.png)
compare(${OUT}/scene_f100.png e2e_companion_pickups_scene_f100.png)
