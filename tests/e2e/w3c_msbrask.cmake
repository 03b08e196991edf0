# MsBrask, the world-3 boss, in her arena of "w3c", in fixed-step runs with the "trace" switch.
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
  run_traced(win${run} 380 "enemy|msbrask|cutscene|level exit|game state"
             --input ${INDIR}/w3c_msbrask_win.txt --audio-out ${OUT}/win${run}.wav
             --screenshot 215:${OUT}/win${run}_f215.png
             -- level=w3c pos=30,-90,-1640 allweapons dev bosshits=2 trace)
  keep_run(${run})
endforeach()
expect_same_runs()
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
