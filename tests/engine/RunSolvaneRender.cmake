# cmake -DTOOL=<solvane-render> -DPHRASE=<demo-phrase.txt> -DWORK=<scratch folder> -P RunSolvaneRender.cmake
# The renderer drives the engine library through its interface: timed events land at their
# sample positions, programs go through state files unchanged, bad input writes nothing.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

function(render expect_result)
  execute_process(COMMAND "${TOOL}" ${ARGN} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE result)
  if(NOT result EQUAL expect_result)
    message(FATAL_ERROR "solvane-render ${ARGN}: exit ${result}, expected ${expect_result}\n${out}${err}")
  endif()
  set(said "${out}${err}" PARENT_SCOPE)
endfunction()

# A note at 0.5 s at 8 kHz: exactly silent before frame 4,000 (block 125), sounding right after.
render(0 --rate 8000 --note 0.5,60,0.5 --tail 0.5 "${WORK}/timed.wav")
if(NOT said MATCHES "2 events, 2 note echoes")
  message(FATAL_ERROR "note on and off were not echoed: ${said}")
endif()
file(SIZE "${WORK}/timed.wav" size)
if(NOT size EQUAL 48044) # 1.5 s of 16-bit stereo at 8 kHz
  message(FATAL_ERROR "expected 48044 bytes, got ${size}")
endif()
file(READ "${WORK}/timed.wav" before OFFSET 44 LIMIT 16000 HEX)
if(NOT before MATCHES "^0+$")
  message(FATAL_ERROR "sound before the note's block")
endif()
file(READ "${WORK}/timed.wav" after OFFSET 16044 LIMIT 1600 HEX)
if(after MATCHES "^0+$")
  message(FATAL_ERROR "no sound within 50 ms of the note")
endif()

# A program set by name, saved, loaded and saved again: the same record, the same sound.
render(0 --set CUTOFF_FILTER=0.2 --set SYNTH_MODE=0.5 --seconds 1 --state-out "${WORK}/a.state" "${WORK}/a.wav")
render(0 --state-in "${WORK}/a.state" --state-out "${WORK}/b.state" --seconds 1 "${WORK}/b.wav")
file(SIZE "${WORK}/a.state" size)
if(NOT size EQUAL 1072)
  message(FATAL_ERROR "a state file holds the 1,072-byte record, not ${size} bytes")
endif()
file(SHA256 "${WORK}/a.state" a_state)
file(SHA256 "${WORK}/b.state" b_state)
file(SHA256 "${WORK}/a.wav" a_wav)
file(SHA256 "${WORK}/b.wav" b_wav)
if(NOT a_state STREQUAL b_state OR NOT a_wav STREQUAL b_wav)
  message(FATAL_ERROR "a program loaded from its state file differs from the one saved")
endif()
render(0 --seconds 1 "${WORK}/default.wav")
file(SHA256 "${WORK}/default.wav" default_wav)
if(default_wav STREQUAL a_wav)
  message(FATAL_ERROR "the settings by name changed nothing")
endif()

# The demo phrase: both instruments sound.
render(0 --events "${PHRASE}" "${WORK}/demo.wav")
foreach(offset 96044 1056044) # 0.5 s into each half
  file(READ "${WORK}/demo.wav" part OFFSET ${offset} LIMIT 4000 HEX)
  if(part MATCHES "^0+$")
    message(FATAL_ERROR "the demo is silent at byte ${offset}")
  endif()
endforeach()

# Bad input: exit 2 (options) or 1 (files, library), and no output file.
file(WRITE "${WORK}/bad-events.txt" "0.0 on 60 100\nsoon off 60\n")
file(WRITE "${WORK}/large.state" "")
foreach(i RANGE 20) # 2 MiB: more than a record could be
  file(READ "${WORK}/large.state" grown)
  file(APPEND "${WORK}/large.state" "${grown}x")
endforeach()
set(cases
  "2|--set|NO_SUCH_PARAMETER=1"
  "2|--set|CUTOFF_FILTER"
  "2|--note|1,200,1"
  "2|--rate|4000"
  "2|--events|${WORK}/bad-events.txt"
  "2|--frobnicate"
  "1|--library|${WORK}/missing.so"
  "1|--state-in|${WORK}/missing.state"
  "1|--state-in|${WORK}/large.state")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" args "${case}")
  list(POP_FRONT args expected)
  file(REMOVE "${WORK}/refused.wav")
  render(${expected} ${args} "${WORK}/refused.wav")
  if(EXISTS "${WORK}/refused.wav")
    message(FATAL_ERROR "a refused run wrote its output: ${args}")
  endif()
endforeach()
# A refused events file is named with the line that was refused.
render(2 --events "${WORK}/bad-events.txt" "${WORK}/refused.wav")
if(NOT said MATCHES "bad-events.txt:2: a time in seconds \\(0-3600\\) comes first, not \"soon\"")
  message(FATAL_ERROR "the refused line is not named: ${said}")
endif()
