# The boulder game in "w3b"'s boulders zone, lost with cutscenes off, in two fixed-step runs
# with the "trace" switch (minigame_boulders_lose.txt), the hero placed with `pos=` on the
# terrace north of the game's start zone: he walks into the start zone and is put on his spot
# (no button: the first start), hops one lane south (76) and pushes its boulder into the
# companion as it walks by: the boulder breaks (219, 6000 Hz, in the WAV), the game is lost (87)
# and everything is put back (88): the boulders and dragons reset, the hero at the start zone,
# the companion back with him. Both runs print the same lines and write the same sound; the
# screenshot shows the boulder setting off from the head of its lane in its dust and matches its
# stored picture.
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

