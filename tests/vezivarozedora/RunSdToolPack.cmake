# cmake -DTOOL=<sd-tool> -DPRESETDB=<presetdb> -DRESOURCES=<build resources> -DWORK=<dir> -P RunSdToolPack.cmake
function(expect_in text what)
  string(FIND "${text}" "${what}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "expected \"${what}\" in:\n${text}")
  endif()
endfunction()

function(expect_clean err)
  foreach(report "AddressSanitizer" "LeakSanitizer" "ThreadSanitizer" "runtime error")
    string(FIND "${err}" "${report}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "sanitizer report:\n${err}")
    endif()
  endforeach()
endfunction()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND "${PRESETDB}" corpus "${WORK}" 60 RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "presetdb corpus: exit ${rc}")
endif()

# The first bank: fifty generated presets, each with findings of the guideline.
execute_process(COMMAND "${TOOL}" validate --pack "Bank 000" --presets "${WORK}" --resources "${RESOURCES}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
expect_clean("${err}")
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "Bank 000: exit ${rc}, expected 1\n${out}\n${err}")
endif()
# Two errors and two warnings a preset: its variation, its designer, its short comment.
expect_in("${out}" "Bank 000: Bank 000 is not valid\n100 errors, 100 warnings\n")
expect_in("${out}" "  error 17 [Invalid Sound Designer] Invalid Sound Designer Designer 0 for file Solvane V3/Factory/Bank 000/Preset 00000\n")
if(NOT EXISTS "${WORK}/db.db3")
  message(FATAL_ERROR "no database was made under ${WORK}")
endif()
# Every preset of the bank was validated: its own path is in the findings (the preset's index too).
foreach(n 00000 00025 00049)
  expect_in("${out}" "Preset ${n}")
endforeach()
string(FIND "${out}" "Preset 00050" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "a preset of another bank was validated:\n${out}")
endif()

# A pack the database does not know: nothing validated, no finding.
execute_process(COMMAND "${TOOL}" validate --pack "No Such Bank" --presets "${WORK}" --resources "${RESOURCES}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
expect_clean("${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "unknown pack: exit ${rc}\n${out}\n${err}")
endif()
expect_in("${out}" "0 errors, 0 warnings\n")

# The pack form wants a pack and no files.
execute_process(COMMAND "${TOOL}" validate --presets "${WORK}" RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
if(NOT rc EQUAL 2)
  message(FATAL_ERROR "--presets without --pack: exit ${rc}, expected 2")
endif()
