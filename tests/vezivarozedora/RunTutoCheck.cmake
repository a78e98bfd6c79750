# Runs tuto-check over each tutorial fixture folder and compares its report with the folder's
# expected.txt: the log lines, the kept tutorials by category with their steps, and the exit
# code. Source positions of error texts and the fixture folder's path are masked.
cmake_policy(SET CMP0007 NEW)
set(cases "mixed|1|-" "clean|0|--gui|${FIXTURES}/clean/gui.xml")
foreach(entry IN LISTS cases)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 name)
  list(GET fields 1 expected_rc)
  list(SUBLIST fields 2 -1 extra)
  list(REMOVE_ITEM extra "-")
  execute_process(COMMAND "${TOOL}" "${FIXTURES}/${name}/Resources" ${extra}
                  WORKING_DIRECTORY "${FIXTURES}/${name}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REPLACE "${FIXTURES}" "<FIXTURES>" out "${out}")
  string(REGEX REPLACE "\\([A-Za-z0-9_/]+\\.cpp:[0-9]+\\)" "" out "${out}")
  string(REGEX REPLACE "## [^\n]*\n" "" out "${out}")
  set(out "${out}exit ${rc}\n")
  file(READ "${FIXTURES}/${name}/expected.txt" expected)
  if(NOT rc STREQUAL expected_rc OR NOT out STREQUAL expected)
    file(WRITE "${WORK}/${name}.txt" "${out}")
    message(FATAL_ERROR "tuto-check ${name}: exit ${rc} (want ${expected_rc}), report differs from expected.txt:\n"
                        "${out}\nstderr: ${err}\n(written to ${WORK}/${name}.txt)")
  endif()
endforeach()
