# The picture puzzles of "w6a", in fixed-step runs with the "trace" switch; the hero is put before
# a start zone with pos= and walks into it (the first start needs no button):
# - the 3 x 3 picture puzzle with cutscenes (minigame_puzzles_solve.txt), twice: the intro and
#   the start cutscene play, the board shuffles itself, and the traced shuffle is undone in
#   reverse, half with the stick and half with the direction pad; the picture is whole (373),
#   the win comes two seconds later (85: status 9), "OnComplete" lights the signal post beside
#   the board, and the win cutscene ends (86). Both runs print the same lines; the WAV holds the
#   slides' loop (23, 6650 Hz) and the solved chime (373, 12000 Hz);
# - the 4 x 4 puzzle ("PIC_SCRAMBLED", type 13) with cutscenes off, quit from the pause menu
#   once shuffled (83, then 84): the tiles stay where the shuffle left them.
# The input that answers the shuffle is made from a run's trace by minigame_puzzles_input.py.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

# The lines: "minigame: t=T NAME type N status S state R" ($7 S), "puzzle: grid ..." and
# "puzzle: shuffle ...", the signal posts' and the cutscenes'.
set(kinds "minigame|puzzle|signal|cutscene|hero")

# ---- the 3 x 3 puzzle solved ----
foreach(run 1 2)
  run_traced(solve${run} 700 "${kinds}" --input ${INDIR}/minigame_puzzles_solve.txt
             --audio-out ${OUT}/solve${run}.wav --screenshot 420:${OUT}/solve${run}_f420.png
             -- level=w6a trace pos=-500,0,-3000,0)
  if(NOT run_out MATCHES "level w6a: 52 descriptors, 68 props")
    message(FATAL_ERROR "solve${run}: level w6a did not load as it should:\n${run_out}")
  endif()
  keep_run(${run})
endforeach()
expect_same_runs()
trace_check(solve1 minigame "
/^minigame: .*PicturePuzzle type 12 / { st = st \" \" \$7 }
/^puzzle: shuffle .* of PicturePuzzle3/ { shuffled = 1 }
/^puzzle: grid / && shuffled { slides++; final = \$0 }
/^signal: .* got 51/ && slides { lit = 1 }
END {
  if (!shuffled) fail(\"the board was not shuffled\")
  if (slides != 25) fail(\"not 25 slides back: \" slides)
  if (!index(final, \"grid -1 0 1 / 2 3 4 / 5 6 7 of PicturePuzzle3\")) fail(\"not solved: \" final)
  if (st !~ / 1 3 4 6 6 9 7 0/) fail(\"the game did not go zone, intro, start, play, win: \" st)
  if (!lit) fail(\"OnComplete did not light the signal post\")
}")
expect_tone_between(${OUT}/solve1.wav 6650 5 10 "the shuffle's slides")
bursts(${OUT}/solve1.wav 12000 chimes)
if(NOT chimes)
  message(FATAL_ERROR "the solve's WAV holds no 12000 Hz chime")
endif()
compare(${OUT}/solve1_f420.png e2e_minigame_puzzles_solve.png)

# ---- the 4 x 4 puzzle quit, cutscenes off: Start, up to "Quit minigame", A ----
file(WRITE ${OUT}/quit.txt "0\n10 stick=0,127\n40\n150 start\n151\n162 up\n163\n175 A\n176\n")
run_traced(quit 220 "${kinds}" --input ${OUT}/quit.txt --screenshot 215:${OUT}/quit_f215.png
           -- level=w6a trace cutscene- pos=500,0,-3000,0)
trace_check(quit minigame "
/^minigame: .*PicturePuzzle type 13 / { st = st \" \" \$7 }
/^puzzle: shuffle .* of PIC_SCRAMBLED/ { shuffled = 1 }
/^puzzle: grid .* of PIC_SCRAMBLED/ { grids++ ; if (st ~ / 10/) moved = 1 }
END {
  if (!shuffled || grids != 25) fail(\"the board was not shuffled alone: \" grids \" slides\")
  if (moved) fail(\"a tile moved after the quit\")
  if (st !~ / 1 3 4 6 6 10 0/) fail(\"the game was not played and quit: \" st)
}")
compare(${OUT}/quit_f215.png e2e_minigame_puzzles_quit.png)
