# Paints a slider fixture with gui-doc-check and compares the PNG with the approved one.
# After a deliberate change of the views' look: open the new picture, and when it is right copy
# it over the fixture's picture in tests/fixtures/gui/golden/.
execute_process(COMMAND "${TOOL}" "${DOCUMENT}" --resources "${RESOURCES}" --png "${OUT}"
                        --set 1=0 --set 2=0.5 --set 3=1 --set 4=0.75 --set 5=0.25 --set 6=0.6
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(FIND "${out}" "result: built" built)
if(NOT rc EQUAL 0 OR built EQUAL -1 OR err MATCHES "AddressSanitizer|LeakSanitizer|runtime error")
  message(FATAL_ERROR "gui-doc-check failed (${rc}):\n${out}\n${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${OUT}" "${GOLDEN}" RESULT_VARIABLE same)
if(NOT same EQUAL 0)
  message(FATAL_ERROR "${OUT} differs from the approved ${GOLDEN}: look at both")
endif()
