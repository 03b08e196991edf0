# The hero's gust blower, magnetic ray and duplicator on the demo level "w2a", in fixed-step runs
# with the "trace" switch and no grass (their inputs are tests/e2e/gadgets_*.txt):
# - the wind, twice: held for 30 frames at the blowable target behind the wall block, it passes
#   the wall and pushes the target west (the target prints each push), and its loop (sound 71)
#   is heard while it blows and fades after; a blast then stops at the wall (no blast reaches
#   the target) with its own loop (405). The two runs print the same lines and statistics;
# - the ray: the spiral shot and the warp ball fired at the plain target, each answered by it,
#   with their sounds 69 and 70;
# - the duplicator: a walk-off duplicate grows in beside the hero, walks east into the mirror
#   and bursts there long before its life ends; a steered one walks under the stick while the
#   camera follows it, and it jumps, and the next X ends it and hands the camera back.
#   Sound 78 at each fire, 79 at each burst, 12 as the steered one lands from its jump.
# Each screenshot matches its stored picture.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

# The run's printed lines that match `regex`, as a list, in `var`.
function(printed regex var)
  string(REGEX MATCHALL "${regex}[^\n]*" hits "${out}")
  set(${var} "${hits}" PARENT_SCOPE)
endfunction()

# The strength of the tone `hz` from `from` to `to` seconds after the time `start`.
function(after wav hz start from to var)
  execute_process(COMMAND awk "BEGIN { printf \"%.2f;%.2f\", ${start} + ${from}, ${start} + ${to} }"
                  OUTPUT_VARIABLE window)
  list(GET window 0 a)
  list(GET window 1 b)
  tone_level(${wav} ${hz} ${a} ${b} level)
  set(${var} ${level} PARENT_SCOPE)
endfunction()

# ---- the wind and the blast, twice ----
foreach(run 1 2)
  run_traced(wind${run} 180 "hero|target" --input ${INDIR}/gadgets_wind.txt
             --audio-out ${OUT}/wind${run}.wav --screenshot 100:${OUT}/wind${run}_f100.png
             --screenshot 136:${OUT}/wind${run}_f136.png
             -- level=w2a dev cutscene- Grass- trace pos=-450,0,0)
  keep_run(${run})
endforeach()
expect_same_runs()
# Every push comes from the wind (kind 4), westward, and the target gathers speed west; no
# blast (kind 5) gets through the wall.
printed("target: pushed by \\(-[0-9.]+, -?[0-9.]+\\), velocity \\(-[0-9.]+" pushes)
list(LENGTH pushes n)
if(n LESS 10)
  message(FATAL_ERROR "wind: ${n} westward pushes of the blowable target:\n${out}")
endif()
if(out MATCHES "target: kind 5")
  message(FATAL_ERROR "wind: a blast reached the target through the wall:\n${out}")
endif()
list(GET pushes -1 last)
if(NOT last MATCHES "velocity \\(-([0-9]+)" OR CMAKE_MATCH_1 LESS 100)
  message(FATAL_ERROR "wind: the target was not blown west: ${last}")
endif()
compare(${OUT}/wind1_f100.png e2e_gadgets_w2a_wind_f100.png)
compare(${OUT}/wind1_f136.png e2e_gadgets_w2a_wind_f136.png)
# The wind's loop, 71 (4950 Hz), starts as B is held, holds for the second of the 30 frames and
# fades out over the second after: louder held than fading, and gone after the fade. The
# blast's loop, 405 (5850 Hz), starts once, with the blast.
bursts(${OUT}/wind1.wav 4950 loop)
if(NOT loop)
  message(FATAL_ERROR "wind: no 4950 Hz loop in the WAV")
endif()
list(GET loop 0 loop)
after(${OUT}/wind1.wav 4950 ${loop} 0.25 0.75 level_held)
after(${OUT}/wind1.wav 4950 ${loop} 1.2 1.45 level_fading)
after(${OUT}/wind1.wav 4950 ${loop} 1.8 2.3 level_gone)
if(NOT level_held GREATER level_fading OR NOT level_fading GREATER 100 OR level_gone GREATER 20)
  message(FATAL_ERROR "wind: the 4950 Hz loop is not held then faded: ${level_held} held, "
                      "${level_fading} fading, ${level_gone} after")
endif()
expect_bursts(${OUT}/wind1.wav 5850 1 blast)
if(NOT blast GREATER loop)
  message(FATAL_ERROR "wind: the blast's loop at ${blast} s, before the wind's at ${loop} s")
endif()

# ---- the spiral shot and the warp ball ----
run_traced(ray 150 "hero|target" --input ${INDIR}/gadgets_ray.txt --audio-out ${OUT}/ray.wav
           --screenshot 74:${OUT}/ray_f74.png --screenshot 100:${OUT}/ray_f100.png
           --screenshot 112:${OUT}/ray_f112.png -- level=w2a dev cutscene- Grass- trace)
