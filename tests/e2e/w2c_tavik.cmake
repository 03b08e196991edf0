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
