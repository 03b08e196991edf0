# The submarine's minigames in "w5b", in fixed-step runs with the "trace" switch:
# - the giant squid fight won (minigame_squid_fight.txt, made by minigame_squid_inputs.py): east
#   through the icebergs' gap into the start zone (the first start needs no button), the intro,
#   the submarine held on the window before the octopus, the start cutscene and play; parked
#   beside each arm in turn, it fires pulses that the arm takes one by one (each hit a flinch,
#   the arm flashing, picture "arm"), the arm dies at its 15th and the octopus squirts ink at
#   the hero (picture "ink"); the fourth arm's death, the octopus's death, the win (85), the win
#   cutscene and the end (86): the submarine back at the start zone, driving, the prize handed
#   out (picture "back"). The WAV holds the arms' strikes (466, 9550 Hz), the flinches (462,
#   9350 Hz), the squirts (465, 9500 Hz), the pulses (291, 8500 Hz) and their rings (445,
#   8800 Hz);
# - the fight lost with cutscenes off (minigame_squid_fight_lose.txt): nothing fired, the
#   submarine steered into the upper +X arm's strike; each contact takes health (3, 2, 1, 0), the
#   loss (87) and its end (88) put the submarine back at the start zone (picture "struck");
# - the ice crystal gallery won (minigame_squid_gallery_win.txt, made by the same script): west
#   into its start zone, the reticle over the middle plant and a shot every 16 frames; the
#   crystals shatter in the rings (picture "rings"), the three waves (50, 40, 40 crystals) end
#   with the plants alive, the win (85) and its end (86); the shots and rings in the WAV;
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

# The fight's lines: "octopus: t=T state S zone Z arms a b c d" ($4 S, $6 Z, $8 to $11 the arms'
# health); submarine lines "sub: t=T state S dead D timer T health H" ($4 S, $10 H); hero lines
# as common.cmake reads them.
set(fight "minigame|octopus|sub|hero|pulse")
run_traced(fight 2080 "${fight}" --input ${INDIR}/minigame_squid_fight.txt
           --audio-out ${OUT}/fight.wav --screenshot 560:${OUT}/fight_arm.png
           --screenshot 760:${OUT}/fight_ink.png --screenshot 2070:${OUT}/fight_back.png
           -- level=w5b trace)
