# The base enemies of "w3a"'s centre arena (tests/e2e/enemies_base.txt), in two identical
# fixed-step runs with the "trace" switch and the gadgets without the development switch's
# invincibility, so that the enemy's touch counts: the hero walks into the patroller, which
# notices him (Alert) and hurts him by contact (his health falls from 3 to 2); two beams of the
# light gun make it flinch, then die. Its death sound (137, a 6550 Hz tone) starts 3.1 s into
# the death and it is switched off 5 s in (its trace lines stop). The screenshots show the hit
# flash and the fading body with its glow, and match their stored pictures. Two more pairs of
# runs: the hero walks through the trigger sphere that wakes the sleeper, gums it and, once the
# gum has let it go, spins it with the warp ball (tests/e2e/enemies_wake.txt); and, on the
# block, he blows the enemy on its east edge over the sheer drop with the gust gadget's blast
# (tests/e2e/enemies_edge.txt).
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

foreach(run 1 2)
  run_traced(enemies${run} 300 "hero|enemy" --input ${INDIR}/enemies_base.txt
             --audio-out ${OUT}/enemies${run}.wav --screenshot 84:${OUT}/enemies${run}_f84.png
             --screenshot 150:${OUT}/enemies${run}_f150.png
             -- level=w3a pos=-800,0,-250 allweapons trace)
  keep_run(${run})
  if(NOT run_out MATCHES "level w3a: 119 descriptors, 211 props")
    message(FATAL_ERROR "level w3a did not load as it should:\n${run_out}")
  endif()
endforeach()
expect_same_runs()

