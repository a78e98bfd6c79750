# cmake -DTOOL=<desc-dump> -DDESCRIPTION=<resources/Solvane V3.xml> -P RunDescDump.cmake
execute_process(COMMAND "${TOOL}" "${DESCRIPTION}"
                OUTPUT_VARIABLE printed ERROR_VARIABLE error RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "desc-dump refused the instrument description: ${result} ${error}")
endif()
foreach(expected
        "main processor \"SolvaneV\""
        " SYNTH_MODE | \"Synth Mode\" | engine 0:SYNTH_MODE | 3 items"
        " CUTOFF_FILTER | \"S5 Filter Cutoff\" unit \"Hz\" | engine 0:CUTOFF_FILTER"
        " VST3_CtrlAllSoundsOff | \"All Sounds Off\" | engine 0:ALL_NOTES_OFF"
        " MATRIX_LINE_5 | \"Matrix Keyboard Destinations\" | engine 0:MATRIX_LINE_5 | default 64"
        " KeyboardNote128 | \"Keyboard Note 128\"")
  string(FIND "${printed}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "desc-dump output lacks \"${expected}\":\n${printed}")
  endif()
endforeach()
