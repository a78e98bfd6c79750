# cmake -DTOOL=<perf-demo> -P RunPerfDemo.cmake
# With PERF_LOGGER=1 the demo reports every two seconds: 5 s of it give two full reports with
# their histograms in percent, and a third when the report thread's first pass, made as it starts,
# already finds samples (a slow start, as under a sanitizer); that one may have no histogram yet.
# Without it, nothing is reported.
execute_process(COMMAND ${CMAKE_COMMAND} -E env PERF_LOGGER=1 PERF_LOGGER_COLOR=0 PERF_HISTO=process
                        PERF_HISTO_MIN=0% PERF_HISTO_MAX=100% "${TOOL}" 5
                OUTPUT_VARIABLE printed RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "perf-demo failed: ${result}\n${printed}")
endif()
string(REGEX MATCHALL "\nrender  \\| Avg: [0-9]+us, Min: [0-9]+us, Max: [0-9]+us, N: [0-9]+\\.\n" reports "${printed}")
string(REGEX MATCHALL "\n *% \\|   0   10  20  30  40  50  60  70  80  90 100  \\|\n" axes "${printed}")
list(LENGTH reports report_count)
list(LENGTH axes axis_count)
if(report_count LESS 2 OR report_count GREATER 3 OR axis_count LESS 2 OR axis_count GREATER report_count)
  message(FATAL_ERROR "expected 2 or 3 reports, at least 2 with histograms, got ${report_count} and ${axis_count}:\n${printed}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=PERF_LOGGER "${TOOL}" 0.5
                OUTPUT_VARIABLE printed RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR printed MATCHES "Avg:" OR NOT printed MATCHES "PERF_LOGGER is not 1")
  message(FATAL_ERROR "without PERF_LOGGER the demo must report nothing: ${result}\n${printed}")
endif()