# The patroller (id 40): Alert, Flinch after the first beam, Death after the second; the hero
# hurt once; two hits answered 3; no line of it later than 5 s after its death began.
trace_check(enemies1 hero "
/^enemy: .* id 40 / {
  s = \$7 + 0
  if (s != ls) { states = states \" \" s; ls = s }
  if (s == 6 && !death) death = t(\$2)
  lastLine = t(\$2)
}
/^enemy: hit kind 0 reply 3/ { hits++ }
/^hero: / && \$11 == 2 && !hurt { hurt = 1 }
END {
  if (states !~ /2.*5.*6$/) fail(\"patroller states:\" states)
  if (hits != 2) fail(\"beam hits: \" hits)
  if (!hurt) fail(\"the hero was not hurt\")
  if (lastLine - death < 4.0 || lastLine - death > 5.0)
    fail(\"last line \" lastLine \" after death at \" death)
}")

# The death's tone, once, 3.1 s into the death: the level's clock starts 0.51 s into the WAV
# (the loading frames), so the burst lies at the death's time + 3.61 s, within a frame.
string(REGEX MATCH "enemy: t=([0-9.]+) DemoEnemy id 40 super 6" m "${lines1}")
set(death ${CMAKE_MATCH_1})
execute_process(COMMAND awk "BEGIN { printf \"%.3f %.3f\", ${death} + 3.61 - 0.034, ${death} + 3.61 + 0.034 }"
                OUTPUT_VARIABLE window)
separate_arguments(window)
list(GET window 0 from)
list(GET window 1 to)
expect_burst(${OUT}/enemies1.wav 6550 ${from} ${to})
expect_same_file(${OUT}/enemies1.wav ${OUT}/enemies2.wav sound)

foreach(f 84 150)
  expect_same_file(${OUT}/enemies1_f${f}.png ${OUT}/enemies2_f${f}.png "frame ${f}")
endforeach()
compare(${OUT}/enemies1_f84.png e2e_enemies_base_flash_f84.png)
compare(${OUT}/enemies1_f150.png e2e_enemies_base_fade_f150.png)

# The sleeper (id 41, "bActive" 0) prints nothing until the hero walks into the trigger sphere
# at the ramp's foot; woken, it notices him (Alert) and goes on to Attack. The gum holds it
# (Gummed) for 15 s, within a frame, then lets it go (Idle); the warp ball spins it (Spin), which
# carries it away from where it stood.
foreach(run 1 2)
  run_traced(wake${run} 700 "hero|enemy" --input ${INDIR}/enemies_wake.txt
             --screenshot 140:${OUT}/wake${run}_f140.png --screenshot 556:${OUT}/wake${run}_f556.png
             -- level=w3a pos=-700,0,650 allweapons trace)
  keep_run(${run})
endforeach()
expect_same_runs()
trace_check(wake1 hero "
/^enemy: .* id 41 / {
  if (!first) { first = t(\$2); firstState = \$7 }
  s = \$7 + 0
  if (s == 4) attacked = 1
  if (s == 7 && !gummed) gummed = t(\$2)
  if (s == 0 && ls == 7) freed = t(\$2)
  if (s == 8 && !spun) { spun = t(\$2); sx = \$13; sz = \$15 }
  if (spun && s == 8 && (\$13 != sx || \$15 != sz)) carried = 1
  ls = s
}
/^enemy: hit kind 6 reply 3/ { gumHits++ }
/^enemy: hit kind 3 reply 3/ { warpHits++ }
END {
  if (!first) fail(\"the sleeper never woke\")
  if (first < 0.3) fail(\"the sleeper was awake before the hero came: \" first)
  if (firstState != 2 || !attacked) fail(\"the woken sleeper did not notice and attack\")
  if (!gummed || gumHits != 1) fail(\"gummed at \" gummed \" by \" gumHits \" gum hits\")
  if (!freed || !near(freed - gummed, 15.0, 0.034))
    fail(\"gummed at \" gummed \", let go at \" freed)
  if (!spun || spun < freed || !warpHits) fail(\"not spun by the warp ball after the gum: \" spun)
  if (!carried) fail(\"the spin did not carry the enemy away\")
}")
foreach(f 140 556)
  expect_same_file(${OUT}/wake1_f${f}.png ${OUT}/wake2_f${f}.png "frame ${f}")
endforeach()
compare(${OUT}/wake1_f140.png e2e_enemies_base_gummed_f140.png)
compare(${OUT}/wake1_f556.png e2e_enemies_base_spin_f556.png)

# The enemy on the block's east edge (id 42, the top at 400, the drop at x = 800): one blast
# pushes it over the edge (Flinch) and it dies on the third frame of its fall. It leaves the
# edge without falling speed, so its first frame without ground keeps the height (400.1), the
# second drops 2.2 and the third 4.4 more (gravity 1960, 30 frames a second): it dies at about
# 393.6; a frame earlier would be 397.9, a frame later 387.1.
foreach(run 1 2)
  run_traced(edge${run} 150 "hero|enemy" --input ${INDIR}/enemies_edge.txt
             --screenshot 108:${OUT}/edge${run}_f108.png
             -- level=w3a pos=500,400,0 allweapons trace)
  keep_run(${run})
endforeach()
expect_same_runs()
trace_check(edge1 hero "
/^enemy: .* id 42 / {
  s = \$7 + 0
  if (s != ls) { states = states \" \" s; ls = s }
  if (s == 6 && !dead) { dead = t(\$2); dx = \$13; dy = \$14 }
}
/^enemy: hit kind 5 reply 3/ { blasts++ }
END {
  if (blasts != 1) fail(\"the blast reached the enemy as \" blasts \" hits, not one\")
  if (states !~ /5 6$/) fail(\"edge enemy states:\" states)
  if (dx <= 800) fail(\"died on the block at x \" dx)
  if (dy < 392 || dy > 395) fail(\"died at height \" dy \", not on the third frame of its fall\")
}")
expect_same_file(${OUT}/edge1_f108.png ${OUT}/edge2_f108.png "frame 108")
compare(${OUT}/edge1_f108.png e2e_enemies_base_fall_f108.png)
