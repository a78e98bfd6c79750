# The document checks refuse a command line they cannot read with their usage text and exit 2,
# before building anything: a missing operand, a second one, an option without its value or
# one they do not know, and option pairs that need each other.
cmake_policy(SET CMP0007 NEW)
set(doc "${FIXTURES}/gui/ThreeElements_gui.xml")
set(cases
    "${GUI_DOC_CHECK}|-"
    "${GUI_DOC_CHECK}|${doc}|--png"
    "${GUI_DOC_CHECK}|${doc}|${doc}"
    "${GUI_DOC_CHECK}|${doc}|--bogus"
    "${GUI_DOC_CHECK}|--lint"
    "${GUI_DOC_CHECK}|${doc}|--slot|3:Name"
    "${GUI_DOC_CHECK}|${doc}|--data|1=s:a.wav"
    "${TUTO_CHECK}|-"
    "${TUTO_CHECK}|${FIXTURES}|--gui"
    "${TUTO_CHECK}|${FIXTURES}|${FIXTURES}"
    "${TUTO_CHECK}|${FIXTURES}|--names")
foreach(entry IN LISTS cases)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 tool)
  list(SUBLIST fields 1 -1 arguments)
  list(REMOVE_ITEM arguments "-")
  execute_process(COMMAND "${tool}" ${arguments} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  get_filename_component(name "${tool}" NAME)
  if(NOT rc STREQUAL "2" OR NOT err MATCHES "usage: ${name}" OR out MATCHES "result:")
    message(FATAL_ERROR "${name} ${arguments}: exit ${rc} (want 2 with its usage)\nstdout: ${out}\nstderr: ${err}")
  endif()
endforeach()
