# Each test program in PROGRAMS that reads the demo disc builds it when built on its own: the
# commands Ninja would run for the program (`ninja -t commands`, whether or not they are up to
# date) include the one that packs the disc's main archive. A command line too long for Ninja
# is written by CMake into a script under CMakeFiles/ that the command runs: read it there.
foreach(program ${PROGRAMS})
  execute_process(COMMAND ${NINJA} -C ${BUILD} -t commands ${program}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE commands ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "ninja could not list the commands of ${program}: ${err}")
  endif()
  string(REGEX MATCHALL "CMakeFiles/[^ \n]*Data_GC\\.zfa-[0-9a-f]+\\.sh" scripts "${commands}")
  list(REMOVE_DUPLICATES scripts)
  foreach(script ${scripts})
    file(READ ${BUILD}/${script} text)
    string(APPEND commands "${text}")
  endforeach()
  string(FIND "${commands}" "pack ${BUILD}/disc/Data_GC.zfa" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "building ${program} alone does not build the demo disc")
  endif()
endforeach()