trace_check(fight hero "
/^minigame: t=[0-9.]+ MiniGame5BGiantSquid / { st = st \" \" \$7; if (\$7 == 0 && played) ended = 1 }
/^minigame: t=[0-9.]+ MiniGame5BGiantSquid .* status 6 / { played = 1 }
/^octopus: / {
  h = \$8 + \$9 + \$10 + \$11
  if (seen && h < health - 1) fail(\"two hits counted at once: \" \$0)
  if (seen && h < health) hits++
  seen = 1; health = h
  dead = (\$8 == 0) + (\$9 == 0) + (\$10 == 0) + (\$11 == 0)
  if (dead > deaths) { deaths = dead; order = order \" \" (\$8 == 0 ? 1 : 0) (\$9 == 0 ? 1 : 0) (\$10 == 0 ? 1 : 0) (\$11 == 0 ? 1 : 0); squirted = 0 }
  if (\$4 == 2) flinches++
  if (\$4 == 3 && deaths > 0 && !squirted) { squirted = 1; squirts++ }
  if (\$4 == 4) { if (h != 0) fail(\"the octopus died with arms alive: \" \$0); died = 1 }
}
/^sub: / && played && !ended && \$4 != 2 { fail(\"the submarine left its giant squid state in play: \" \$0) }
/^sub: / && ended && \$4 == 1 { driving = 1 }
/^hero: / && ended && near(\$7, 3000, 1) && near(\$8, -600, 1) && near(\$9, -600, 1) { back = 1 }
END {
  if (st !~ / 1 3 .*4 .*6 .*9 .*0/) fail(\"the fight did not go zone, intro, start, play, win, end: \" st)
  if (hits != 60) fail(\"the arms took \" hits \" counted hits, not 15 each\")
  if (order != \" 0010 1010 1110 1111\") fail(\"the arms did not die one by one as the submarine met them:\" order)
  if (squirts != 3) fail(\"the octopus did not squirt after each of the first three arms' deaths: \" squirts)
  if (!flinches || !died) fail(\"no flinch or no death\")
  if (!back || !driving) fail(\"the submarine was not put back at the start zone, driving\")
}")
if(NOT run_out MATCHES "cutscene: CS5b_06EN")
  message(FATAL_ERROR "fight: the win cutscene did not play:\n${run_out}")
endif()
# Each tone in the fight, where its events are (the WAV runs some 0.45 s ahead of the level).
set(wav ${OUT}/fight.wav)
expect_tone_between(${wav} 9550 12.5 15 "the first strikes, 466")
expect_tone_between(${wav} 9350 30 35 "a flinch, 462")
expect_tone_between(${wav} 9500 24.9 26 "the squirt after the first arm's death, 465")
expect_tone_between(${wav} 9500 38.9 40 "the squirt after the second arm's death, 465")
expect_tone_between(${wav} 9500 49.9 51 "the squirt after the third arm's death, 465")
foreach(tone 8500 8800)
  bursts(${wav} ${tone} times)
  list(LENGTH times n)
  # Bursts close together merge: some 60 hits and the misses show as at least 40.
  if(n LESS 40)
    message(FATAL_ERROR "${wav}: ${n} bursts of ${tone} Hz, too few for the pulses of the fight")
  endif()
endforeach()
compare(${OUT}/fight_arm.png e2e_minigame_squid_arm.png)
compare(${OUT}/fight_ink.png e2e_minigame_squid_ink.png)
compare(${OUT}/fight_back.png e2e_minigame_squid_back.png)

# Lost with cutscenes off: the arm's contacts.
run_traced(struck 520 "${fight}" --input ${INDIR}/minigame_squid_fight_lose.txt
           --screenshot 395:${OUT}/struck.png -- level=w5b trace cutscene-)
trace_check(struck hero "
/^minigame: t=[0-9.]+ MiniGame5BGiantSquid / { st = st \" \" \$7; if (\$7 == 0 && lost) ended = 1 }
/^minigame: t=[0-9.]+ MiniGame5BGiantSquid .* status 6 / { played = 1 }
/^minigame: t=[0-9.]+ MiniGame5BGiantSquid .* status 8 / { lost = 1 }
/^sub: / && played && !lost && \$10 != hp { hs = hs \" \" \$10; hp = \$10 }
/^sub: / && lost && !ended && \$10 == 0 { hs = hs \" 0\"; hp = 0 }
/^pulse: / { fail(\"a pulse was fired: \" \$0) }
/^hero: / && ended && !placed { placed = 1; if (!near(\$7, 3000, 1) || !near(\$8, -600, 1) || !near(\$9, -600, 1)) fail(\"not put back at the start zone: \" \$0) }
END {
  if (st !~ / 1 3 .*4 .*6 .*8 .*0/) fail(\"the fight did not go zone, intro, start, play, loss, end: \" st)
  if (hs != \" 3 2 1 0\") fail(\"the contacts did not take health 3, 2, 1, 0:\" hs)
  if (!placed) fail(\"no hero line after the end\")
}")
compare(${OUT}/struck.png e2e_minigame_squid_struck.png)

# The gallery won.
run_traced(won 4380 "${kinds}" --input ${INDIR}/minigame_squid_gallery_win.txt
           --audio-out ${OUT}/won.wav --screenshot 600:${OUT}/won_rings.png -- level=w5b trace)
trace_check(won minigame "
/^minigame: t=[0-9.]+ MiniGame5BIceCrystal / { st = st \" \" \$7 }
/^crystals: / && \$6 > 0 && \$4 != wave { waves = waves \" \" \$4 \":\" \$6; wave = \$4 }
/^crystals: / && \$4 == 0 && \$6 > 0 && !first { first = 1; waves = \" 0:\" \$6; wave = 0 }
/^crystals: / { alive = (\$8 > 0) + (\$9 > 0) + (\$10 > 0) }
/^minigame: t=[0-9.]+ MiniGame5BIceCrystal .* status 9 / && !won { won = 1; if (alive < 1) fail(\"won with no plant alive\") }
END {
  if (st !~ / 1 3 .*4 .*6 .*9 .*0/) fail(\"the gallery did not go zone, intro, start, play, win, end: \" st)
  if (waves != \" 0:50 1:40 2:40\") fail(\"the waves did not drop 50, 40 and 40:\" waves)
  if (!won) fail(\"no win\")
}")
foreach(tone 8500 8800)
  bursts(${OUT}/won.wav ${tone} times)
  list(LENGTH times n)
  if(n LESS 200)
    message(FATAL_ERROR "won.wav: ${n} bursts of ${tone} Hz, not a shot every half second")
  endif()
endforeach()
compare(${OUT}/won_rings.png e2e_minigame_squid_rings.png)
