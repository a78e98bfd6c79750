# cmake -DCHECK=<gui-doc-check> -DPYTHON=<python3> -DDOC=<document> -DRESOURCES=<folder> -DWORK=<scratch>
#       -P RunSampleBrowserDoc.cmake
# A samples folder with two factory banks and a user bank, then the sample browser's document
# built over it with the browser open (the document opens it from its button) and Drums' Snare
# chosen, painted into WORK/SampleBrowser.png.
file(REMOVE_RECURSE "${WORK}")
set(samples "${WORK}/samples")
function(run)
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${ARGN}: exit ${result}\n${out}\n${err}")
  endif()
  set(run_output "${out}${err}" PARENT_SCOPE)
endfunction()
# Short mono sines, each of its own pitch (no semicolons: CMake would split the script there).
set(script "import math, os, struct, sys, wave
for i, name in enumerate(sys.argv[1:]):
    os.makedirs(os.path.dirname(name), exist_ok=True)
    with wave.open(name, 'wb') as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(8000)
        w.writeframes(b''.join(struct.pack('<h', int(20000 * math.sin(2 * math.pi * (2 + i) * n / 8000))) for n in range(16000)))
")
run("${PYTHON}" -c "${script}" "${samples}/Factory/Drums/Kick.wav" "${samples}/Factory/Drums/Snare.wav"
    "${samples}/Factory/Keys/Rhodes.wav" "${samples}/User/My Samples/Mine.wav")
file(READ "${DOC}" document)
string(REPLACE "title=\"Sample Browser\" hide=\"1\"" "title=\"Sample Browser\"" open "${document}")
if(open STREQUAL document)
  message(FATAL_ERROR "the browser's element was not found in ${DOC}")
endif()
file(WRITE "${WORK}/SampleBrowserOpen_gui.xml" "${open}")
string(HEX "${samples}/Factory/Drums/Snare.wav" path)
run("${CHECK}" "${WORK}/SampleBrowserOpen_gui.xml" --resources "${RESOURCES}" --samples "${samples}" --data "3=${path}00"
    --png "${WORK}/SampleBrowser.png")
if(NOT run_output MATCHES "result: built" OR NOT run_output MATCHES "picture problems: 0" OR
   run_output MATCHES "AddressSanitizer|runtime error")
  message(FATAL_ERROR "gui-doc-check:\n${run_output}")
endif()
message(STATUS "${run_output}")
