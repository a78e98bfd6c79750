# cmake -DLIBRARY=<solvanevProcessor.so> -P CheckEngineExports.cmake
# The library's defined dynamic symbols are exactly GetProcessorFactory.
find_program(NM nm REQUIRED)
execute_process(COMMAND "${NM}" -D --defined-only "${LIBRARY}"
                OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}: ${result}")
endif()
string(REGEX REPLACE "\n$" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(names)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^[0-9a-fA-F ]+ [A-Za-z] " "" name "${line}")
  list(APPEND names "${name}")
endforeach()
if(NOT names STREQUAL "GetProcessorFactory")
  message(FATAL_ERROR "expected only GetProcessorFactory, the library defines:\n${listing}")
endif()
message(STATUS "exports: ${names}")
