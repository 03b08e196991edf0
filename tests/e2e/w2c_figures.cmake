# The action figures of "w2c" (tests/e2e/w2c_figures.txt), in two identical fixed-step runs with
# the "trace" switch and the gadgets without the development switch's invincibility: the hero
# stands at his start while the four figures in front of him notice him and run at him; three
# leap on and cling, one on each of his spots (0 hair, 1 chest, 2 calf), and the fourth, finding
# every spot taken, jumps at him instead: its strike hurts him, which flings all three off, and
# it breaks (tone 118). The three get up and cling again; he spins, which shakes them off one
# by one: each is flung, flails and gets up. Then the magnetic ray's runs and the ledge
# figure's runs and the gum run (below).
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

foreach(run 1 2)
  run_traced(figures${run} 370 "hero|enemy|zorvan" --input ${INDIR}/w2c_figures.txt
             --audio-out ${OUT}/figures${run}.wav --screenshot 48:${OUT}/figures${run}_f48.png
             --screenshot 238:${OUT}/figures${run}_f238.png -- level=w2c allweapons trace)
  keep_run(${run})
  if(NOT run_out MATCHES "level w2c: 50 descriptors, 74 props")
    message(FATAL_ERROR "level w2c did not load as it should:\n${run_out}")
  endif()
endforeach()
expect_same_runs()
foreach(f 48 238)
  expect_same_file(${OUT}/figures1_f${f}.png ${OUT}/figures2_f${f}.png "frame ${f}")
endforeach()
# Frame 48: the four in front of him, their sparkles on as they set off; frame 238: the three
# clinging again, seen from behind him (the one on his hair above his head, the others at his
# chest and calf glowing either side of him).
compare(${OUT}/figures1_f48.png e2e_w2cfigures_setoff_f48.png)
compare(${OUT}/figures1_f238.png e2e_w2cfigures_cling_f238.png)

# Three figures cling, each on a spot of its own, then all three are flung; the hero's health
# falls from 3 to 2. (Each spot is taken again after the spin's start: twice in all.)
set(clung "")
foreach(spot 0 1 2)
  string(REGEX MATCHALL "zorvan: ZorVan\\.[0-9]+ cling ${spot}" c "${lines1}")
  list(LENGTH c n)
  if(NOT n EQUAL 2)
    message(FATAL_ERROR "spot ${spot}: ${n} cling lines:\n${lines1}")
  endif()
  list(GET c 0 c)
  string(REGEX REPLACE ".*ZorVan\\.([0-9]+).*" "\\1" who "${c}")
  list(APPEND clung ${who})
endforeach()
list(REMOVE_DUPLICATES clung)
list(LENGTH clung figures)
if(NOT figures EQUAL 3)
  message(FATAL_ERROR "the three spots were not taken by three figures: ${clung}")
endif()
foreach(who ${clung})
  if(NOT lines1 MATCHES "zorvan: ZorVan\\.${who} fling")
    message(FATAL_ERROR "figure ${who} was not flung:\n${lines1}")
  endif()
endforeach()
if(NOT lines1 MATCHES "hero: [^\n]* health 2 ")
  message(FATAL_ERROR "the hero was not hurt:\n${lines1}")
endif()

