# Run after a suite is linked (cmake -P): lists its GoogleTest tests and writes one ctest test per
# test suite ("Suite.*"), run in one process. A process of these sanitized executables costs about
# half a second to start and to leak-check at exit, far more than most of their tests; one process
# per suite keeps the suite's name in the report and its tests apart from other suites'.
#   -D EXE=... -D SETTINGS=<file with EMULATOR, LABEL, WORKDIR, PROCESSORS> -D OUT=<ctest file>
include("${SETTINGS}")
execute_process(COMMAND "${EXE}" --gtest_list_tests --gtest_also_run_disabled_tests
                WORKING_DIRECTORY "${WORKDIR}" TIMEOUT 60
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "listing the tests of ${EXE} failed (${result}):\n${listing}\n${errors}")
endif()
# The emulator (the X server and launcher scripts a test runs under) is a list: one word each.
set(command "")
foreach(word IN LISTS EMULATOR ITEMS "${EXE}")
  string(APPEND command " [==[${word}]==]")
endforeach()
string(REPLACE "\n" ";" lines "${listing}")
set(script "")
set(count 0)
foreach(line IN LISTS lines)
  # A suite's line is not indented and ends with its dot (a typed suite's "# TypeParam" after it).
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(group "${CMAKE_MATCH_1}")
    string(APPEND script
      "add_test([=[${group}.*]=]${command} [==[--gtest_filter=${group}.*]==] --gtest_also_run_disabled_tests)\n"
      "set_tests_properties([=[${group}.*]=] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==] LABELS ${LABEL} PROCESSORS ${PROCESSORS})\n")
    math(EXPR count "${count} + 1")
  endif()
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "${EXE} listed no test suite:\n${listing}")
endif()
file(WRITE "${OUT}.new" "${script}")
file(RENAME "${OUT}.new" "${OUT}")
