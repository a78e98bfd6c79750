# cmake -DTOOL=<sd-tool> -DFIXTURES=<tests/fixtures/preset> -DSAMPLE_FIXTURE=<preset file> -DRESOURCES=<build resources> -DWORK=<dir> -P RunSdTool.cmake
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
expect_in("${out}" "guideline-faults: 4 errors, 5 warnings")
expect_in("${out}" "  warning 10 [Guideline] [Solvane] warm_Moog Pad - LFO not connected.\n")
expect_in("${out}" "  error 23 [The preset name shouldn't contain the word \"Moog\"] warm_Moog Pad\n")
expect_in("${out}" "  warning 34 [Preset's comment may contain spell errors] warm_Moog Pad:   pda -> (pad")
expect_in("${out}" "  error 27 [Invalid PresetDataVersion for file] User/Mine/Glass. This file will not be readbale")
expect_in("${out}" "identity-v10 : PresetDataId version 10 is too high. Can't read preset.")
# The instrument rules, on values as read and on values far beyond every menu.
expect_in("${out}" "rules-solvane-lfo: 0 errors, 2 warnings\n")
expect_in("${out}" "  warning 10 [Guideline] [Solvane] Glass Lead - LFO not connected.\n")
expect_in("${out}" "  warning 10 [Guideline] [Solvane] Glass Lead - Mod Wheel activated 0.500000.\n")
expect_in("${out}" "  corrected MATRIX_LINE_1: 0.000000 -> 64.000000\n")
expect_in("${out}" "rules-huge-values: 0 errors, 1 warnings\n  warning 10 [Guideline] [Fennoway] Huge Pad - Uni = 8 and poly = 1. You should consider changing the poly to 8.\n")
expect_in("${out}" "rules-huge-selectors: 0 errors, 4 warnings\n")
expect_in("${out}" "  warning 10 [Guideline] [Quenor] Huge Keys - : Macro4 is not assigned.\n")
expect_in("${out}" "rules-strandel-huge: 1 errors, 2 warnings\n  error 10 [Guideline] [Yarrowshift] Huge Bass (failed). 'Warm' is not an allowed style.\n")
expect_in("${out}" "[Yarrowshift] Huge Bass - Vcfs_MasterCutoff_A is not around 0.5 (Value :  1000000015047466219876688855040.000000).")
expect_in("${out}" "[Yarrowshift] Huge Bass - Wheel destination is Matrix but no modulation is using this source.")
# NaN and infinity are no numbers of a preset archive: the record is refused.
expect_in("${out}" "rules-nonfinite: 1 errors, 0 warnings\n  error 33 [Invalid Preset Data for file] ")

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

# A preset of an instrument that plays samples: its sample files are looked up in the samples
# folder under the data folder, with the sample parameters its actions file names.
set(data "${WORK}/data")
set(actions "${WORK}/sample-resources")
file(REMOVE_RECURSE "${data}" "${actions}")
file(WRITE "${data}/Velmora/Samples/Quenor/Keys/c3.wav" "RIFF c3")
file(WRITE "${actions}/Quenor_actions.xml" "<rootnode><samplesmanager>
  <indexer param=\"Indexer\" extension=\".wav\"/>
  <sample param=\"Layer1\" processor_param=\"L1\"/><sample param=\"Layer2\" processor_param=\"L2\"/>
</samplesmanager></rootnode>\n")
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "XDG_DATA_HOME=${data}"
                        "${TOOL}" validate --no-spell --resources "${actions}" "${SAMPLE_FIXTURE}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "preset with a missing sample: exit ${rc}, expected 1\n${out}\n${err}")
endif()
expect_clean("${err}")
set(missing "  error 22 [The sample used by the preset cannot be found on the filesystem] Missing sample file ")
expect_in("${out}" "${missing}${data}/Velmora/Samples/Quenor/Keys/missing.wav\n")
# Only the missing one: the file that is there is no finding.
string(FIND "${out}" "Keys/c3.wav" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "a sample that exists was reported:\n${out}")
endif()
