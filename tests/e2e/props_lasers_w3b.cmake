# The lasers' yard in "w3b", in fixed-step runs with the "trace" switch, the hero placed with
# `pos=` on the line from the level's camera through the middle of the flash squares, so that
# the stick's up leads across the field to the exit trigger beyond it:
# - standing still: the idle head's beam burns on the floor east of the way in, the field cycles
#   and the two sweeping turrets stay off;
# - twice, walking: the first tile he steps on is still dark and raises the alarm (`flash: alarm`), the tiles
#   blink red and the head and the block switch on and sweep the field, burning trails with
#   sparks; he stops in the middle and a beam hurts him; at the exit trigger the field starts
#   over (`flash: reset`) and the turrets go off. The two runs print the same lines and
#   statistics, and the WAV holds the running (750 Hz) and burn (650 Hz) tones.
# Each screenshot matches its stored picture.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

macro(yard_run name frames input)
  run_traced(${name} ${frames} "hero|laser|flash" --input ${INDIR}/${input} ${ARGN})
  if(NOT run_out MATCHES "level w3b: 186 descriptors, 294 props")
    message(FATAL_ERROR "${name}: level w3b did not load as it should:\n${run_out}")
  endif()
endmacro()

# Laser lines: "laser: TYPE state S progress P" ($2 TYPE, $4 S, $6 P).

# ---- standing still ----
yard_run(still 90 props_w3b_lasers_still.txt --screenshot 60:${OUT}/still_f60.png
         -- level=w3b pos=3709,0,3070 trace)
trace_check(still hero "
/^laser: PropsLaserIdle / { idle = \$4 }
/^laser: PropsLaser(Head|Block) / && \$4 != 0 { on = \$2 }
/^flash: / { flash = \$0 }
END {
  if (idle != 1) fail(\"the idle head is not idle: \" idle)
  if (on) fail(\"a sweeping turret is on: \" on)
  if (flash) fail(\"the field said: \" flash)
}")
compare(${OUT}/still_f60.png e2e_w3b_lasers_idle_f60.png)

# ---- walking across, twice ----
foreach(run 1 2)
  yard_run(walk${run} 336 props_w3b_lasers.txt --audio-out ${OUT}/walk${run}.wav
           --screenshot 126:${OUT}/walk${run}_f126.png --screenshot 176:${OUT}/walk${run}_f176.png
           -- level=w3b pos=3709,0,3070 trace)
  keep_run(${run})
endforeach()
expect_same_runs()
expect_same_file(${OUT}/walk1.wav ${OUT}/walk2.wav sound)
trace_check(walk1 hero "
/^flash: alarm/ { alarms++ }
/^flash: reset/ && alarms { reset = 1 }
/^laser: PropsLaserHead / && \$4 == 2 && alarms && !reset { head = 1 }
/^laser: PropsLaserBlock / && \$4 == 2 && alarms && !reset { block = 1 }
/^laser: PropsLaser(Head|Block) / && \$4 == 0 && reset { off++ }
/^hero: / && !h0 { h0 = \$11 }
/^hero: / { h = \$11 }
END {
  if (alarms != 1) fail(\"alarms: \" alarms)
  if (!head || !block) fail(\"the turrets did not sweep: head \" head \", block \" block)
  if (h >= h0) fail(\"no beam hurt him: health \" h0 \" to \" h)
  if (!reset) fail(\"the field did not start over at the exit\")
  if (off < 2) fail(\"the turrets did not go off at the exit\")
}")
bursts(${OUT}/walk1.wav 750 running)
bursts(${OUT}/walk1.wav 650 burn)
if(NOT running OR NOT burn)
  message(FATAL_ERROR "walk1.wav: the running (${running}) or burn (${burn}) tone is missing")
endif()
expect_same_file(${OUT}/walk1_f126.png ${OUT}/walk2_f126.png "frame 126")
compare(${OUT}/walk1_f126.png e2e_w3b_lasers_sweep_f126.png)
compare(${OUT}/walk1_f176.png e2e_w3b_lasers_red_f176.png)
