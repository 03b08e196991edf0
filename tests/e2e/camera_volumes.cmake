# The camera's override volumes and collision in the demo level "w2a", each in short
# fixed-step runs with the "trace" switch, the hero started beside the place ("pos="):
# - pool: he walks through the fixed volume over the pool, east of the raft (which would carry
#   him a step if he crossed its edge): the camera lines read
#   "State_Override" inside and "State_Chase" after;
# - ramp: up the ramp (the linear volume, whose rail turns the view and with it his way off
#   the ramp): override, then chase again;
# - look-at: into the look-at volume west of the start, where he stands: the override ends
#   about 2.5 s after he entered although he stays inside;
# - boss: into the boss volume east of the start: "State_BossCam", whose turned view leads
#   his walk out again, and chase;
# - wall: he stands against the north wall while the C-stick turns the camera into it: the eye
#   never enters the wall (its z stays 49 or more in front of it) and ends resting before it.
# Each run twice gives the same statistics and trace lines; screenshots match stored pictures.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)
get_filename_component(INDIR ${INPUT_HOLD} DIRECTORY)

# Runs a case twice, checks that both runs agree, and writes its trace to <name>_trace.txt.
function(run_case name input frames shot pos)
  foreach(run 1 2)
    run_dorvin(${name}${run} ${frames} --input ${input}
               --screenshot ${shot}:${OUT}/${name}${run}.png -- level=w2a cutscene- trace pos=${pos})
    string(REGEX MATCH "frames=${frames} updates=${frames} time=[0-9.]+ heap_peak=[0-9]+" s${run}
           "${out}")
    string(REGEX MATCHALL "(hero|camera): [^\n]*" l${run} "${out}")
    if(NOT s${run} OR NOT l${run})
      message(FATAL_ERROR "${name} run ${run}: no statistics or trace lines:\n${out}")
    endif()
  endforeach()
  if(NOT l1 STREQUAL l2 OR NOT s1 STREQUAL s2)
    message(FATAL_ERROR "${name}: two fixed-step runs differ:\n${l1}\n${s1}\n${l2}\n${s2}")
  endif()
  list(JOIN l1 "\n" trace)
  file(WRITE ${OUT}/${name}_trace.txt "${trace}\n")
  set(have_pictures ${have_pictures} PARENT_SCOPE)
endfunction()

# Checks a trace with an awk program given the camera state sequence wanted (the states of
# consecutive camera lines, repeats folded) and extra checks.
function(check name want extra)
  execute_process(COMMAND awk -v want=${want} "
function fail(m) { print m; bad = 1; exit 1 }
function abs(v) { return v < 0 ? -v : v }
/^camera: / {
  t = substr($2, 3); state = $3; z = $7
  if (state != last) { seq = seq \",\" state; last = state; n++; S[n] = state; T[n] = t }
  lastZ = z; minZ = (minZ == \"\" || z < minZ) ? z : minZ
  next
}
/^hero: / { t = substr($2, 3); hz = $9; next }
END {
  if (bad) exit 1
  if (seq != want) fail(\"camera states: \" seq \" (wanted \" want \")\")
  ${extra}
  print \"${name} checked:\" seq
}" ${OUT}/${name}_trace.txt RESULT_VARIABLE rc OUTPUT_VARIABLE o ERROR_VARIABLE e)
  if(NOT rc EQUAL 0)
    file(READ ${OUT}/${name}_trace.txt trace)
    message(FATAL_ERROR "${name}: ${o}${e}\n${trace}")
  endif()
  message(STATUS "${o}")
endfunction()

# Each start lies on the line from the level's camera start (0, 160, -700) through the volume;
# the camera starts behind him, so the C-stick first turns it round to that line, and walking
# along the view heads into the volume.
run_case(pool ${INDIR}/camera_pool.txt 200 51 "-267,0,-60")
check(pool ",State_Chase,State_Override,State_Chase" "")

run_case(ramp ${INPUT_HOLD} 200 40 "0,0,-100")
check(ramp ",State_Chase,State_Override,State_Chase" "")

# A short walk into the look-at volume, where he stands: the override ends 2.5 s after entry.
run_case(lookat ${INDIR}/camera_lookat.txt 230 85 "-315,0,-595")
check(lookat ",State_Chase,State_Override,State_Chase"
      "if (T[3] - T[2] < 2.4 || T[3] - T[2] > 2.6) fail(\"the look-at lasted \" T[3] - T[2] \" s\")")

# A short walk into the boss volume: the boss camera turns the view round, and with it his
# way, which takes him out again.
run_case(boss ${INDIR}/camera_boss.txt 200 56 "231,0,-604")
check(boss ",State_Chase,State_BossCam,State_Chase" "")

# The camera turned round into the north wall: the eye rests 50 in front of it.
run_case(wall ${INPUT_WALL} 200 150 "0,0,-940")
check(wall ",State_Chase"
      "if (minZ < -951) fail(\"the eye went into the north wall: z \" minZ)
  if (lastZ > -940) fail(\"the eye does not rest at the wall: z \" lastZ)")

if(have_pictures)
  compare(${OUT}/pool1.png e2e_camera_pool.png)
  compare(${OUT}/ramp1.png e2e_camera_ramp.png)
  compare(${OUT}/lookat1.png e2e_camera_lookat.png)
  compare(${OUT}/boss1.png e2e_camera_boss.png)
  compare(${OUT}/wall1.png e2e_camera_wall.png)
endif()
