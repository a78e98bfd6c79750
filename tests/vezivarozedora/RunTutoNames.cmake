# cmake -DTOOL=<tuto-check> -DBUNDLE=<instrument bundle> -DFIXTURES=<tests/fixtures/tutorials> -P RunTutoNames.cmake
# The shipped tutorials against the built bundle's document: both sections, none dropped, every
# preset found and every name they give in the document. Then a fixture naming what the
# document lacks: each missing name printed, exit 1.
cmake_policy(SET CMP0007 NEW)
set(resources "${BUNDLE}/Contents/resources")
set(check --gui "${resources}/Solvane V3_gui.xml" --description "${resources}/Solvane V3.xml" --names)

execute_process(COMMAND "${TOOL}" "${resources}" ${check} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "tuto-check on the bundle: exit ${rc}\n${out}\n${err}")
endif()
foreach(wanted "\\[Getting Started\\]\n" "\\[Routing Help\\]\n" "\n  01_Welcome tour \"Welcome tour\" [0-9]+ steps\n"
        "\n  02_First steps with Solvane 5 \"First steps with Solvane 5\" 6 steps\n"
        "\n  03_First steps with Solvane VS \"First steps with Solvane VS\" 6 steps\n"
        "\n  04_Both at once \"Both at once\" 3 steps\n" "\n  05_Effects and playing \"Effects and playing\" 5 steps\n"
        "\n  Ardour \"Ardour\" [0-9]+ steps\n" "\n  Unknown Host \"Unknown Host\" [0-9]+ steps\n" "dropped 0\n"
        "\nmissing names 0\n")
  if(NOT out MATCHES "${wanted}")
    message(FATAL_ERROR "tuto-check on the bundle: no \"${wanted}\" in\n${out}")
  endif()
endforeach()
# Any reader message (a preset not found, a tutorial without a preset) is a fault of the shipped set.
if(out MATCHES "Tutorials - ")
  message(FATAL_ERROR "tuto-check on the bundle logged a reader message:\n${out}")
endif()

execute_process(COMMAND "${TOOL}" "${FIXTURES}/names/Resources" ${check}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "tuto-check on the names fixture: exit ${rc}, want 1\n${out}\n${err}")
endif()
foreach(wanted "missing component \"No Such Knob\" \\(01_Names step 1\\)"
        "missing signal destination \"No Such Panel\" \\(01_Names step 1\\)"
        "missing slot \"NoSuchSlot\" of \"Tutorials\" \\(01_Names step 1\\)"
        "missing parameter \"NO_SUCH_PARAM\" \\(01_Names\\)" "\nmissing names 4\n")
  if(NOT out MATCHES "${wanted}")
    message(FATAL_ERROR "tuto-check on the names fixture: no \"${wanted}\" in\n${out}")
  endif()
endforeach()
