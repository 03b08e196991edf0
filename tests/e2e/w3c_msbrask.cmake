# MsBrask, the world-3 boss, in her arena of "w3c", in fixed-step runs with the "trace" switch.
#
# The fight, in two identical runs (`allweapons`, the hero hurt as in play): on the plateau's
# east part the hero wakes her and the intro plays; she throws fireballs at him from range (their
# bursts, the tone 453 at 12850 Hz, counted); within 350 she stamps and her ring of fire (452)
# hurts him; three blasts of the gust blower push her into the puddle (-718, -1720): she flinches
# there (2 hit points left), the puddle drains; she powers up and flies her air phase (states 11
# to 16: volleys, a flight to the side whose search meets the pillar, dives and rises, the flight
# home and the landing, whose stamp shakes rocks down). He stays in the open until her fireballs
# take his health: he dies and restarts, and she is back at home, asleep, with 3 hit points.
#
# The win, in two identical runs (`bosshits=2`: her last hit point left; `dev`): the hero on the
# plateau's east part wakes her and the intro (cutscene 1) plays; three blasts of the gust
# blower push her west into the puddle (-718, -1720), where she flinches (her flinch's tone 483
# at 13950 Hz) and dies; her outro (cutscene 3) plays, the level is won and the level select
# opens.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

foreach(run 1 2)
  run_traced(fight${run} 1420 "hero|enemy|msbrask|stalactite|cutscene"
             --input ${INDIR}/w3c_msbrask_fight.txt --audio-out ${OUT}/fight${run}.wav
             --screenshot 230:${OUT}/fight${run}_f230.png
             --screenshot 1128:${OUT}/fight${run}_f1128.png
             -- level=w3c pos=400,-90,-1640 allweapons trace)
  keep_run(${run})
endforeach()
expect_same_runs()
expect_same_file(${OUT}/fight1.wav ${OUT}/fight2.wav "sound")
expect_same_file(${OUT}/fight1_f1128.png ${OUT}/fight2_f1128.png "frame 1128")
trace_check(fight1 enemy "
/^cutscene: CS3c_01EN/ { intro = 1 }
/^enemy: / && \$3 == \"MsBrask\" && \$7 == 5 && intro { threw = 1 }
/^enemy: / && \$3 == \"MsBrask\" && \$7 == 4 && threw && !ring { ring = t(\$2) }
/^hero: / && \$11 == 2 && ring && t(\$2) < ring + 1.5 { burnt = 1 }
/^enemy: / && \$3 == \"MsBrask\" && \$7 == 7 && burnt { pushed = 1 }
/^msbrask: hit 1 puddle 1/ && pushed { hurt = 1 }
/^enemy: / && \$3 == \"MsBrask\" && \$7 == 8 && \$11 == 2 && hurt { flinched = 1 }
/^enemy: / && \$3 == \"MsBrask\" && \$7 >= 10 && \$7 <= 16 && flinched { air = air \" \" \$7 }
/^msbrask: target .* tries 2/ && flinched { blocked = 1 }
/^enemy: / && \$3 == \"MsBrask\" && \$7 == 16 { landed = 1 }
/^stalactite: MsBraskRock state 2/ && landed { rocks = 1 }
/^hero: / && \$5 == \"Die\" && landed { died = 1 }
/^enemy: / && \$3 == \"MsBrask\" && \$11 == 3 && died && \$13 == -330.0 && \$15 == -1640.0 { back = 1 }
END {
  if (!intro) fail(\"no intro\")
  if (!threw) fail(\"no throw\")
  if (!burnt) fail(\"the ring did not hurt him\")
  if (!pushed) fail(\"the blast did not push her\")
  if (!hurt || !flinched) fail(\"no hurt and flinch in the puddle\")
  if (air !~ /10.* 11.* 12.* 13.* 14.* 11.* 13.* 14.* 11.* 15.* 16/) fail(\"air phase:\" air)
  if (!blocked) fail(\"no search met the pillar\")
  if (!rocks) fail(\"no rocks on the landing\")
  if (!died) fail(\"he did not die\")
  if (!back) fail(\"she was not back at home with 3 hit points\")
}")
expect_bursts(${OUT}/fight1.wav 12850 5 bursts)
expect_bursts(${OUT}/fight1.wav 12650 1 rings)
expect_bursts(${OUT}/fight1.wav 13950 1 flinches)
# Frame 230: from behind the hero, MsBrask ahead of him wreathed in the flames of her stamp,
# the west puddle's water beyond her at her left.
compare(${OUT}/fight1_f230.png e2e_w3cmsbrask_ring_f230.png)
# Frame 1128: she has landed at home, burning, the pillar on her flight circle beyond her; the
# hero and the companion to the right, the south-east grate faded at the camera's left.
compare(${OUT}/fight1_f1128.png e2e_w3cmsbrask_land_f1128.png)

foreach(run 1 2)
  run_traced(win${run} 380 "enemy|msbrask|cutscene|level exit|game state"
             --input ${INDIR}/w3c_msbrask_win.txt --audio-out ${OUT}/win${run}.wav
             --screenshot 215:${OUT}/win${run}_f215.png
             -- level=w3c pos=30,-90,-1640 allweapons dev bosshits=2 trace)
  keep_run(${run})
endforeach()
expect_same_runs()
if(NOT out MATCHES "level w3c: 54 descriptors, 82 props")
  message(FATAL_ERROR "win2: not the level's load line:\n${out}")
endif()
expect_same_file(${OUT}/win1.wav ${OUT}/win2.wav "sound")
expect_same_file(${OUT}/win1_f215.png ${OUT}/win2_f215.png "frame 215")
trace_check(win1 enemy "
/^cutscene: CS3c_01EN/ { intro = 1 }
/^enemy: / && \$3 == \"MsBrask\" && \$7 == 7 && intro { pushed = 1 }
/^msbrask: hit 3 puddle 1/ && pushed { hurt = 1 }
/^enemy: / && \$3 == \"MsBrask\" && \$7 == 8 && \$11 == 0 && hurt { flinched = 1 }
/^enemy: / && \$3 == \"MsBrask\" && \$7 == 9 && flinched { died = 1 }
/^cutscene: CS3c_03EN/ && died { outro = 1 }
/^level exit: w3c completed, w5a unlocked/ && outro { won = 1 }
/^game state: LevelSelect/ && won { select = 1 }
END {
  if (!intro) fail(\"no intro\")
  if (!pushed) fail(\"the blast did not push her\")
  if (!hurt) fail(\"no hurt in the puddle\")
  if (!flinched) fail(\"no flinch at 0 hit points\")
  if (!died) fail(\"she did not die\")
  if (!outro) fail(\"no outro\")
  if (!won) fail(\"the level was not won\")
  if (!select) fail(\"the level select did not open\")
}")
expect_bursts(${OUT}/win1.wav 13950 1 flinch)
# Frame 215: from behind the hero, the companion at his left, MsBrask far off in the west
# puddle flashing green in her flinch, steam rising from the water, her dropped fireball
# burning beside the companion.
compare(${OUT}/win1_f215.png e2e_w3cmsbrask_flinch_f215.png)

# The four runs (1,420 and 380 frames, twice each) add about 16 s of CPU to the test command on
# the sanitized build.
