# The mine-cart ride north of "w3b"'s props zone, in fixed-step runs with the "trace" switch and
# cutscenes off, the hero placed with `pos=` south of the start zone and under scripted input:
# - "win": into the zone (never played, so it starts), seated and riding; a lean right that tips
#   the cart with sparks, a hop with A, the switch's sign and the right branch taken with the
#   stick, the jump and its landing, the jump switch's sign and the west end chosen there with
#   the stick, the jump onto it and its landing, that end (the win once, the hero at the exit
#   beside the teleporter); the rolling loop (6100 Hz) and the landings (6300 Hz) in the WAV.
# - "restart": seated, then no input: the left branch at the switch and round its loop, the beam
#   striking him once a lap, until his health runs out on the third; the cart brakes below the
#   floor speed with sparks, stops, and rides on from the start of the track with his health 3
#   again.
# Each screenshot matches its stored picture.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

set(level_line "level w3b: 186 descriptors, 294 props")

run_traced(win 240 "hero|minigame|cart" --input ${INDIR}/vehicles_minecart_win.txt
           --audio-out ${OUT}/win.wav --screenshot 55:${OUT}/win_f55.png
           --screenshot 162:${OUT}/win_f162.png
           --screenshot 230:${OUT}/win_f230.png
           -- level=w3b pos=0,0,-6700,0 cutscene- allweapons trace)
if(NOT run_out MATCHES "${level_line}")
  string(REGEX MATCH "level w3b: [^\n]*" loaded "${run_out}")
  message(FATAL_ERROR "win: level w3b did not load as it should: ${loaded}")
endif()
# "cart: t=T state S seg N t P speed V lean L" ($4 S, $6 N, $12 L); "minigame: t=T TYPE type 4
# status S state -1" ($7 S; the ride's own, the level's other minigames print theirs too);
# "hero: ... state N NAME at X Y Z health H" ($4 N, $11 H).
trace_check(win hero "
/^minigame: .* MiniGame3BMineCart / { st = st \" \" \$7 }
/^hero: / && \$4 == 21 { seated = 1 }
/^cart: / && \$4 == 2 && \$12 >= 0.3 { tipped = 1 }
/^cart: / && \$4 == 2 && \$6 == 3 { right = 1 }
/^cart: / && \$6 == 2 { left = 1 }
/^cart: / && \$4 == 3 { jumped = 1 }
/^cart: / && jumped && \$4 == 2 && \$6 == 5 { landed = 1 }
/^cart: / && \$4 == 3 && \$6 == 8 { thrown = 1 }
/^cart: / && thrown && \$4 == 2 && \$6 == 8 { west = 1 }
/^cart: / && \$6 == 6 { ahead = 1 }
/^cart: / && \$4 == 5 { done++; doneOn = \$6 }
/^hero: / { health = \$11 }
END {
  if (st !~ /^ 0 1 3 4 6 .*9 7 0/) fail(\"the ride's statuses were\" st)
  if (!seated) fail(\"he was never seated in the cart\")
  if (!tipped) fail(\"the lean never tipped the cart\")
  if (left || !right) fail(\"the stick did not take the right branch\")
  if (!jumped || !landed) fail(\"the cart did not jump the gap and land: \" jumped \" \" landed)
  if (!thrown || !west || ahead)
    fail(\"the jump switch did not throw the cart onto the west end: \" thrown \" \" west \" \" ahead)
  if (done != 1 || doneOn != 8) fail(\"the end was reached \" done \" times, last on \" doneOn)
  if (!near(hx, 300, 1) || !near(hz, -10300, 1)) fail(\"he ended at \" hx \" \" hz \", not the exit\")
  if (health != 3) fail(\"he ended with health \" health)
}")
expect_tone_between(${OUT}/win.wav 6100 0 3 "the cart rolling")
expect_tone_between(${OUT}/win.wav 6300 3 7 "the cart landing")
compare(${OUT}/win_f55.png e2e_vehicles_minecart_tipped_f55.png)
compare(${OUT}/win_f162.png e2e_vehicles_minecart_jumpswitch_f162.png)
compare(${OUT}/win_f230.png e2e_vehicles_minecart_exit_f230.png)

run_traced(restart 360 "hero|minigame|cart" --input ${INDIR}/vehicles_minecart_restart.txt
           --screenshot 310:${OUT}/restart_f310.png
           -- level=w3b pos=0,0,-6700,0 cutscene- allweapons trace)
# The hits come under the beam on the left branch (2) and its loop (7); at 0 the cart brakes on
# the loop below the floor speed of 300, which only braking gives off the end segment, then
# rides from segment 0 with health 3.
trace_check(restart hero "
/^minigame: .* MiniGame3BMineCart / { st = st \" \" \$7 }
/^hero: / && \$4 == 21 { seated = 1 }
/^hero: / { if (\$11 < health || health == \"\") hits = hits \" \" \$11; health = \$11 }
/^hero: / && \$11 == 0 { out = 1 }
/^cart: / && out && !braked && \$6 == 7 && \$10 < 300 { braked = 1 }
/^cart: / && braked && !back && \$6 == 0 && \$8 < 0.05 { back = 1 }
/^hero: / && back && \$11 == 3 { healed = 1 }
/^cart: / && \$4 == 5 { done = 1 }
END {
  if (!seated) fail(\"he was never seated in the cart\")
  if (hits !~ /^ 3 2 1 0/) fail(\"his health went\" hits)
  if (!braked) fail(\"the cart never braked on the loop after his health ran out\")
  if (!back) fail(\"the ride did not restart at segment 0\")
  if (!healed) fail(\"his health was not 3 again after the restart\")
  if (done) fail(\"the ride was won\")
  if (st !~ /^ 0 1 3 4 6\$/) fail(\"the ride's statuses were\" st)
}")
compare(${OUT}/restart_f310.png e2e_vehicles_minecart_braking_f310.png)
