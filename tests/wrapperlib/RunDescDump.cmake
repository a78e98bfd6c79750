# cmake -DTOOL=<desc-dump> -DFIXTURES=<tests/fixtures/description> -P RunDescDump.cmake

# Runs the tool on a fixture and fails unless every expected line is in its output; the
# output is left in `printed`.
function(expect_dump fixture)
  execute_process(COMMAND "${TOOL}" "${FIXTURES}/${fixture}"
                  OUTPUT_VARIABLE out ERROR_VARIABLE error RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "desc-dump failed on ${fixture}: ${result} ${error}")
  endif()
  foreach(expected IN LISTS ARGN)
    string(FIND "${out}" "${expected}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "desc-dump output of ${fixture} lacks \"${expected}\":\n${out}")
    endif()
  endforeach()
  set(printed "${out}" PARENT_SCOPE)
endfunction()

expect_dump(instrument.xml
  "version 1.2.3 (1.2.3-test)"
  "ProcessorDescriptor idx0 Type:/opt/engines/testengine.so Name:Synth Id:0"
  "  Modes: Off=10, On=20"
  "  Osc2_Env1 | \"Oscillator 2 Env1\" | engine prefix \"OSC2_\""
  "VST parameters (2176):"
  "  3 Osc1_Shape | \"Oscillator 1 Shape\" | engine 0:OSC1_Wave | 4 items, default 0"
  "  0x80000003 Versioned | \"Versioned\" | engine 0:Versioned | 4 items, default 0 | from 1.0.0: 3 items | from 1.1.0: 4 items")

# Ten VST parameters: the reserved ones follow from id 10, the MIDI CC helpers from 91.
expect_dump(reserved.xml
  "VST parameters (2171):"
  "  0 Cutoff | \"Cutoff\" unit \"Hz\" | engine 0:Cutoff | default 0.035483 | reset 0.035483 | mapping kind 5 20..20000 precision 1/1 | host 0x1"
  "  2 Bypass | \"Bypass\" | engine 0:Bypass | default 0.5 | host 0x10001"
  "  4 Volume | \"Volume\" | engine 0:Volume | from 1.0.0: mapping kind 1 -60..0 | from 1.1.0: mapping kind 1 -70..6 |"
  "  7 VST3_CtrlAllSoundsOff | \"VST3_CtrlAllSoundsOff\" | engine 0:VST3_CtrlAllSoundsOff | default 0.5 | host 0x0 | flags 0x10\n"
  "  9 Meter | \"Meter\" | engine 0:Meter | default 0.5 | host 0x12 | flags 0x10008\n"
  "  10 VST_ProgramChange_0 | \"VST_ProgramChange_0\" | engine -1:(not sent) | 128 items, default 0 | host 0x8000 | flags 0x10\n"
  "  25 VST_ProgramChange_15 |"
  "  26 Select Preset Timeout | \"Select Preset Timeout\" | engine -1:(not sent) | default 0.5 | host 0x2 | flags 0x10\n"
  "  27 Browse Preset | \"Navigate through presets\" | engine -1:(not sent) | default 0.5 | host 0x2 | flags 0x10010\n"
  "  37 Previous Preset | \"Previous Preset\" | engine -1:(not sent) | default 0 | host 0x2 | flags 0x10010\n"
  "  41 Oct Plus |"
  "  42 MPE_PitchBend_0 | \"MPE_PitchBend_0\" | engine 0:MPE_PitchBend_0 | default 0.5 | mapping kind 1 -1..1 | host 0x10 | flags 0x10\n"
  "  58 MPE_Aftertouch_0 |"
  "  74 MPE_Brightness_0 |"
  "  90 MPE_GlobalBrightness | \"MPE_GlobalBrightness\" | engine 0:MPE_GlobalBrightness | default 0.5 | host 0x10 | flags 0x10\n"
  "  91 MIDI CC helper 0 [1] | \"MIDI CC helper 0 [1]\" | engine -1:(not sent) | default -1 | reset -1 | host 0x10 | flags 0x0\n"
  "  ... 2078 more MIDI CC helpers ...\n"
  "  2170 MIDI CC helper 129 [16] | \"MIDI CC helper 129 [16]\" | engine -1:(not sent) | default -1 | reset -1 | host 0x10 | flags 0x0\n"
  "first MIDI CC helper: 91\n"
  "host controllers: 120=7 123=8 128=6 129=5\n"
  "channel controllers: 51\n"
  "internal parameters (59):"
  "  0x80000000 MacroName1 | \"MacroName1\" | engine 0:(not sent) | data 32 bytes | host 0x0 | flags 0x3 | roles 0x200\n"
  "  0x80000002 PresetLoading | \"PresetLoading\" | engine 0:PresetLoading | default 0.5 | host 0x0 | flags 0x10\n"
  "  0x80000003 CPU | \"CPU\" | engine -1:(not sent) | default 0 | host 0x1 | flags 0x8\n"
  "  0x80000008 __Mapped__0 | \"__Mapped__0\" | engine -1:(not sent) | data 4 bytes | host 0x1 | flags 0x3 | roles 0x4\n"
  "  0x8000002f __HW_Mapped__19 |"
  "  0x80000030 MIDI Controller | \"MIDI Controller\" | engine -1:(not sent) | 1 items, default 0.5 | host 0x2 | flags 0x10\n"
  "  0x80000037 PluginHostType | \"PluginHostType\" | engine -1:(not sent) | 48 items, default 0 | host 0x1 | flags 0x8\n"
  "  0x80000038 PolyLimiter | \"PolyLimiter\" | engine 0:PolyLimiter | 513 items, default 0 | host 0x1 | flags 0x8\n"
  "  0x8000003a HardwareMappingChanged | \"HardwareMappingChanged\" | engine -1:(not sent) | 2 items, default 0 | host 0x1 | flags 0x2\n")

# Without the macro mapping holders the internal group gets 16 parameters; a "CPU" the file
# declares stays the file's.
expect_dump(reserved-without-mappings.xml
  "internal parameters (16):"
  "  0x80000000 CPU | \"CPU\" unit \"%\" | engine 0:(not sent) | default 0.5 | host 0x0 | flags 0x3\n"
  "  0x80000001 MIDI Channel |"
  "  0x80000004 CurrentParamIdSelectedForMidiCCAssignment |"
  "  0x80000005 MIDI Controller |"
  "  0x8000000f HardwareMappingChanged |")
string(FIND "${printed}" "Mapped__" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "mapping holders appear without tonarium_params:\n${printed}")
endif()

execute_process(COMMAND "${TOOL}" "${FIXTURES}/does-not-exist.xml"
                OUTPUT_VARIABLE printed ERROR_VARIABLE error RESULT_VARIABLE result)
if(NOT result EQUAL 1 OR NOT error MATCHES "Node \\(rootnode\\) required not defined")
  message(FATAL_ERROR "a missing file must fail with 1 and the loader's message: ${result} ${error}")
endif()
