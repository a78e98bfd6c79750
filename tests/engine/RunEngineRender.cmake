# cmake -DTOOL=<engine-render> -DWORK=<scratch folder> -P RunEngineRender.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# One note of the second instrument at 48 kHz, 0.1 s in, held 0.4 s, then 0.5 s of tail:
# 48,000 stereo 16-bit frames after a 44-byte header.
set(wav "${WORK}/mode1.wav")
execute_process(COMMAND "${TOOL}" --mode 1 --rate 48000 --note 0.1,69,0.4,90 --tail 0.5 "${wav}"
                OUTPUT_VARIABLE said RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT said MATCHES "mode 1, 1 notes, 8 voices \\(at most 1 active\\), 1.00 s at 48000 Hz, stereo")
  message(FATAL_ERROR "engine-render failed: ${result} ${said}")
endif()
file(SIZE "${wav}" size)
if(NOT size EQUAL 192044)
  message(FATAL_ERROR "expected 192044 bytes, got ${size}")
endif()
file(READ "${wav}" header LIMIT 44 HEX)
# RIFF, WAVE, fmt  PCM stereo, 48000 Hz (80bb0000), 4 bytes a frame, 16 bits, data of 192000 bytes
if(NOT header MATCHES "^52494646.*57415645666d74201000000001000200" OR NOT header MATCHES "80bb0000.*0400100064617461"
   OR NOT header MATCHES "00ee0200$")
  message(FATAL_ERROR "unexpected WAV header: ${header}")
endif()
# Before the note: silence. While it is held: sound. At the end: silence again.
file(READ "${wav}" before OFFSET 1044 LIMIT 64 HEX)
file(READ "${wav}" held OFFSET 80044 LIMIT 64 HEX)
file(READ "${wav}" after OFFSET 191980 LIMIT 64 HEX)
if(NOT before MATCHES "^0+$" OR held MATCHES "^0+$" OR NOT after MATCHES "^0+$")
  message(FATAL_ERROR "expected silence, a note, silence: ${before} / ${held} / ${after}")
endif()

# Bad options: exit code 2 and no file.
foreach(bad "--mode;3" "--note;0,60" "--voices;33" "--rate;22050" "--notes;${WORK}/missing.txt")
  execute_process(COMMAND "${TOOL}" ${bad} "${WORK}/bad.wav" RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
  if(NOT result EQUAL 2 OR EXISTS "${WORK}/bad.wav")
    message(FATAL_ERROR "engine-render accepted ${bad}: ${result}")
  endif()
endforeach()

# Notes from a file, the three modes.
file(WRITE "${WORK}/notes.txt" "# time key duration velocity\n0 48 0.3\n0.1 55 0.3 64\n\n0.2 60 0.3 127\n")
foreach(mode 0 1 2)
  execute_process(COMMAND "${TOOL}" --mode ${mode} --notes "${WORK}/notes.txt" --tail 0.2 --chorus --delay
                          "${WORK}/file${mode}.wav"
                  OUTPUT_VARIABLE said RESULT_VARIABLE result)
  if(NOT result EQUAL 0 OR NOT said MATCHES "mode ${mode}, 3 notes, 8 voices \\(at most 3 active\\)")
    message(FATAL_ERROR "engine-render --notes failed in mode ${mode}: ${result} ${said}")
  endif()
endforeach()
