# cmake -DTOOL=<midi-defs> -DDEFINITIONS=<controllers.prefmidi.xml> -DDESCRIPTION=<Solvane V3.xml>
#       -DREFUSED=<a refused definitions file> -P RunMidiDefs.cmake
# The factory definitions read against the instrument's parameters, and the bytes of a few
# actions; a refused file gives the reader's message and exit code 1.
execute_process(COMMAND "${TOOL}" "${DEFINITIONS}" --description "${DESCRIPTION}"
                        --controller "Lumenrack Control 16"
                        --send CUTOFF_FILTER=1 --send SYNTH_MODE=0.5 --send SAW_OSC1=0.5
                        --send "Hardware Display=Cutoff:\\n440 Hz" --send PITCH_BEND_RANGE=1 --send init
                OUTPUT_VARIABLE printed ERROR_VARIABLE error RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "midi-defs refused the factory definitions: ${result} ${error}\n${printed}")
endif()
foreach(expected
        "default: \"Generic 9 Knobs + 9 Faders\""
        "controller \"Lumenrack Control 16\""
        "  param SYNTH_MODE: set_value v2 items [41, 42, 43]"
        "  param RESONANCE_FILTER: nrpn v1 itemid 4660 transmitfromcc"
        "  flags: display_values"
        "  init: set_led v2 itemid 70"
        "  init: send_current_values v1"
        "controller \"Generic 9 Knobs + 9 Faders\""
        "    f0 00 7f 7f 7f 42 02 00 00 15 7f f7"
        "    f0 00 7f 7f 7f 42 02 00 00 2a 7f f7"
        "    f0 00 7f 7f 02 08 03 33 00 f7"
        "    f0 00 7f 7f 7f 42 04 00 60 01 43 75 74 6f 66 66 3a 00 02 34 34 30 20 48 7a 20 20 20 20 20 20 20 20 20 20 00 f7"
        "    b0 64 00\n    b0 65 00\n    b0 26 7f\n    b0 06 7f"
        "    f0 00 7f 7f 7f 42 02 00 10 46 7f f7")
  string(FIND "${printed}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "midi-defs output lacks \"${expected}\":\n${printed}")
  endif()
endforeach()

execute_process(COMMAND "${TOOL}" "${REFUSED}"
                OUTPUT_VARIABLE printed ERROR_VARIABLE error RESULT_VARIABLE result)
if(NOT result EQUAL 1 OR NOT error STREQUAL "Pad: Bad version for action node: '3'. Max version is 2\n")
  message(FATAL_ERROR "midi-defs did not refuse ${REFUSED} as expected: ${result} [${error}]\n${printed}")
endif()
