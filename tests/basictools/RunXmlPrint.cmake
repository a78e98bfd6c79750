# cmake -DTOOL=<xml-print> -DFIXTURES=<tests/fixtures/xml> -P RunXmlPrint.cmake
execute_process(COMMAND "${TOOL}" "${FIXTURES}/preferences.xml"
                OUTPUT_VARIABLE printed RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "xml-print failed on the fixture: ${result}")
endif()
file(READ "${FIXTURES}/preferences.printed.xml" expected)
if(NOT printed STREQUAL expected)
  message(FATAL_ERROR "xml-print output differs from preferences.printed.xml:\n${printed}")
endif()

execute_process(COMMAND "${TOOL}" "${FIXTURES}/does-not-exist.xml"
                OUTPUT_VARIABLE printed ERROR_VARIABLE error RESULT_VARIABLE result)
if(NOT result EQUAL 1 OR NOT error MATCHES "cannot read")
  message(FATAL_ERROR "a missing file must fail with 1 and say so: ${result} ${error}")
endif()
