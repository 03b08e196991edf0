# The boulder game in "w3b"'s boulders zone, in fixed-step runs with the "trace" switch, the hero
# placed with `pos=` on the terrace north of the game's start zone:
# - lost with cutscenes off (minigame_boulders_lose.txt), twice: he walks into the start zone
#   and is put on his spot (no button: the first start), hops one lane south (76) and pushes its
#   boulder into the companion as it walks by: the boulder breaks (219, 6000 Hz, in the WAV),
#   the game is lost (87) and everything is put back (88): the boulders and dragons reset, the
#   hero at the start zone, the companion back with him. Both runs print the same lines and
#   write the same sound; the screenshot shows the boulder setting off from the head of its lane
#   in its dust and matches its stored picture.
# - won with cutscenes (minigame_boulders_win.txt, written by minigame_boulders_win.py): the
#   intro and the start cutscene play, his first push rolls a boulder to its lane's end (its
#   impacts, 218, 6200 Hz), the dragons that come out after the companion are knocked out by
#   the boulders he hops to and pushes (each a break, 219), and the companion is home 100 s
#   after it set out: the game is won (85), the win cutscene plays and the reward is handed out
#   (86). The screenshot shows a boulder meeting a dragon on the companion's path.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

# The game's lines: "minigame: t=T MiniGame3BBoulder type 3 status S state R" ($7 S, $9 R),
# "boulder: I state S" ($2 I, $4 S) and "dragon: I state S at X Y Z" ($2 I, $4 S).
set(game "minigame|boulder|dragon|hero|companion|cutscene|pickup")

macro(boulder_run name frames)
  run_traced(${name} ${frames} "${game}" ${ARGN})
  if(NOT out MATCHES "level w3b: 186 descriptors, 294 props")
    string(REGEX MATCH "level w3b: [^\n]*" loaded "${out}")
    message(FATAL_ERROR "${name}: level w3b did not load as it should: ${loaded}")
  endif()
  if(out MATCHES "Warning")
    string(REGEX MATCH "Warning[^\n]*" warned "${out}")
    message(FATAL_ERROR "${name}: the boulder game warned: ${warned}")
  endif()
endmacro()

# ---- lost: a boulder rolled into the companion ----
foreach(run 1 2)
  boulder_run(lose${run} 420 --input ${INDIR}/minigame_boulders_lose.txt
              --audio-out ${OUT}/lose${run}.wav --screenshot 226:${OUT}/lose${run}_f226.png
              -- level=w3b pos=10800,300,1000,3.1416 trace cutscene-)
  keep_run(${run})
endforeach()
expect_same_runs()
expect_same_file(${OUT}/lose1.wav ${OUT}/lose2.wav sound)
set(lines "${lines1}")
expect_lines(lose1 "minigame: t=0.03 MiniGame3BBoulder type 3 status 0 state 0"
             "MiniGame3BBoulder type 3 status 1 state 0" "MiniGame3BBoulder type 3 status 6 state 2"
             "boulder: 4 state 2" "MiniGame3BBoulder type 3 status 8 state 4" "boulder: 4 state 3"
             "MiniGame3BBoulder type 3 status 0 state 0" "boulder: 4 state 0"
             "dragon: 0 state 0" "dragon: 1 state 0")
# The hop: put on the fourth lane's spot (z 400), he is on the fifth's (z 800) a second later;
# the boulder meets the companion on that lane; the loss's end puts him at the start zone and
# the companion comes back to him.
trace_check(lose1 hero "
/^hero: / && \$5 == \"MiniGame3BBoulder\" && \$7 == 10600 { spots[\$9] = 1 }
/^companion: / && \$5 == \"MiniGameWalk\" { cz = \$9 }
/^minigame: .* status 8 / { lostz = cz; lost = 1 }
/^minigame: .* status 0 / && lost { over = 1 }
/^hero: / && over { hx = \$7; hy = \$8; hzz = \$9 }
/^companion: / && over && \$5 != \"MiniGameWalk\" { back = 1 }
END {
  if (!(\"800.0\" in spots)) fail(\"he was never on the fifth lane's spot\")
  if (!lost || lostz < 700 || lostz > 900) fail(\"not lost on the fifth lane: companion at \" lostz)
  if (!near(hx, 10800, 1) || !near(hzz, 1200, 1)) fail(\"not back at the start zone: \" hx \" \" hzz)
  if (!back) fail(\"the companion did not leave its walk\")
}")
# The break on the companion: one 219, about 1.8 s after the push (frame 220).
expect_burst(${OUT}/lose1.wav 6000 8.2 9.4)
compare(${OUT}/lose1_f226.png e2e_minigame_boulders_lose_f226.png)

# ---- won: the dragons knocked out, the companion home ----
boulder_run(win 3400 --input ${INDIR}/minigame_boulders_win.txt --audio-out ${OUT}/win.wav
            --screenshot 1000:${OUT}/win_f1000.png -- level=w3b pos=10800,300,1000,3.1416 trace)
expect_lines(win "cutscene: CS3b_05EN.tq2" "MiniGame3BBoulder type 3 status 3 state 0"
             "cutscene: CS3b_06EN.tq2" "MiniGame3BBoulder type 3 status 6 state 2"
             "boulder: 3 state 2" "boulder: 3 state 3" "dragon: " "MiniGame3BBoulder type 3 status 9"
             "cutscene: CS3b_08EN.tq2" "MiniGame3BBoulder type 3 status 7")
# The play: hops across the lanes, at least three dragons knocked out while walking (state 4
# after 2 or 3) and none of them reaching the companion; the win 100 s after the companion set
# out (status 6 state 2) and the game's end after its cutscene; the reward handed out.
trace_check(win hero "
/^minigame: .* MiniGame3BBoulder .* status 6 state 2/ && !t0 { t0 = t(\$2) }
/^minigame: .* MiniGame3BBoulder .* status 9 / { won = t(\$2) }
/^minigame: .* MiniGame3BBoulder .* status 8 / { fail(\"lost at \" \$2) }
/^minigame: .* MiniGame3BBoulder .* status 7 / && won { ended = 1 }
/^hero: / && \$5 == \"MiniGame3BBoulder\" && \$7 == 10600 { spots[\$9] = 1 }
/^dragon: / { if (\$4 == 4 && (was[\$2] == 2 || was[\$2] == 3)) knocked++; was[\$2] = \$4 }
/^pickup: .* Lava_WeldingMask collected/ && won { handed = 1 }
END {
  n = 0; for (z in spots) n++
  if (n < 3) fail(\"he stood on \" n \" spots, not three or more\")
  if (knocked < 3) fail(knocked \" dragons knocked out, not three or more\")
  if (!won || won - t0 < 99.5 || won - t0 > 101.5) fail(\"won at \" won \" from \" t0 \", not 100 s on\")
  if (!ended) fail(\"the game did not end after the win\")
  if (!handed) fail(\"the reward was not handed out\")
}")
# The first boulder's impacts as it climbs out of the dip and up its lane's end (218, from 2 s
# after the push at play's start), and a break on each dragon knocked out (219).
bursts(${OUT}/win.wav 6200 impacts)
bursts(${OUT}/win.wav 6000 breaks)
list(LENGTH breaks n_breaks)
if(NOT impacts OR n_breaks LESS 3)
  message(FATAL_ERROR "win: impacts at ${impacts} s, breaks at ${breaks} s")
endif()
compare(${OUT}/win_f1000.png e2e_minigame_boulders_win_f1000.png)
