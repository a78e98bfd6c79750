# cmake -DPRESETDB=<presetdb> -DCHECK=<gui-doc-check> -DDOC=<document> -DRESOURCES=<folder> -DWORK=<scratch>
#       -DSIZE=<resolution> -DDESCRIPTION=<instrument description> [-DNAME=<picture name>] -P RunPresetLoadersDoc.cmake
# A generated corpus with one layered preset, then a preset widgets' document built over it at
# one of its sizes, painted into WORK/<NAME, PresetLoaders>-<size>.png.
if(NOT NAME)
  set(NAME PresetLoaders)
endif()
file(REMOVE_RECURSE "${WORK}")
set(root "${WORK}/presets")
set(product "${root}/Solvane V3")
file(MAKE_DIRECTORY "${product}/User/Layers")

function(run)
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${ARGN}: exit ${result}\n${out}\n${err}")
  endif()
  set(run_output "${out}${err}" PARENT_SCOPE)
endfunction()

run("${PRESETDB}" corpus "${root}" 200)
run("${PRESETDB}" layer "${product}/User/Layers/Layered" Layered "${product}/Factory/Bank 000/Preset 00000"
    "${product}/User/Bank 001/Preset 00051")
run("${CHECK}" "${DOC}" --presets "${root}" --description "${DESCRIPTION}" --resources "${RESOURCES}" --res ${SIZE}
    --png "${WORK}/${NAME}-${SIZE}.png")
if(NOT run_output MATCHES "result: built" OR run_output MATCHES "AddressSanitizer|runtime error")
  message(FATAL_ERROR "gui-doc-check at ${SIZE}:\n${run_output}")
endif()
message(STATUS "${SIZE}: ${run_output}")
