# What the end-to-end scripts share. Each script runs with `cmake -P`, given DORVIN (the game),
# DISC, OUT (its output folder) and, where it checks pictures, CHECK (the picture checker) and
# REFDIR (the stored pictures).

# e2e_run(name frames card host [ARGS...]): one headless fixed-step run of the game with the
# memory card folder `card` and the host folder `host`, filling pixels only in the frames that
# lead to its screenshots (--draw-shots-only); the test fails when the game exits non-zero. A macro, so that its results land in the caller's scope:
#   out, err       the run's standard output and error;
#   run_out        both together;
#   run_states     the game states it entered, in order ("game state: X" lines);
#   run_screens    the screens it entered ("ui: entered X" lines);
#   have_pictures  false when the run had no OpenGL (it then takes no screenshots).
macro(e2e_run name frames card host)
  execute_process(COMMAND ${DORVIN} --disc ${DISC} --card ${card} --host-dir ${host} --headless
                          --fixed-step --draw-shots-only --frames ${frames} ${ARGN}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 600)
  if(NOT rc EQUAL 0)
    # Standard error first (a sanitizer's report is there), then the end of standard output:
    # a long trace would otherwise push the report out of a shortened log. Both are kept whole
    # in OUT.
    file(WRITE ${OUT}/${name}_failed_stdout.txt "${out}")
    file(WRITE ${OUT}/${name}_failed_stderr.txt "${err}")
    string(LENGTH "${out}" out_length)
    if(out_length GREATER 4000)
      math(EXPR out_from "${out_length} - 4000")
      string(SUBSTRING "${out}" ${out_from} -1 out_end)
      set(out_end "[...]${out_end}")
    else()
      set(out_end "${out}")
    endif()
    message(FATAL_ERROR "${name}: dorvin exited with ${rc}\n"
                        "--- standard error ---\n${err}\n"
                        "--- the end of standard output ---\n${out_end}")
  endif()
  set(run_out "${out}${err}")
  string(REGEX MATCHALL "game state: [A-Za-z]+" run_states "${out}")
  string(REPLACE "game state: " "" run_states "${run_states}")
  string(REGEX MATCHALL "ui: entered [A-Za-z0-9_]+" run_screens "${out}")
  string(REPLACE "ui: entered " "" run_screens "${run_screens}")
  if(run_out MATCHES "no OpenGL")
    set(have_pictures FALSE)
  else()
    set(have_pictures TRUE)
  endif()
endmacro()

# Hands e2e_run's results on to the caller of the function that called it.
macro(e2e_pass_up)
  foreach(v out err run_out run_states run_screens have_pictures)
    set(${v} "${${v}}" PARENT_SCOPE)
  endforeach()
endmacro()

# run_dorvin(name frames [ARGS...]): e2e_run with the run's own card and host folders in OUT.
macro(run_dorvin name frames)
  e2e_run(${name} ${frames} ${OUT}/${name}_card ${OUT}/${name}_host ${ARGN})
endmacro()

# run_traced(name frames kinds [ARGS...]): run_dorvin, then the run's trace lines of the given
# kinds (an alternation such as "hero|camera") go to <name>_trace.txt; sets `lines` to them and
# `stats` to the run's statistics. A kind counts only at a line's start, so that "cannon" does
# not take the ends of "watercannon" lines.
macro(run_traced name frames kinds)
  run_dorvin(${name} ${frames} ${ARGN})
  string(REGEX MATCHALL "\n(${kinds}): [^\n]*" lines "\n${out}")
  list(TRANSFORM lines REPLACE "^\n" "")
  string(REGEX MATCH "frames=${frames} updates=${frames} time=[0-9.]+ heap_peak=[0-9]+" stats
         "${out}")
  if(NOT lines OR NOT stats)
    message(FATAL_ERROR "${name}: no trace lines or statistics:\n${out}")
  endif()
  list(JOIN lines "\n" trace)
  file(WRITE ${OUT}/${name}_trace.txt "${trace}\n")
endmacro()

# expect_driven(recorded frames kinds [ARGS...]): run_traced as "driven" with DRIVER (the
# launcher with a steering hand) in the game's place; the input it writes must be the recorded
# input file `recorded` (in INDIR) byte for byte.
macro(expect_driven recorded frames kinds)
  set(launcher ${DORVIN})
  set(DORVIN ${DRIVER} --write ${OUT}/driven.txt)
  run_traced(driven ${frames} "${kinds}" ${ARGN})
  set(DORVIN ${launcher})
  file(READ ${OUT}/driven.txt driven)
  file(READ ${INDIR}/${recorded} recorded_input)
  if(NOT driven STREQUAL recorded_input)
    message(FATAL_ERROR "the driver's input (${OUT}/driven.txt) is not ${recorded}")
  endif()
endmacro()

# check_shot(file mode [ARGS...]): the picture checker's verdict on a screenshot (modes such as
# "compare REF" or "black"); skipped after a run without OpenGL.
function(check_shot file mode)
  if(DEFINED have_pictures AND NOT have_pictures)
    return()
  endif()
  execute_process(COMMAND ${CHECK} ${file} ${mode} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE o
                  ERROR_VARIABLE e)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${file} does not match (${mode} ${ARGN}): ${o}${e}")
  endif()
  message(STATUS "${file}: ${o}")
endfunction()

# compare(shot ref): the screenshot matches the stored picture `ref` (a name in REFDIR, or a
# path) within the checker's tolerance; with DORVIN_UPDATE_PICTURES=1 in the environment the
# checker stores the screenshot as `ref` instead. Skipped after a run without OpenGL.
function(compare shot ref)
  if(NOT IS_ABSOLUTE "${ref}")
    set(ref ${REFDIR}/${ref})
  endif()
  check_shot(${shot} compare ${ref})
