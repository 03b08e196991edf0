# The boulder game in "w3b"'s boulders zone, lost with cutscenes off, in two fixed-step runs
# with the "trace" switch (minigame_boulders_lose.txt), the hero placed with `pos=` on the
# terrace north of the game's start zone: he walks into the start zone and is put on his spot
# (no button: the first start), hops one lane south (76) and pushes its boulder into the
# companion as it walks by: the boulder breaks (219, 6000 Hz, in the WAV), the game is lost (87)
# and everything is put back (88): the boulders and dragons reset, the hero at the start zone,
# the companion back with him. Both runs print the same lines and write the same sound; the
# screenshot shows the boulder setting off from the head of its lane in its dust and matches its
# stored picture. Then the game won with cutscenes, as the boulder driver plays it
# (minigame_boulders_win.txt, its own run writing the same input again): a first boulder rolled
# to its lane's end, hops between all five spots, dragons knocked out, the companion home 100 s
# after it set out and the reward handed out; the recorded play replayed prints the same lines
# and writes the same sound.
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


# ---- won: the companion home with the reward ----
# The play is the boulder driver's: the run it drives writes the recorded input again, byte for
# byte. The intro and start cutscenes play first (about 5 s); the win's and the reward's after.
set(start level=w3b pos=10800,300,1000,3.1416 trace)
expect_driven(minigame_boulders_win.txt 3300 "${game}|cutscene" --audio-out ${OUT}/win.wav
              --screenshot 660:${OUT}/win_f660.png --screenshot 3250:${OUT}/win_f3250.png
              -- ${start})
if(NOT out MATCHES "level w3b: 186 descriptors, 294 props" OR out MATCHES "Warning")
  string(REGEX MATCH "(level w3b|Warning)[^\n]*" seen "${out}")
  message(FATAL_ERROR "driven: the level did not load quietly: ${seen}")
endif()
expect_lines(driven "cutscene: CS3b_05EN.tq2" "MiniGame3BBoulder type 3 status 3 state 0"
             "cutscene: CS3b_06EN.tq2" "MiniGame3BBoulder type 3 status 6 state 2"
             "MiniGame3BBoulder type 3 status 9 state 3" "MiniGame3BBoulder type 3 status 0 state 3"
             "cutscene: CS1G_16EN.tq2")
# The first push rolls the fourth lane's boulder to its lane's end untouched (no dragon falls as
# it breaks); later boulders break on dragons (a boulder's break and a dragon's fall in one
# frame's lines); the hero stands on every spot; no loss; the win 100 s into play, the companion
# home, and the reward's cutscene after the win's end (status 0 from 9).
trace_check(driven hero "
/^boulder: / && \$4 == 2 && !first { first = \$2 + 1 }
/^boulder: / && \$4 == 3 && \$2 + 1 == first && !ended { ended = 1; endline = NR }
/^dragon: / && \$4 == 4 {
  if (prev ~ /^boulder: .* state 3$/) knocks++
  if (ended && NR == endline + 1) fail(\"a dragon fell as the first boulder broke\")
}
/^hero: / && \$5 == \"MiniGame3BBoulder\" && \$7 == 10600 { spots[\$9] = 1 }
/^minigame: .*Boulder.* status 8 / { fail(\"the game was lost at \" \$2) }
/^minigame: .*Boulder.* status 6 state 2/ { played = t(\$2) }
/^minigame: .*Boulder.* status 9 state 3/ { won = t(\$2); wcz = cz; wcx = cx }
/^minigame: .*Boulder.* status 0 / && won { over = 1 }
/^cutscene: CS1G_16/ && over { handed = 1 }
/^companion: / { cx = \$7; cz = \$9 }
{ prev = \$0 }
END {
  if (!ended) fail(\"the first boulder did not break at its lane's end\")
  if (knocks < 10) fail(knocks \" dragons knocked out\")
  for (z = -800; z <= 800; z += 400)
    if (!((z \".0\") in spots)) fail(\"he was never on the spot at z \" z)
  if (!won || !near(won - played, 100, 0.2)) fail(\"won \" won \" after play from \" played)
  if (!near(wcx, 9000, 1) || wcz < 1100) fail(\"the companion at \" wcx \" \" wcz \" at the win\")
  if (!handed) fail(\"no reward after the win\")
}")
# The first roll (pushed at frame 170, 5.7 s): its impacts (218, 6200 Hz) where it climbs out of
# the dip and up to the lane's end, and no break's tone (219, 6000 Hz) on its way; later each
# knock's break sounds its 219.
bursts(${OUT}/win.wav 6200 impacts)
bursts(${OUT}/win.wav 6000 breaks)
set(first_impacts 0)
foreach(at ${impacts})
  if(at GREATER 5.7 AND at LESS 9.0)
    math(EXPR first_impacts "${first_impacts} + 1")
  endif()
endforeach()
set(first_breaks 0)
set(play_breaks 0)
foreach(at ${breaks})
  if(at GREATER 5.7 AND at LESS 9.0)
    math(EXPR first_breaks "${first_breaks} + 1")
  elseif(at GREATER 9.0 AND at LESS 105.0)
    math(EXPR play_breaks "${play_breaks} + 1")
  endif()
endforeach()
if(NOT first_impacts EQUAL 2 OR NOT first_breaks EQUAL 0 OR play_breaks LESS 10)
  message(FATAL_ERROR "win: impacts ${impacts} s, breaks ${breaks} s: not two impacts and no break "
                      "on the first roll, then the knocks' breaks")
endif()
# A boulder bursting on a dragon at the companion's path, in sparks, fire and dust; the reward's
# cutscene after the win.
compare(${OUT}/win_f660.png e2e_minigame_boulders_win_f660.png)
compare(${OUT}/win_f3250.png e2e_minigame_boulders_win_f3250.png)
# The recorded play replayed prints the same lines and writes the same sound.
set(driven_lines "${lines}")
run_traced(replay 3300 "${game}|cutscene" --input ${INDIR}/minigame_boulders_win.txt
           --audio-out ${OUT}/replay.wav -- ${start})
if(NOT lines STREQUAL driven_lines)
  message(FATAL_ERROR "the replayed win's lines differ from the driven run's")
endif()
expect_same_file(${OUT}/win.wav ${OUT}/replay.wav sound)
