# Helpers shared by every folder.
#
# solvane_warnings(<target>)
#   -Wall -Wextra on our own code, and exact float arithmetic (no contraction, no fast-math):
#   single-precision results of the engine and the mapping curves are part of the behaviour.
#
# solvane_folder_library(<target> <folder> [SHARED])
#   A library made of every .cpp below <folder> (re-globbed at build time), its include root
#   being the project root so that includes read "basictools/CLog.h".
#
# solvane_precompile_gui_headers(<target> [SKIP <source>...])
#   With SOLVANE_PRECOMPILED_HEADERS, the target's files start from one precompiled copy of the
#   standard and JUCE GUI headers; the listed sources (their own JUCE settings) parse their own.
#
# solvane_add_test_suite(<name> <folder> LIBS <libs...>)
#   One GoogleTest executable from tests/<folder>/*.cpp plus tests/common, registered with ctest.
#   Each run goes through SOLVANE_TEST_LAUNCHER, which repeats a run whose leak checker crashed.

set(SOLVANE_TEST_LAUNCHER "${CMAKE_CURRENT_LIST_DIR}/retry-leak-checker-crash.sh"
    CACHE INTERNAL "Runs a test executable, again if LeakSanitizer's tracer crashed")

function(solvane_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -ffp-contract=off -fno-fast-math)
  # g++ 12 at -O3 sees overlapping copies inside std::string's own concatenation (a known false
  # positive of its inliner); the -O2 builds keep the check.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-Wno-restrict>)
    # Through a precompiled header the standard headers lose their system-header status, and the
    # same false positives surface as buffer-bound warnings.
    if(SOLVANE_PRECOMPILED_HEADERS)
      target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-Wno-stringop-overflow>
                             $<$<CONFIG:Release>:-Wno-stringop-overread> $<$<CONFIG:Release>:-Wno-array-bounds>)
    endif()
  endif()
endfunction()

function(solvane_folder_library target folder)
  set(kind STATIC)
  if("SHARED" IN_LIST ARGN)
    set(kind SHARED)
  endif()
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS
       "${PROJECT_SOURCE_DIR}/${folder}/*.cpp" "${PROJECT_SOURCE_DIR}/${folder}/*.h")
  add_library(${target} ${kind} ${_srcs})
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
  solvane_warnings(${target})
endfunction()

function(solvane_precompile_gui_headers target)
  if(NOT SOLVANE_PRECOMPILED_HEADERS)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SKIP")
  target_precompile_headers(${target} PRIVATE
    <algorithm> <cmath> <cstdint> <functional> <map> <memory> <string> <vector>
    <juce_gui_basics/juce_gui_basics.h>)
  if(ARG_SKIP)
    set_source_files_properties(${ARG_SKIP} TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()

function(solvane_add_test_suite name folder)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB _tests CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp")
  if(NOT _tests)
    return()
  endif()
  add_executable(${name} ${_tests})
  target_link_libraries(${name} PRIVATE solvane_test_common ${ARG_LIBS})
  target_compile_definitions(${name} PRIVATE
    SOLVANE_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures"
    SOLVANE_BINARY_DIR="${PROJECT_BINARY_DIR}")
  solvane_warnings(${name})
  set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR "${SOLVANE_TEST_LAUNCHER}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1")
endfunction()