# The spin: after the three have clung again, the hero turns on the spot with his health
# unchanged; the spin flings one of them while the other two still cling, then the others, one
# at a time. The first one shaken off is flung, flails and gets up (back to Attack).
trace_check(figures1 hero "
/^zorvan: .* cling / { clings++ }
/^hero: / && \$5 == \"Walking\" && clings == 6 && !spin { spin = t(\$2) }
/^hero: / { health = \$11 }
/^zorvan: .* fling/ {
  flings++
  if (flings > 3 && !spin) fail(\"a figure was flung before the spin: \" \$2)
  if (flings == 4) { first = \$2; sub(/ZorVan\\./, \"\", first) }
  if (flings > 3) shaken[\$2] = 1
}
/^enemy: / && first != \"\" && \$5 == first {
  if (\$7 == 5 && \$9 == 3) flung = 1
  if (flung && \$7 == 5 && \$9 == 5) flailed = 1
  if (flailed && \$7 == 4) up = 1
}
END {
  if (!spin) fail(\"the hero did not spin with three figures on him\")
  n = 0; for (k in shaken) n++
  if (n != 3) fail(n \" figures shaken off by the spin, not 3\")
  if (health != 2) fail(\"the hero was hurt during the spin: health \" health)
  if (!flung || !flailed || !up) fail(\"figure \" first \" flung \" flung \" flailed \" flailed \" up \" up)
}")

# The fourth figure breaks once, on its strike: one burst of 118's tone (850 Hz).
expect_bursts(${OUT}/figures1.wav 850 1 breaks)
expect_same_file(${OUT}/figures1.wav ${OUT}/figures2.wav "sound")

# The magnetic ray (tests/e2e/w2c_magnet.txt), in two identical runs: the spiral shot (kind 2)
# blasts one figure away, up and off, and it breaks where it comes down (one burst of 850 Hz,
# after the blast); the warp ball (kind 3), passing on through, kills the figures in its line
# by the enemy base's death; one figure is left to cling.
foreach(run 1 2)
  run_traced(magnet${run} 150 "enemy|zorvan" --input ${INDIR}/w2c_magnet.txt
             --audio-out ${OUT}/magnet${run}.wav --screenshot 87:${OUT}/magnet${run}_f87.png
             -- level=w2c allweapons trace)
  keep_run(${run})
endforeach()
expect_same_runs()
expect_same_file(${OUT}/magnet1.wav ${OUT}/magnet2.wav "sound")
expect_same_file(${OUT}/magnet1_f87.png ${OUT}/magnet2_f87.png "frame 87")
# Frame 87: the blasted figure has come down far ahead, to the left, and broken there: its
# trail of light particles runs up from the figures' line and down to where it struck; the
# warp ball's burst is still on the right.
compare(${OUT}/magnet1_f87.png e2e_w2cfigures_blast_f87.png)
trace_check(magnet1 enemy "
/^enemy: / && \$5 == 42 && \$7 == 5 && \$9 == 4 && !blasted { blasted = t(\$2); home = \$15 }
/^enemy: / && \$5 == 42 && \$7 == 5 && \$9 == 13 { broke = 1; bz = \$15 }
/^enemy: / && \$5 != 42 && \$7 == 6 && \$11 == 0 { killed[\$5] = 1 }
/^enemy: / && \$5 == 42 && \$7 == 6 { fail(\"the blasted figure died instead of breaking\") }
END {
  if (!blasted) fail(\"no figure was blasted by the spiral shot\")
  if (!broke) fail(\"the blasted figure did not break\")
  if (home - bz < 500) fail(\"the blasted figure broke \" home - bz \" from where it stood\")
  n = 0; for (k in killed) n++
  if (n < 1) fail(\"the warp ball killed no figure\")
}")
if(NOT lines1 MATCHES "zorvan: ZorVan\\.[0-9]+ cling ")
  message(FATAL_ERROR "no figure was left to cling:\n${lines1}")
endif()
expect_bursts(${OUT}/magnet1.wav 850 1 broke_at)
if(broke_at LESS 1.5)
  message(FATAL_ERROR "the break at ${broke_at} s came before the blasted figure came down")
endif()

# The ledge figure (tests/e2e/w2c_ledge.txt), in two identical runs: the hero stands below the
# ledge's south face; the figure 300 up leaps at him (seen in the air well above the ground),
# he steps aside, and it breaks where it lands (one burst of 850 Hz), without clinging to him
# or hurting him.
foreach(run 1 2)
  run_traced(ledge${run} 130 "hero|enemy|zorvan" --input ${INDIR}/w2c_ledge.txt
             --audio-out ${OUT}/ledge${run}.wav --screenshot 86:${OUT}/ledge${run}_f86.png
             -- level=w2c pos=1200,0,870 allweapons trace)
  keep_run(${run})
endforeach()
expect_same_runs()
expect_same_file(${OUT}/ledge1.wav ${OUT}/ledge2.wav "sound")
expect_same_file(${OUT}/ledge1_f86.png ${OUT}/ledge2_f86.png "frame 86")
trace_check(ledge1 hero "
/^enemy: / && \$5 == 44 && \$7 == 4 && \$9 == 2 && \$14 > 200 { leap = 1 }
/^enemy: / && \$5 == 44 && \$9 == 13 && leap && \$14 < 50 { broke = 1 }
/^hero: / && \$5 == \"Walking\" { stepped = 1 }
/^hero: / && \$11 != 3 { fail(\"the ledge figure hurt him: health \" \$11) }
/^zorvan: ZorVan\\.44 cling/ { fail(\"the ledge figure clung to him\") }
END {
  if (!leap) fail(\"the ledge figure did not leap from up there\")
  if (!stepped) fail(\"he did not step aside\")
  if (!broke) fail(\"the ledge figure did not break on the ground\")
}")
expect_bursts(${OUT}/ledge1.wav 850 1 ledge_break)
# Frame 86: he has stepped aside (the view has turned with him, the ledge's face on the left);
# the figure's trail of light comes down beside him to where it broke, bottom left.
compare(${OUT}/ledge1_f86.png e2e_w2cfigures_ledge_f86.png)

# The bubble-gum gun (tests/e2e/w2c_gum.txt), in two identical runs: the gum aims 100 above the
# feet of the figure it locks on to (the auto-aim's 50, raised by 50) and falls on its way, so it
# meets that figure (ZorVan.40, standing alert), which is gummed (the enemy base's state 7)
# without being hurt; the idle figure 400 beyond it on the same line (ZorVan.42) is not touched.
foreach(run 1 2)
  run_traced(gum${run} 80 "enemy|zorvan" --input ${INDIR}/w2c_gum.txt --audio-out
             ${OUT}/gum${run}.wav --screenshot 68:${OUT}/gum${run}_f68.png
             -- level=w2c pos=-1000,0,850 allweapons trace)
  keep_run(${run})
endforeach()
expect_same_runs()
expect_same_file(${OUT}/gum1_f68.png ${OUT}/gum2_f68.png "frame 68")
trace_check(gum1 enemy "
/^enemy: hit kind 6 reply 3/ { hits++ }
/^enemy: / && \$5 == 40 && \$7 == 2 && !gummed { alerted = 1 }
/^enemy: / && \$5 == 40 && \$7 == 7 { gummed = 1; hp = \$11 }
/^enemy: / && \$5 == 42 && \$7 == 7 { fail(\"the figure behind the one locked on to was gummed\") }
/^enemy: / && \$5 == 42 && \$7 != 0 { fail(\"figure 42 left its place: state \" \$7) }
END {
  if (hits != 1) fail(hits \" gum hits, not 1\")
  if (!alerted) fail(\"the figure the gum locked on to never stood alert\")
  if (!gummed) fail(\"the figure the gum locked on to (40) was not gummed\")
  if (hp != 2) fail(\"the gum hurt figure 40: hp \" hp)
}")
# Frame 68: the view turned east behind the hero; ahead of him the west figure stands in the
# gum's blobs and droplets, the other figures beyond it.
compare(${OUT}/gum1_f68.png e2e_w2cfigures_gum_f68.png)