endfunction()

# expect_same_file(a b what): two fixed-step runs wrote the same bytes (a picture, a WAV).
function(expect_same_file a b what)
  file(SHA256 ${a} first)
  file(SHA256 ${b} second)
  if(NOT first STREQUAL second)
    message(FATAL_ERROR "the two runs' ${what} differ: ${a}, ${b}")
  endif()
endfunction()

# The start times (seconds) of the bursts of one tone in a WAV file.
function(bursts wav hz var)
  execute_process(COMMAND ${WAVCHECK} ${wav} at ${hz} RESULT_VARIABLE rc OUTPUT_VARIABLE o
                  ERROR_VARIABLE e)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${wav}: ${e}")
  endif()
  string(REGEX MATCHALL "at [0-9.]+ s" hits "${o}")
  set(times)
  foreach(h ${hits})
    string(REGEX REPLACE "at ([0-9.]+) s" "\\1" t "${h}")
    list(APPEND times ${t})
  endforeach()
  set(${var} "${times}" PARENT_SCOPE)
endfunction()

# trace_check(name kind program): checks a run's trace (<name>_trace.txt) with an awk program
# that ends in fail("...") or nothing. Hero lines read "hero: t=T state N NAME at X Y Z health H
# lives L" and companion lines "companion: t=T state N NAME at X Y Z" ($2 "t=T", $5 NAME, $7 $8
# $9 the place, $11 health, $13 lives); camera lines "camera: t=T STATE eye X Y Z look X Y Z
# yaw A" ($3 STATE, $5 $6 $7 the eye). "seq" holds the states of the lines of `kind` (hero or
# companion) in order, each once per run of it; "hx hz" the hero's last place; near(a, b, d)
# compares within d, t($2) is a line's time.
function(trace_check name kind program)
  execute_process(COMMAND awk "
function fail(m) { print m; bad = 1; exit 1 }
function near(a, b, d) { return a - b <= d && b - a <= d }
function t(f) { return substr(f, 3) + 0 }
/^${kind}: / { if ($5 != last) { seq = seq \" \" $5; last = $5 } }
/^hero: / { hx = $7; hz = $9 }
${program}
END { if (!bad) print \"ok\" }" ${OUT}/${name}_trace.txt
                  RESULT_VARIABLE rc OUTPUT_VARIABLE o)
  string(STRIP "${o}" o)
  if(NOT rc EQUAL 0 OR NOT o STREQUAL "ok")
    file(READ ${OUT}/${name}_trace.txt trace)
    message(FATAL_ERROR "${name}: ${o}\n${trace}")
  endif()
endfunction()

# expect_tone_between(wav hz from to what): one of the tone's bursts starts between the two
# times (seconds); `what` names the event in the message.
function(expect_tone_between wav hz from to what)
  bursts(${wav} ${hz} times)
  foreach(t ${times})
    if(NOT t LESS ${from} AND NOT t GREATER ${to})
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "${wav}: no ${hz} Hz burst (${what}) from ${from} to ${to} s: ${times}")
endfunction()

# The WAV holds `n` bursts of the tone `hz`; their start times go to `var`.
function(expect_bursts wav hz n var)
  bursts(${wav} ${hz} times)
  list(LENGTH times count)
  if(NOT count EQUAL n)
    message(FATAL_ERROR "${wav}: ${count} bursts of ${hz} Hz (${times}), not ${n}")
  endif()
  set(${var} "${times}" PARENT_SCOPE)
endfunction()

# One burst of the tone, starting between two times.
function(expect_burst wav hz from to)
  bursts(${wav} ${hz} times)
  list(LENGTH times n)
  if(NOT n EQUAL 1)
    message(FATAL_ERROR "${wav}: ${n} bursts of ${hz} Hz (${times}), not one")
  endif()
  if(times LESS ${from} OR times GREATER ${to})
    message(FATAL_ERROR "${wav}: the ${hz} Hz burst at ${times} s, not within ${from}..${to} s")
  endif()
endfunction()

# The strength of a tone between two times.
function(tone_level wav hz from to var)
  execute_process(COMMAND ${WAVCHECK} ${wav} rms ${from} ${to} ${hz} OUTPUT_VARIABLE o)
  string(REGEX REPLACE ".*: ([0-9]+).*" "\\1" level "${o}")
  set(${var} ${level} PARENT_SCOPE)
endfunction()

# keep_run(run): keeps the last traced run's lines and statistics as lines<run>, stats<run>.
macro(keep_run run)
  set(lines${run} "${lines}")
  set(stats${run} "${stats}")
endmacro()

# Two fixed-step runs of one input (kept as runs 1 and 2) print the same lines and statistics.
function(expect_same_runs)
  if(NOT lines1 STREQUAL lines2 OR NOT stats1 STREQUAL stats2)
    message(FATAL_ERROR "two fixed-step runs differ:\n${lines1}\n${stats1}\n${lines2}\n${stats2}")
  endif()
endfunction()

# expect_lines(name LINE...): each of the printed lines (`lines`, as run_traced sets it) is there,
# in this order (others may come between).
function(expect_lines name)
  set(from 0)
  foreach(want ${ARGN})
    string(SUBSTRING "${lines}" ${from} -1 rest)
    string(FIND "${rest}" "${want}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${name}: no \"${want}\" (in order):\n${lines}")
    endif()
    math(EXPR from "${from} + ${at} + 1")
  endforeach()
endfunction()