# The spiral shot (kind 2) is answered once; the warp ball (kind 3) is answered by the target's
# sphere each frame it stays on it, and each such answer prints a spin.
printed("target: kind 2 reply 3" spiral)
printed("target: kind 3 reply 3" warp)
printed("target: spin" spin)
list(LENGTH spiral n_spiral)
list(LENGTH warp n_warp)
list(LENGTH spin n_spin)
if(NOT n_spiral EQUAL 1 OR n_warp LESS 10 OR NOT n_spin EQUAL n_warp)
  message(FATAL_ERROR "ray: ${n_spiral} spiral answers, ${n_warp} warp-ball answers and "
                      "${n_spin} spins:\n${out}")
endif()
compare(${OUT}/ray_f74.png e2e_gadgets_w2a_ray_f74.png)
compare(${OUT}/ray_f100.png e2e_gadgets_w2a_ray_f100.png)
compare(${OUT}/ray_f112.png e2e_gadgets_w2a_ray_f112.png)
expect_bursts(${OUT}/ray.wav 6350 1 spiral_at)
expect_bursts(${OUT}/ray.wav 4750 1 warp_at)
if(NOT warp_at GREATER spiral_at)
  message(FATAL_ERROR "ray: the warp ball's sound at ${warp_at} s, not after the spiral's")
endif()

# ---- the duplicator ----
run_traced(dup 240 "hero|camera" --input ${INDIR}/gadgets_duplicator.txt
           --audio-out ${OUT}/dup.wav --screenshot 76:${OUT}/dup_f76.png
           --screenshot 86:${OUT}/dup_f86.png --screenshot 100:${OUT}/dup_f100.png
           --screenshot 180:${OUT}/dup_f180.png --screenshot 235:${OUT}/dup_f235.png
           -- level=w2a dev cutscene- Grass- trace pos=230,0,-700)
compare(${OUT}/dup_f76.png e2e_gadgets_w2a_dup_f76.png)
compare(${OUT}/dup_f86.png e2e_gadgets_w2a_dup_f86.png)
compare(${OUT}/dup_f100.png e2e_gadgets_w2a_dup_f100.png)
compare(${OUT}/dup_f180.png e2e_gadgets_w2a_dup_f180.png)
compare(${OUT}/dup_f235.png e2e_gadgets_w2a_dup_f235.png)
# The hero stays where he stood while the duplicates walk; the camera's look leaves him for the
# steered duplicate and comes back to him at the end. Hero lines read "hero: t=T state N NAME
# at X Y Z ..." and camera lines "camera: t=T STATE eye X Y Z look X Y Z yaw A" (the
# look's x and z are $9 and $11).
execute_process(COMMAND awk "
/^hero: / && ($5 != \"Idle\" || $7 != \"230.0\" || $9 != \"-700.0\") { print \"the hero moved: \" $0; bad = 1 }
/^camera: / { dx = $9 - 230; dz = $11 + 700; d = dx * dx + dz * dz; if (d > 100 * 100) away = 1; last = d }
END { if (!away) print \"the camera never left the hero\"; else if (last > 25) print \"the camera is not back on the hero\"; else if (!bad) print \"ok\" }"
                ${OUT}/dup_trace.txt OUTPUT_VARIABLE verdict)
string(STRIP "${verdict}" verdict)
if(NOT verdict STREQUAL "ok")
  file(READ ${OUT}/dup_trace.txt trace)
  message(FATAL_ERROR "dup: ${verdict}\n${trace}")
endif()
# Sound 78 (5150 Hz) at the two fires; 79 (5350 Hz) at the two bursts: the walk-off duplicate's
# within two seconds of its fire (its life is 15 s: the mirror burst it), the steered one's after
# the second fire (the X that ended it). The steered one lands from its jump with 12 (1850 Hz).
expect_bursts(${OUT}/dup.wav 5150 2 fires)
expect_bursts(${OUT}/dup.wav 5350 2 deaths)
list(GET fires 0 fire1)
list(GET fires 1 fire2)
list(GET deaths 0 death1)
list(GET deaths 1 death2)
execute_process(COMMAND awk "BEGIN { print (${death1} > ${fire1} && ${death1} < ${fire1} + 2 && ${death1} < ${fire2} && ${death2} > ${fire2} + 1) ? \"ok\" : \"no\" }"
                OUTPUT_VARIABLE order)
if(NOT order MATCHES "ok")
  message(FATAL_ERROR "dup: fires at ${fires} s, bursts at ${deaths} s")
endif()
bursts(${OUT}/dup.wav 1850 lands)
if(NOT lands)
  message(FATAL_ERROR "dup: the duplicate did not land from its jump (no 1850 Hz burst)")
endif()
