# cmake -DTOOL=<desc-dump> -DFIXTURES=<tests/fixtures/description> -P RunDescDump.cmake
execute_process(COMMAND "${TOOL}" "${FIXTURES}/instrument.xml"
                OUTPUT_VARIABLE printed ERROR_VARIABLE error RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "desc-dump failed on the fixture: ${result} ${error}")
endif()
foreach(expected
        "version 1.2.3 (1.2.3-test)"
        "ProcessorDescriptor idx0 Type:/opt/engines/testengine.so Name:Synth Id:0"
        "  Modes: Off=10, On=20"
        "  Osc2_Env1 | \"Oscillator 2 Env1\" | engine prefix \"OSC2_\""
        "VST parameters (13):"
        "  3 Osc1_Shape | \"Oscillator 1 Shape\" | engine 0:OSC1_Wave | 4 items, default 0"
        "  0x80000003 Versioned | \"Versioned\" | engine 0:Versioned | 4 items, default 0 | from 1.0.0: 3 items | from 1.1.0: 4 items")
  string(FIND "${printed}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "desc-dump output lacks \"${expected}\":\n${printed}")
  endif()
endforeach()

execute_process(COMMAND "${TOOL}" "${FIXTURES}/does-not-exist.xml"
                OUTPUT_VARIABLE printed ERROR_VARIABLE error RESULT_VARIABLE result)
if(NOT result EQUAL 1 OR NOT error MATCHES "Node \\(rootnode\\) required not defined")
  message(FATAL_ERROR "a missing file must fail with 1 and the loader's message: ${result} ${error}")
endif()
