# The base enemies of "w3a"'s centre arena (tests/e2e/enemies_base.txt), in two identical
# fixed-step runs with the "trace" switch and the gadgets without the development switch's
# invincibility, so that the enemy's touch counts: the hero walks into the patroller, which
# notices him (Alert) and hurts him by contact (his health falls from 3 to 2); two beams of the
# light gun make it flinch, then die. Its death sound (137, a 6550 Hz tone) starts 3.1 s into
# the death and it is switched off 5 s in (its trace lines stop). The screenshots show the hit
# flash and the fading body with its glow, and match their stored pictures. A third run
# (tests/e2e/enemies_wake.txt) walks the hero through the trigger sphere that wakes the sleeper.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

foreach(run 1 2)
  run_traced(enemies${run} 300 "hero|enemy" --input ${INDIR}/enemies_base.txt
             --audio-out ${OUT}/enemies${run}.wav --screenshot 84:${OUT}/enemies${run}_f84.png
             --screenshot 150:${OUT}/enemies${run}_f150.png
             -- level=w3a pos=-800,0,-250 allweapons trace)
  keep_run(${run})
  if(NOT run_out MATCHES "level w3a: 40 descriptors, 52 props")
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
# at the ramp's foot; woken, it notices him (Alert) and goes on to Attack.
run_traced(wake 120 "hero|enemy" --input ${INDIR}/enemies_wake.txt
           -- level=w3a pos=-700,0,650 allweapons trace)
trace_check(wake hero "
/^enemy: .* id 41 / {
  if (!first) { first = t(\$2); firstState = \$7 }
  if (\$7 == 4) attacked = 1
}
END {
  if (!first) fail(\"the sleeper never woke\")
  if (first < 0.3) fail(\"the sleeper was awake before the hero came: \" first)
  if (firstState != 2 || !attacked) fail(\"the woken sleeper did not notice and attack\")
}")
