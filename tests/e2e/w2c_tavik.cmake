# Tavik, the world-2 boss, in his arena of "w2c" (zone "tavik"), in fixed-step runs with the
# "trace" switch and the gadgets without the development switch's invincibility.
#
# The fight's start, in two identical runs: the hero starts past the entrance's line, which wakes
# the boss and plays the intro (cutscene 1); the boss jumps onto his first place (stage 0 ends),
# waits, summons a figure that fades into his hand (sub-state 3) and shoves it at the hero (the
# throw's tone 514 at 14350 Hz): the figure tumbles towards him (its sub-state 11).
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

foreach(run 1 2)
  run_traced(fight${run} 330 "enemy|cutscene" --audio-out ${OUT}/fight${run}.wav
             --screenshot 250:${OUT}/fight${run}_f250.png
             -- level=w2c pos=7000,0,1300 allweapons trace)
  keep_run(${run})
endforeach()
expect_same_runs()
expect_same_file(${OUT}/fight1.wav ${OUT}/fight2.wav "sound")
expect_same_file(${OUT}/fight1_f250.png ${OUT}/fight2_f250.png "frame 250")
trace_check(fight1 enemy "
/^cutscene: CS2c_01EN/ { intro = 1 }
/^enemy: / && \$3 == \"Tavik\" && \$7 == 1 { woke = 1 }
/^enemy: / && \$3 == \"Tavik\" && \$7 == 1 && \$9 == 3 && woke { summoned = 1 }
/^enemy: / && \$3 == \"ZorVan\" && \$9 == 11 && summoned { shoved = 1 }
END {
  if (!intro) fail(\"no intro\")
  if (!woke) fail(\"he did not wake into stage 1\")
  if (!summoned) fail(\"he did not summon a figure\")
  if (!shoved) fail(\"he did not shove it\")
}")
expect_bursts(${OUT}/fight1.wav 14350 1 shove)
# Frame 250: from behind the hero, the companion before him; far off in the arena's north the
# boss, purple, the summoned figure's glow in his hand, the two lifts either side of him.
compare(${OUT}/fight1_f250.png e2e_w2ctavik_summon_f250.png)

# The close attack, in two identical runs (`bosshits=0`: he starts awake in stage 1 at his
# list's first point, 200 north of the hero): the hero within 300 draws the close attack at
# once; its ring grows round him (the tone 515 at 14550 Hz) and hurts the hero once (health 3
# to 2); the hero in the lower floor's back half has the boss place two figures there.
foreach(run 1 2)
  run_traced(close${run} 150 "hero|enemy" --audio-out ${OUT}/close${run}.wav
             --screenshot 100:${OUT}/close${run}_f100.png
             -- level=w2c pos=7000,0,-800 allweapons bosshits=0 trace)
  keep_run(${run})
endforeach()
expect_same_runs()
expect_same_file(${OUT}/close1_f100.png ${OUT}/close2_f100.png "frame 100")
trace_check(close1 hero "
/^enemy: / && \$3 == \"Tavik\" && \$7 == 1 && \$9 == 5 { attacked = 1 }
/^hero: / && \$11 == 2 && attacked { hurt = 1 }
/^hero: / && \$11 < 2 { fail(\"hurt more than once: health \" \$11) }
END {
  if (!attacked) fail(\"no close attack\")
  if (!hurt) fail(\"the ring did not hurt him\")
}")
bursts(${OUT}/close1.wav 14550 rings)
if(NOT rings)
  message(FATAL_ERROR "close1: no close attack's tone")
endif()
# Frame 100: from behind the hero, the ring's pale arcs spread round the boss above him; the two
# figures he placed run at the hero's feet.
compare(${OUT}/close1_f100.png e2e_w2ctavik_ring_f100.png)

# The first hit, in two identical runs (tests/e2e/w2c_tavik_hit.txt): the hero walks north to
# 450, short of the lower floor's back half, and keeps firing the magnetic ray's spiral shot.
# The shoved figures tumble along the boss's list toward him; the shots blast them back and
# charge the boss. The first flies over him before he is charged; a later one, blasted in front
# of him while he is charged, is drawn into him: his first hit (stage 1, 6 hit points), his
# flinch with 5 left, and stage 2, whose run takes him off his place.
foreach(run 1 2)
  run_traced(hit${run} 540 "enemy|tavik|hero" --input ${INDIR}/w2c_tavik_hit.txt
             --screenshot 300:${OUT}/hit${run}_f300.png
             -- level=w2c pos=7000,0,1300 allweapons trace)
  expect_lines(hit${run} "tavik: charge 1" "tavik: hit stage 1 hp 6")
  keep_run(${run})
endforeach()
expect_same_runs()
expect_same_file(${OUT}/hit1_f300.png ${OUT}/hit2_f300.png "frame 300")
# Enemy lines "enemy: t=T NAME id N super S sub U hp H at X Y Z" (for him S the stage, U the
# sub-state: 4 Shove, 13 RunToDest, 14 Flinch; for a figure U 4 the magnetic blast, 11 the
# tumble); hero lines "hero: t=T state N NAME at X Y Z health H lives L".
trace_check(hit1 hero "
/^tavik: charge 1/ { charged = 1 }
/^enemy: / && \$3 == \"ZorVan\" && \$9 == 11 { tumbled = 1 }
/^enemy: / && \$3 == \"ZorVan\" && \$9 == 4 { blasts++; if (charged) blastCharged = 1 }
/^tavik: hit/ { hits++; if (!blastCharged) fail(\"a hit without a figure blasted while he was charged\") }
/^enemy: / && \$3 == \"Tavik\" && \$9 == 14 && hits { flinched = \$11 }
/^enemy: / && \$3 == \"Tavik\" && \$7 == 2 { stage2 = 1; if (\$13 < 6800 || \$13 > 7200) ran = 1 }
/^hero: / && \$9 < 400 { fail(\"the hero entered the back half: \" \$0) }
/^hero: / && \$11 != 3 { fail(\"the hero was hurt: \" \$0) }
END {
  if (!tumbled) fail(\"no shoved figure tumbled\")
  if (blasts < 2) fail(blasts \" figures blasted, not the one before the charge and the one after\")
  if (hits != 1) fail(hits \" hits, not 1\")
  if (flinched != 5) fail(\"no flinch with 5 hit points: \" flinched)
  if (!stage2) fail(\"no stage 2\")
  if (!ran) fail(\"stage 2's run did not take him off his place\")
}")
# Frame 300: from behind the hero, the companion at his left, the spiral shot's pale strands
# reaching north to the boss, small and purple in the charge's blue-white glow.
compare(${OUT}/hit1_f300.png e2e_w2ctavik_hit_f300.png)

# The death (tests/e2e/w2c_tavik_death.txt, `bosshits=1`: stage 2, 5 hit points): the hero
# walks from the entrance's restart point up to the boss and stays; the close attack's ring
# takes his health, 3 to 0: he dies, starts again at the entrance, and the boss is asleep again
# at his first place in stage 0 with 6 hit points, and stays so.
run_traced(death 560 "enemy|hero" --input ${INDIR}/w2c_tavik_death.txt
           -- level=w2c pos=7000,0,1700 allweapons bosshits=1 trace)
trace_check(death hero "
/^enemy: / && \$3 == \"Tavik\" && \$9 == 5 && !died { ring = 1 }
/^hero: / && \$11 < health && !died { if (!ring) fail(\"hurt before the ring: \" \$0); health = \$11 }
/^hero: / && \$4 == 25 { died = 1 }
/^hero: / && died && \$4 == 1 && !back { back = 1; if (\$9 < 1500 || \$11 != 3) fail(\"not back at the entrance with 3: \" \$0) }
/^enemy: / && \$3 == \"Tavik\" && died { if (\$7 == 0) asleep = 1; else if (asleep) fail(\"he woke again: \" \$0); last = \$0; lastOk = \$7 == 0 && \$9 == 1 && \$11 == 6 && \$13 == 7000.0 && \$15 == -800.0 }
BEGIN { health = 3 }
END {
  if (!ring) fail(\"no close attack\")
  if (health != 0 || !died) fail(\"the hero did not die: health \" health)
  if (!back) fail(\"no restart\")
  if (!lastOk) fail(\"the boss is not asleep at his first place in stage 0 with 6: \" last)
}")

# A figure striking the hero (tests/e2e/w2c_tavik_struck.txt, `bosshits=1`): the hero stops on
# the line of the boss's next shove, about 900 from him; the shoved figure tumbles into him and
# breaks: the strike's tone (516 at 950 Hz) and his health 3 to 2, the boss waiting, not
# attacking, all the while.
run_traced(struck 270 "enemy|hero" --input ${INDIR}/w2c_tavik_struck.txt
           --audio-out ${OUT}/struck.wav -- level=w2c pos=7000,0,1700 allweapons bosshits=1 trace)
trace_check(struck hero "
BEGIN { health = 3 }
/^enemy: / && \$3 == \"Tavik\" { bx = \$13; bz = \$15; if (\$9 == 5) fail(\"a close attack: \" \$0) }
/^enemy: / && \$3 == \"ZorVan\" && \$9 == 11 { tumbled = 1 }
/^hero: / && \$11 < health { if (!tumbled) fail(\"hurt before a figure tumbled: \" \$0); if ((\$7 - bx) ^ 2 + (\$9 - bz) ^ 2 < 300 ^ 2) fail(\"hurt within his reach: \" \$0); health = \$11; hurts++ }
END {
  if (!tumbled) fail(\"no shoved figure tumbled\")
  if (hurts != 1 || health != 2) fail(\"not struck once: \" hurts \" hurts, health \" health)
}")
expect_bursts(${OUT}/struck.wav 950 1 strikes)

# The hit and the death in one run (tests/e2e/w2c_tavik_whole.txt): the first hit as in the
# hit run (stage 1 with 6 hit points, his flinch with 5, stage 2); the hero goes back onto the
# entrance's restart point, then up to the boss's new place and stays in reach: the close
# attack's ring takes his health, 3 to 0, all after the hit; he dies, starts again at the
# entrance, and the boss is asleep again at his first place in stage 0 with 6 hit points.
run_traced(whole 1260 "enemy|tavik|hero" --input ${INDIR}/w2c_tavik_whole.txt
           -- level=w2c pos=7000,0,1300 allweapons trace)
expect_lines(whole "tavik: charge 1" "tavik: hit stage 1 hp 6")
trace_check(whole hero "
BEGIN { health = 3 }
/^tavik: hit/ { hits++ }
/^enemy: / && \$3 == \"Tavik\" && \$9 == 14 && hits && !flinched { flinched = \$11 }
/^enemy: / && \$3 == \"Tavik\" && \$7 == 2 && !died { stage2 = 1 }
/^enemy: / && \$3 == \"Tavik\" && \$9 == 5 && stage2 && !died { ring = 1 }
/^hero: / && \$11 < health && !died { if (!hits || !ring) fail(\"hurt before the hit and the ring: \" \$0); health = \$11 }
/^hero: / && \$4 == 25 { died = 1 }
/^hero: / && died && \$4 == 1 && !back { back = 1; if (\$9 < 1500 || \$11 != 3) fail(\"not back at the entrance with 3: \" \$0) }
/^enemy: / && \$3 == \"Tavik\" && died { if (\$7 == 0) asleep = 1; else if (asleep) fail(\"he woke again: \" \$0); last = \$0; lastOk = \$7 == 0 && \$9 == 1 && \$11 == 6 && \$13 == 7000.0 && \$15 == -800.0 }
END {
  if (hits != 1) fail(hits \" hits, not 1\")
  if (flinched != 5) fail(\"no flinch with 5 hit points: \" flinched)
  if (!stage2) fail(\"no stage 2\")
  if (!ring) fail(\"no close attack in stage 2\")
  if (health != 0 || !died) fail(\"the hero did not die: health \" health)
  if (!back) fail(\"no restart\")
  if (!lastOk) fail(\"the boss is not asleep at his first place in stage 0 with 6: \" last)
}")

# The blocker (tests/e2e/w2c_tavik_blocker.txt, `bosshits=1`): stage 2's first run starts at
# once, from (6400, -1000) south, and sets the boss's invisible walls down where it starts: the
# front one 50 ahead of him across his way (500 wide, 200 high), the side one at
# its east end, along it. The hero, started 170 north of the front wall (between it and the
# top floor's south face), walks south after the boss and is stopped at the wall while the boss
# runs on: for a second he pushes on against it and comes no nearer.
run_traced(blocker 80 "enemy|tavik|hero" --input ${INDIR}/w2c_tavik_blocker.txt
           -- level=w2c pos=6400,0,-1120 allweapons bosshits=1 trace)
expect_lines(blocker "tavik: blocker front 6400 100 -950 side 6650 100 -900 yaw 3.14")
# Hero lines: $7 to $9 the place; the run starts at z -1120, the wall stands at z -950.
trace_check(blocker hero "
/^tavik: blocker front/ { wall = \$6 }
/^hero: / && t(\$2) >= 0.9 { n++; z[n] = \$9; if (\$9 > wall) passed = 1 }
END {
  if (!wall) fail(\"no blocker set down\")
  if (passed) fail(\"the hero walked through the wall at z \" wall)
  if (n < 2 || z[1] < wall - 60) fail(\"the hero did not reach the wall: \" z[1])
  if (!near(z[1], z[n], 1)) fail(\"the hero came on past the wall's line: \" z[1] \" to \" z[n])
}")

# The win, in two identical runs (`bosshits=5 dev`, tests/e2e/w2c_tavik_win.txt): he starts in
# his last flying stage with 1 hit point; the hero on the top floor keeps firing the magnetic
# ray's spiral shot, which charges him and blasts the figures he drops; one, blasted beside him
# after he has landed, is drawn into him: the sixth hit (stage 8), his defeat (stage 9), the
# outro (cutscene 2, the idol not yet held), the level's end and the level select.
foreach(run 1 2)
  run_traced(win${run} 600 "enemy|tavik|cutscene|level exit" --input ${INDIR}/w2c_tavik_win.txt
             --screenshot 440:${OUT}/win${run}_f440.png
             -- level=w2c pos=7050,400,-1300 allweapons bosshits=5 dev trace)
  expect_lines(win${run} "tavik: charge 1" "tavik: hit stage 8 hp 1" "cutscene: CS2c_02EN"
               "level exit: w2c completed, w3a unlocked")
  if(NOT run_states MATCHES "InGame;LevelSelect$")
    message(FATAL_ERROR "win${run}: not back at the level select: ${run_states}")
  endif()
  keep_run(${run})
endforeach()
expect_same_runs()
expect_same_file(${OUT}/win1_f440.png ${OUT}/win2_f440.png "frame 440")
trace_check(win1 enemy "
/^tavik: hit/ { hits++ }
/^enemy: / && \$3 == \"Tavik\" && \$7 == 9 { dead = 1; if (!hits) fail(\"defeated without a hit\") }
/^enemy: / && \$3 == \"Tavik\" && dead && \$7 != 9 { fail(\"he rose again: stage \" \$7) }
/^cutscene: CS2c_10/ { fail(\"the outro for a held idol\") }
END {
  if (hits != 1) fail(hits \" hits, not 1\")
  if (!dead) fail(\"he was not defeated\")
}")
# Frame 440: just after the hit, from behind and above the hero on the top floor: the boss,
# purple, close behind him, the companion at his side, a figure in the ray's light at his right.
compare(${OUT}/win1_f440.png e2e_w2ctavik_win_f440.png)
