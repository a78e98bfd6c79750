# cmake -DTOOL=<osc-render> -DWORK=<scratch folder> -P RunOscRender.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# 0.5 s of a synced pulse at 48 kHz: 24,000 16-bit frames after a 44-byte header.
set(wav "${WORK}/sync.wav")
execute_process(COMMAND "${TOOL}" --wave pulse --freq 317 --width 0.3 --sync 110 --rate 48000 --seconds 0.5 "${wav}"
                OUTPUT_VARIABLE said RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT said MATCHES "synced to 110 Hz")
  message(FATAL_ERROR "osc-render failed: ${result} ${said}")
endif()
file(SIZE "${wav}" size)
if(NOT size EQUAL 48044)
  message(FATAL_ERROR "expected 48044 bytes, got ${size}")
endif()
file(READ "${wav}" header LIMIT 44 HEX)
# RIFF, WAVE, fmt  PCM mono, 48000 Hz (80bb0000), 16 bits, data of 48000 bytes (80bb0000)
if(NOT header MATCHES "^52494646.*57415645666d74201000000001000100" OR NOT header MATCHES "80bb0000.*10006461746180bb0000$")
  message(FATAL_ERROR "unexpected WAV header: ${header}")
endif()
file(READ "${wav}" body OFFSET 2044 LIMIT 64 HEX)
if(body MATCHES "^0+$")
  message(FATAL_ERROR "the rendered sound is silent")
endif()

# The first instrument's chain: a note held for 0.5 s sounds, and 0.4 s after a 50 ms release the
# amplifier envelope is idle and the output exactly silent.
set(chain "${WORK}/chain.wav")
execute_process(COMMAND "${TOOL}" --chain --note 57 --noise 0.2 --cutoff 600 --resonance 3 --env-amount 24
                        --attack 2 --decay 100 --sustain 0.5 --release 50 --hold 0.5 --seconds 1 "${chain}"
                OUTPUT_VARIABLE said RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT said MATCHES "chain, note 57 \\(220.00 Hz\\)")
  message(FATAL_ERROR "osc-render --chain failed: ${result} ${said}")
endif()
file(SIZE "${chain}" size)
if(NOT size EQUAL 88244)
  message(FATAL_ERROR "expected 88244 bytes, got ${size}")
endif()
file(READ "${chain}" held OFFSET 22044 LIMIT 64 HEX)
if(held MATCHES "^0+$")
  message(FATAL_ERROR "the held note is silent")
endif()
file(READ "${chain}" tail OFFSET 88180 LIMIT 64 HEX)
if(NOT tail MATCHES "^0+$")
  message(FATAL_ERROR "the released note still sounds: ${tail}")
endif()

# The second instrument's chain, in stereo: a note held for 0.5 s sounds, panned hard right its
# left channel is silent once the pan has settled, and 0.45 s after a 50 ms release it is silent.
set(chain2 "${WORK}/chain2.wav")
execute_process(COMMAND "${TOOL}" --chain2 --note 57 --waves 0,12,30,83 --pad 0.3,0.6 --pan 1
                        --levels 0,1,0.7,0.5,0 --times 5,50,50,50 --hold 0.5 --seconds 1 "${chain2}"
                OUTPUT_VARIABLE said RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT said MATCHES "chain2, note 57 \\(220.00 Hz\\).*stereo")
  message(FATAL_ERROR "osc-render --chain2 failed: ${result} ${said}")
endif()
file(SIZE "${chain2}" size)
if(NOT size EQUAL 176444)
  message(FATAL_ERROR "expected 176444 bytes, got ${size}")
endif()
file(READ "${chain2}" header LIMIT 44 HEX)
# PCM, two channels, 44100 Hz, 176400 bytes per second, frames of 4 bytes
if(NOT header MATCHES "57415645666d7420100000000100020044ac000010b1020004001000")
  message(FATAL_ERROR "unexpected stereo WAV header: ${header}")
endif()
file(READ "${chain2}" held OFFSET 44144 LIMIT 64 HEX)
if(NOT held MATCHES "^(0000[0-9a-f][0-9a-f][0-9a-f][0-9a-f])+$" OR held MATCHES "^0+$")
  message(FATAL_ERROR "hard right: the left channel must be silent and the right one sound: ${held}")
endif()
file(READ "${chain2}" tail OFFSET 176380 LIMIT 64 HEX)
if(NOT tail MATCHES "^0+$")
  message(FATAL_ERROR "the released second-instrument note still sounds: ${tail}")
endif()

# Bad options: exit code 2, a reason, and no file.
foreach(bad "--rate;22050" "--wave;tri" "--freq;0" "--width;1.5" "--seconds;-1" "--mix;square,noise"
            "--chain;--resonance;5" "--chain;--note;128" "--chain;--note;60.5" "--chain;--sustain;2" "--cutoff;800"
            "--chain2;--waves;1,2,3" "--chain2;--waves;0,1,2,3," "--chain2;--waves;0,0,0,96" "--chain2;--loop;7,0" "--chain2;--pad;0.5"
            "--chain2;--noise;0.3" "--chain;--chain2")
  execute_process(COMMAND "${TOOL}" ${bad} "${WORK}/bad.wav"
                  ERROR_VARIABLE error RESULT_VARIABLE result)
  if(NOT result EQUAL 2 OR NOT error MATCHES "osc-render: ")
    message(FATAL_ERROR "'${bad}' must be refused with 2: ${result} ${error}")
  endif()
endforeach()
if(EXISTS "${WORK}/bad.wav")
  message(FATAL_ERROR "a refused run wrote a file")
endif()

# An unwritable target fails with 1 and leaves nothing behind.
execute_process(COMMAND "${TOOL}" --seconds 0.1 "${WORK}/missing/x.wav"
                ERROR_VARIABLE error RESULT_VARIABLE result)
if(NOT result EQUAL 1 OR NOT error MATCHES "cannot create")
  message(FATAL_ERROR "an unwritable target must fail with 1: ${result} ${error}")
endif()
