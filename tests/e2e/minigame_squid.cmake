# The submarine's minigames in "w5b", in fixed-step runs with the "trace" switch:
# - the ice crystal gallery lost with cutscenes off ("cutscene-"), twice: the submarine drives
#   west into the start zone (minigame_squid_gallery_lose.txt) and fires nothing; the crystals
#   take the flowers one by one (each loss with its tone, 464 at 9400 Hz), every plant is gone
#   within the first wave, which drops no more crystals, and the loss (87) comes when the
#   crystals still falling are done, at that wave's end; the gallery ends (88) and stands
#   ready again. Both runs print the same lines and statistics and write the same sound.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

# The lines: "minigame: t=T NAME type N status S state R" ($3 NAME, $7 S) and "crystals: t=T
# wave W toDrop N plants p q r" ($4 W, $6 N, $8 $9 $10 the plants' flower bits).
set(kinds "minigame|crystals")

foreach(run 1 2)
  run_traced(gallery${run} 800 "${kinds}" --input ${INDIR}/minigame_squid_gallery_lose.txt
             --audio-out ${OUT}/gallery${run}.wav
             --screenshot 400:${OUT}/gallery${run}_falling.png -- level=w5b trace cutscene-)
  keep_run(${run})
endforeach()
expect_same_runs()
expect_same_file(${OUT}/gallery1.wav ${OUT}/gallery2.wav sound)
trace_check(gallery1 minigame "
/^minigame: t=[0-9.]+ MiniGame5BIceCrystal / { st = st \" \" \$7 }
/^crystals: / && \$6 > 0 && \$4 == 0 { dropping = 1 }
/^crystals: / && dropping && \$8 + \$9 + \$10 < last && !over { lost++ }
/^crystals: / && dropping { if (!over) last = \$8 + \$9 + \$10 }
/^crystals: / && dropping && \$8 == 0 && \$9 == 0 && \$10 == 0 && !gone { gone = 1 }
/^crystals: / && gone && \$6 == 0 && !stopped { stopped = 1 }
/^crystals: / && \$4 != 0 { fail(\"a second wave began: \" \$0) }
/^minigame: t=[0-9.]+ MiniGame5BIceCrystal .* status 8 / && !over { over = 1; if (!stopped) fail(\"lost before every plant was gone and the wave stopped dropping\") }
/^crystals: / && over && \$8 == 15 && \$9 == 15 && \$10 == 15 { reset = 1 }
END {
  if (st !~ / 1 3 .*4 .*6 .*8 .*0/) fail(\"the gallery did not go zone, intro, start, play, loss, end: \" st)
  if (lost < 5) fail(\"the flowers were not lost one by one: \" lost \" losses\")
  if (!reset) fail(\"the board was not reset after the loss\")
}")
# The flowers lost (464) sound through the wave; the WAV runs some 0.45 s ahead of the level.
expect_tone_between(${OUT}/gallery1.wav 9400 4 8 "the first flowers lost, 464")
expect_tone_between(${OUT}/gallery1.wav 9400 17 21 "the last flowers lost, 464")
compare(${OUT}/gallery1_falling.png e2e_minigame_squid_gallery_falling.png)
