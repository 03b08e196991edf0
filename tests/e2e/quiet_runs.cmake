# Plain runs of the shipped demo disc print no warning: the front end up to its main menu, and
# each demo level from its start (with its cutscenes, as a player starts it) for a few
# seconds. A warning is any line of the ini reader's warning operation ("OrnIni: ..."), a file
# that is not found, a file that is unusable, an event that names no kind, or any line that
# says "warning".
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

include(${CMAKE_CURRENT_LIST_DIR}/common.cmake)

# Adds the run's warning lines, under its name, to `noise`.
function(note_noise name)
  string(REPLACE "\n" ";" run_lines "${run_out}")
  set(found)
  foreach(line IN LISTS run_lines)
    string(TOLOWER "${line}" lower)
    if(lower MATCHES "warning" OR line MATCHES "^OrnIni: " OR line MATCHES " not found"
       OR line MATCHES " is unusable" OR line MATCHES "names no kind")
      string(APPEND found "  ${line}\n")
    endif()
  endforeach()
  if(found)
    set(noise "${noise}${name}:\n${found}" PARENT_SCOPE)
  endif()
endfunction()

set(noise)

# ---- the front end, past the start screen to the main menu ----
file(WRITE ${OUT}/frontend.txt "0\n240 start\n243\n")
run_dorvin(frontend 300 --input ${OUT}/frontend.txt)
if(NOT run_screens MATCHES "Scr_MainMenu")
  message(FATAL_ERROR "frontend: the main menu was not reached: ${run_screens}\n${run_out}")
endif()
note_noise(frontend)

# ---- each demo level ----
foreach(level w1a w2a w2b w3a w3b)
  run_dorvin(${level} 400 -- level=${level})
  if(NOT run_states MATCHES "InGame")
    message(FATAL_ERROR "${level}: the level was not played: ${run_states}\n${run_out}")
  endif()
  note_noise(${level})
endforeach()

if(noise)
  message(FATAL_ERROR "plain runs printed warnings:\n${noise}")
endif()
