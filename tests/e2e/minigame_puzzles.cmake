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
# - the button press at the villain's desk (minigame_puzzles_buttons.txt), twice: walking into
#   its start zone north of the boards plays its intro and puts the hero in the villain's room;
#   each prompt's buttons are pressed together as it reaches its mark, through the three stages
#   without a miss; the win (85: status 9) plays its cutscene, the end (86) puts the hero back
#   at the start zone and the piece's cutscene follows. Both runs print the same lines; the
#   WAV holds the answers (373);
# - the button press with cutscenes off and nothing pressed: three misses, each with its miss
#   sound (374, 12100 Hz) and 2 s pause before the prompts start again, the loss (87) and the
#   end (88), the hero and the companion back at the start zone.
# The inputs that answer the shuffle and the prompts are made from a run's trace by
# minigame_puzzles_input.py.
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

# ---- the button press won ----
set(kinds "${kinds}|buttons|companion")
# Prompt lines: "buttons: stage S misses M prompt MASK T interval I at TIME" ($3 S, $5 M).
foreach(run 1 2)
  run_traced(buttons${run} 2100 "${kinds}" --input ${INDIR}/minigame_puzzles_buttons.txt
             --audio-out ${OUT}/buttons${run}.wav --screenshot 300:${OUT}/buttons${run}_f300.png
             -- level=w6a trace pos=0,0,-4100,0)
  keep_run(${run})
endforeach()
expect_same_runs()
expect_lines(buttons1 "cutscene: CS6a_23EN.tq2" "cutscene: CS6a_28EN.tq2" "cutscene: CS6a_25EN.tq2"
             "MiniGame6AButtonPress type 14 status 9" "MiniGame6AButtonPress type 14 status 0"
             "cutscene: CS1G_16EN.tq2")
trace_check(buttons1 hero "
/^buttons: / && \$5 != 0 { missed = 1 }
/^buttons: / { stages[\$3] = 1 }
/^hero: / && near(\$7, -40149, 1) && near(\$9, -49838, 1) { desk = 1 }
/^minigame: .*ButtonPress.* status 0 / && desk { ended = 1 }
/^hero: / && ended && near(\$7, 0, 1) && near(\$9, -4500, 1) { back = 1 }
END {
  if (missed) fail(\"a prompt was missed\")
  if (!stages[0] || !stages[1] || !stages[2]) fail(\"not three stages\")
  if (!desk) fail(\"the hero was not put in the villain's room\")
  if (!back) fail(\"the hero was not put back at the start zone\")
}")
bursts(${OUT}/buttons1.wav 12000 answers)
if(NOT answers)
  message(FATAL_ERROR "the button press's WAV holds no 12000 Hz answer")
endif()
compare(${OUT}/buttons1_f300.png e2e_minigame_puzzles_buttons.png)

# ---- the button press lost, cutscenes off: nothing pressed ----
file(WRITE ${OUT}/misses.txt "0\n10 stick=0,127\n40\n")
run_traced(misses 560 "${kinds}" --input ${OUT}/misses.txt --audio-out ${OUT}/misses.wav
           --screenshot 430:${OUT}/misses_f430.png -- level=w6a trace cutscene- pos=0,0,-4100,0)
trace_check(misses hero "
/^buttons: / { m = \$5 }
/^minigame: .*ButtonPress/ { st = st \" \" \$7 }
/^hero: / && st ~ / 8 .*0$/ && near(\$7, 0, 1) && near(\$9, -4500, 1) { back = 1 }
/^companion: / && st ~ / 8 .*0$/ && near(\$7, 0, 200) && near(\$9, -4500, 200) { near_ = 1 }
END {
  if (m != 2) fail(\"the prompts did not start again after two misses: \" m)
  if (st !~ / 6 8 .*0/) fail(\"the game was not lost and ended: \" st)
  if (!back || !near_) fail(\"the hero \" back \" and the companion \" near_ \" were not put back\")
}")
expect_bursts(${OUT}/misses.wav 12100 3 misses)
compare(${OUT}/misses_f430.png e2e_minigame_puzzles_misses.png)
