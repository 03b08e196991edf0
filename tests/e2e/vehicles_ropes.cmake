# The mine-cart ride north of "w3b"'s props zone, in fixed-step runs with the "trace" switch and
# cutscenes off, the hero placed with `pos=` south of the start zone and under scripted input:
# - "win": into the zone (never played, so it starts), seated and riding; a lean right that tips
#   the cart with sparks, a hop with A, the switch's sign and the right branch taken with the
#   stick, the jump and its landing, the end (the win once, the hero at the exit beside the
#   teleporter); the rolling loop (6100 Hz) and the landings (6300 Hz) in the WAV.
# Each screenshot matches its stored picture.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

set(level_line "level w3b: 180 descriptors, 280 props")

run_traced(win 240 "hero|minigame|cart" --input ${INDIR}/vehicles_minecart_win.txt
           --audio-out ${OUT}/win.wav --screenshot 55:${OUT}/win_f55.png
           --screenshot 230:${OUT}/win_f230.png
           -- level=w3b pos=0,0,-6700,0 cutscene- allweapons trace)
if(NOT run_out MATCHES "${level_line}")
  string(REGEX MATCH "level w3b: [^\n]*" loaded "${run_out}")
  message(FATAL_ERROR "win: level w3b did not load as it should: ${loaded}")
endif()
# "cart: t=T state S seg N t P speed V lean L" ($4 S, $6 N, $12 L); "minigame: t=T TYPE type 4
# status S state -1" ($7 S); "hero: ... state N NAME at X Y Z health H" ($4 N, $11 H).
trace_check(win hero "
/^minigame: / { st = st \" \" \$7 }
/^hero: / && \$4 == 21 { seated = 1 }
/^cart: / && \$4 == 2 && \$12 >= 0.3 { tipped = 1 }
/^cart: / && \$4 == 2 && \$6 == 3 { right = 1 }
/^cart: / && \$6 == 2 { left = 1 }
/^cart: / && \$4 == 3 { jumped = 1 }
/^cart: / && jumped && \$4 == 2 && \$6 == 5 { landed = 1 }
/^cart: / && \$4 == 5 { done++ }
/^hero: / { health = \$11 }
END {
  if (st !~ /^ 0 1 3 4 6 .*9 7 0/) fail(\"the ride's statuses were\" st)
  if (!seated) fail(\"he was never seated in the cart\")
  if (!tipped) fail(\"the lean never tipped the cart\")
  if (left || !right) fail(\"the stick did not take the right branch\")
  if (!jumped || !landed) fail(\"the cart did not jump the gap and land: \" jumped \" \" landed)
  if (done != 1) fail(\"the end was reached \" done \" times\")
  if (!near(hx, 300, 1) || !near(hz, -10300, 1)) fail(\"he ended at \" hx \" \" hz \", not the exit\")
  if (health != 3) fail(\"he ended with health \" health)
}")
expect_tone_between(${OUT}/win.wav 6100 0 3 "the cart rolling")
expect_tone_between(${OUT}/win.wav 6300 3 7 "the cart landing")
compare(${OUT}/win_f55.png e2e_vehicles_minecart_tipped_f55.png)
compare(${OUT}/win_f230.png e2e_vehicles_minecart_exit_f230.png)
