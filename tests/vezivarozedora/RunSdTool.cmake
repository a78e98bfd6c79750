# cmake -DTOOL=<sd-tool> -DFIXTURES=<tests/fixtures/preset> -DRESOURCES=<build resources> -DWORK=<dir> -P RunSdTool.cmake
function(expect_in text what)
  string(FIND "${text}" "${what}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "expected \"${what}\" in:\n${text}")
  endif()
endfunction()

# The sanitizers exit with 1 as well: their reports must not appear.
function(expect_clean err)
  foreach(report "AddressSanitizer" "LeakSanitizer" "runtime error")
    string(FIND "${err}" "${report}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "sanitizer report:\n${err}")
    endif()
  endforeach()
endfunction()

file(GLOB fixtures "${FIXTURES}/*")
execute_process(COMMAND "${TOOL}" validate --resources "${RESOURCES}" ${fixtures}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "every fixture: exit ${rc}, expected 1\n${out}\n${err}")
endif()
expect_clean("${err}")
expect_in("${out}" "guideline-clean: 0 errors, 0 warnings")
expect_in("${out}" "guideline-faults: 4 errors, 4 warnings")
expect_in("${out}" "  error 23 [The preset name shouldn't contain the word \"Moog\"] warm_Moog Pad\n")
expect_in("${out}" "  warning 34 [Preset's comment may contain spell errors] warm_Moog Pad:   pda -> (pad")
expect_in("${out}" "  error 27 [Invalid PresetDataVersion for file] User/Mine/Glass. This file will not be readbale")
expect_in("${out}" "identity-v10 : PresetDataId version 10 is too high. Can't read preset.")

execute_process(COMMAND "${TOOL}" validate --resources "${RESOURCES}" "${FIXTURES}/guideline-clean"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "clean preset: exit ${rc}\n${out}")
endif()

# A truncated preset: a clear refusal, no crash.
file(MAKE_DIRECTORY "${WORK}")
file(READ "${FIXTURES}/guideline-clean" whole)
string(LENGTH "${whole}" size)
math(EXPR half "${size} / 2")
string(SUBSTRING "${whole}" 0 ${half} head)
file(WRITE "${WORK}/truncated" "${head}")
execute_process(COMMAND "${TOOL}" validate --resources "${RESOURCES}" "${WORK}/truncated"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "truncated preset: exit ${rc}\n${out}\n${err}")
endif()
expect_clean("${err}")
expect_in("${out}" "truncated: 1 errors, 0 warnings\n  error 33 [Invalid Preset Data for file] ${WORK}/truncated : ")

execute_process(COMMAND "${TOOL}" validate RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
if(NOT rc EQUAL 2)
  message(FATAL_ERROR "no file: exit ${rc}, expected 2")
endif()
