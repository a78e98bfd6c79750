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
# solvane_unity_build(<target> BATCH <n> [SKIP <source>...])
#   With SOLVANE_UNITY_BUILD, the target's sources are compiled <n> to a unit: the headers they
#   share are parsed and their inline code generated once per unit instead of once per file. The
#   listed sources (X headers, settings before JUCE's, names another file also uses) stay alone.
#
# solvane_add_test_suite(<name> <folder> LIBS <libs...>)
#   One GoogleTest executable from tests/<folder>/*.cpp plus tests/common, registered with ctest
#   (each test labelled with the suite's name), its headers precompiled and its files compiled
#   several to a unit. A suite's GoogleTest suites run one process each ("Suite.*"); those of
#   SOLVANE_TESTS_ONE_BY_ONE_SUITES one process per test. Each run goes through
#   SOLVANE_TEST_LAUNCHER, which sets the sanitizers' options and repeats a run whose leak
#   checker crashed. The test files themselves compile with SOLVANE_TEST_CODE_FLAGS (the asan
#   preset: unoptimised, the code under test keeping its own optimisation).
#
# solvane_add_tool_test(<name> COMMAND <command...> [PASS <regex>] [REPORT_FAILS] [FAIL <regex>]
#                       [ENVIRONMENT <var=value...>] [UBSAN_OPTIONS <options>] [TIMEOUT <seconds>])
#   A ctest test of a tool (or of a script that drives one), its leaks and its undefined
#   behaviour reported with stack traces (UBSAN_OPTIONS adds to print_stacktrace=1; the
#   ENVIRONMENT entries come first). REPORT_FAILS fails it on a sanitizer's report in its output,
#   FAIL on that or on <regex>.
#
# solvane_tests_without_display()
#   Every test of the current directory runs without DISPLAY (tests that open windows start
#   their own servers).
#
# solvane_compile_alone(<targets> <folder> <names...>)
#   In a unity build, the targets of the list <targets> compile <folder>/<name>.cpp (<folder> from
#   the project root) alone, outside their units: files whose file-local names clash with another
#   file's, or that need settings of their own.

set(SOLVANE_TEST_LAUNCHER "${CMAKE_CURRENT_LIST_DIR}/retry-leak-checker-crash.sh"
    CACHE INTERNAL "Runs a test executable, again if LeakSanitizer's tracer crashed")
# The asan tree spent most of its compiler time optimising test files, whose own code is seldom
# what a test waits for. Under ThreadSanitizer unoptimised test code, every access instrumented,
# made its suite a third slower (444 s against about 330 s): that tree keeps -O1.
set(SOLVANE_TEST_CODE_FLAGS "" CACHE STRING "Compiler options of the test files alone (e.g. -O0)")
set(SOLVANE_OWN_X_SERVER "${CMAKE_CURRENT_LIST_DIR}/own-x-server.sh"
    CACHE INTERNAL "Runs a test executable on an X server of its own")
# A test that opens no window runs without DISPLAY and so opens no display at all: it can neither
# borrow the display of the shell that started ctest nor another test's. A test that opens windows
# runs on a server of its own (SOLVANE_OWN_X_SERVER, or one its process starts itself).
set(SOLVANE_NO_DISPLAY "env;-u;DISPLAY" CACHE INTERNAL "Runs a test executable without DISPLAY")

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

# The standard headers most of our files include.
set(SOLVANE_PCH_STD_HEADERS
    <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstring> <filesystem> <fstream> <functional>
    <map> <memory> <mutex> <optional> <set> <sstream> <stdexcept> <string> <string_view> <thread>
    <unordered_map> <utility> <vector>)

function(solvane_precompile_gui_headers target)
  if(NOT SOLVANE_PRECOMPILED_HEADERS)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SKIP")
  target_precompile_headers(${target} PRIVATE ${SOLVANE_PCH_STD_HEADERS} <juce_gui_basics/juce_gui_basics.h>)
  if(ARG_SKIP)
    set_source_files_properties(${ARG_SKIP} TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()

function(solvane_unity_build target)
  if(NOT SOLVANE_UNITY_BUILD)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "BATCH" "SKIP")
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ARG_BATCH})
  # Inside a unit each file counts as a header to g++, which then warns of every type with linkage
  # built on a file-local one (a test fixture in an anonymous namespace); alone they are fine.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  if(ARG_SKIP)
    set_source_files_properties(${ARG_SKIP} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()

function(solvane_compile_alone targets folder)
  # A file that moved or was renamed must leave this list too: a name that names nothing would
  # quietly put its file back into a batch.
  foreach(name IN LISTS ARGN)
    if(NOT EXISTS "${PROJECT_SOURCE_DIR}/${folder}/${name}.cpp")
      message(FATAL_ERROR "solvane_compile_alone: ${folder}/${name}.cpp does not exist")
    endif()
  endforeach()
  if(NOT SOLVANE_UNITY_BUILD)
    return()
  endif()
  foreach(target IN LISTS targets)
    if(NOT TARGET ${target})
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    set(files "")
    foreach(name IN LISTS ARGN)
      if("${PROJECT_SOURCE_DIR}/${folder}/${name}.cpp" IN_LIST sources)
        list(APPEND files "${PROJECT_SOURCE_DIR}/${folder}/${name}.cpp")
      endif()
    endforeach()
    if(files)
      set_source_files_properties(${files} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

set(SOLVANE_SANITIZER_REPORT "AddressSanitizer|LeakSanitizer|runtime error"
    CACHE INTERNAL "What a sanitizer's report prints: a tool test whose output holds it fails")

function(solvane_add_tool_test name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "REPORT_FAILS" "PASS;FAIL;UBSAN_OPTIONS;TIMEOUT" "COMMAND;ENVIRONMENT")
  # Through the launcher, so a run whose leak checker's tracer crashed is repeated as the suites'
  # are; a target named first is its file, as add_test would take it.
  list(GET ARG_COMMAND 0 first)
  if(TARGET "${first}")
    list(REMOVE_AT ARG_COMMAND 0)
    list(PREPEND ARG_COMMAND "$<TARGET_FILE:${first}>")
  endif()
  add_test(NAME ${name} COMMAND ${SOLVANE_TEST_LAUNCHER} ${ARG_COMMAND})
  set(ubsan "print_stacktrace=1")
  if(ARG_UBSAN_OPTIONS)
    string(APPEND ubsan ":${ARG_UBSAN_OPTIONS}")
  endif()
  set(environment ${ARG_ENVIRONMENT} "ASAN_OPTIONS=detect_leaks=1" "UBSAN_OPTIONS=${ubsan}")
  # No display of the shell's: a tool test that needs one starts its tool on a server of its own.
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}" ENVIRONMENT_MODIFICATION "DISPLAY=unset:")
  if(DEFINED ARG_PASS)
    set_tests_properties(${name} PROPERTIES PASS_REGULAR_EXPRESSION "${ARG_PASS}")
  endif()
  if(DEFINED ARG_FAIL)
    set_tests_properties(${name} PROPERTIES FAIL_REGULAR_EXPRESSION "${SOLVANE_SANITIZER_REPORT}|${ARG_FAIL}")
  elseif(ARG_REPORT_FAILS)
    set_tests_properties(${name} PROPERTIES FAIL_REGULAR_EXPRESSION "${SOLVANE_SANITIZER_REPORT}")
  endif()
  if(ARG_TIMEOUT)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  endif()
endfunction()

function(solvane_tests_without_display)
  get_property(tests DIRECTORY PROPERTY TESTS)
  if(tests)
    set_tests_properties(${tests} PROPERTIES ENVIRONMENT_MODIFICATION "DISPLAY=unset:")
  endif()
endfunction()

# The sources again, those that see Xlib's headers (directly or through our headers) last: in a
# unit of a unity build Xlib's macros (None, Always, True...) reach only the files after them,
# and those expect them.
function(_solvane_x_sources_last out)
  set(plain "")
  set(x "")
  foreach(src IN LISTS ARGN)
    _solvane_sees_x(sees "${src}")
    if(sees)
      list(APPEND x "${src}")
    else()
      list(APPEND plain "${src}")
    endif()
  endforeach()
  set(${out} ${plain} ${x} PARENT_SCOPE)
endfunction()

function(_solvane_sees_x out file)
  get_property(known GLOBAL PROPERTY "_solvane_sees_x:${file}" SET)
  if(known)
    get_property(v GLOBAL PROPERTY "_solvane_sees_x:${file}")
    set(${out} ${v} PARENT_SCOPE)
    return()
  endif()
  set_property(GLOBAL PROPERTY "_solvane_sees_x:${file}" FALSE)
  set(v FALSE)
  file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  get_filename_component(dir "${file}" DIRECTORY)
  foreach(line IN LISTS includes)
    if(line MATCHES "<(X11|GL)/")
      set(v TRUE)
      break()
    elseif(line MATCHES "\"([^\"]+)\"")
      set(name "${CMAKE_MATCH_1}")
      foreach(root "${dir}" "${PROJECT_SOURCE_DIR}/tests" "${PROJECT_SOURCE_DIR}")
        if(EXISTS "${root}/${name}")
          _solvane_sees_x(hv "${root}/${name}")
          if(hv)
            set(v TRUE)
          endif()
          break()
        endif()
      endforeach()
      if(v)
        break()
      endif()
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY "_solvane_sees_x:${file}" ${v})
  set(${out} ${v} PARENT_SCOPE)
endfunction()

# Whether <target> reaches the JUCE library through its links (the test suites' headers).
function(_solvane_links_juce out target)
  set(${out} FALSE PARENT_SCOPE)
  set(queue ${target})
  set(seen "")
  while(queue)
    list(POP_FRONT queue t)
    if(t IN_LIST seen OR NOT TARGET ${t})
      continue()
    endif()
    list(APPEND seen ${t})
    if(t STREQUAL "solvane_juce")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    get_target_property(type ${t} TYPE)
    set(links "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${t} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(iface ${t} INTERFACE_LINK_LIBRARIES)
    if(iface)
      list(APPEND links ${iface})
    endif()
    foreach(l IN LISTS links)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" l "${l}")
      list(APPEND queue ${l})
    endforeach()
  endwhile()
endfunction()

function(solvane_add_test_suite name folder)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB _tests CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp")
  if(NOT _tests)
    return()
  endif()
  _solvane_x_sources_last(_tests ${_tests})
  add_executable(${name} ${_tests})
  target_link_libraries(${name} PRIVATE solvane_test_common ${ARG_LIBS})
  target_compile_definitions(${name} PRIVATE
    SOLVANE_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures"
    SOLVANE_BINARY_DIR="${PROJECT_BINARY_DIR}")
  solvane_warnings(${name})
  target_compile_options(${name} PRIVATE ${SOLVANE_TEST_CODE_FLAGS})
  # Every test file parses GoogleTest, and the suites over the GUI library JUCE as well.
  if(SOLVANE_PRECOMPILED_HEADERS)
    _solvane_links_juce(gui ${name})
    set(_pch ${SOLVANE_PCH_STD_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)
    if(gui)
      list(APPEND _pch <juce_gui_basics/juce_gui_basics.h>)
    endif()
    target_precompile_headers(${name} PRIVATE ${_pch})
  endif()
  # Sixteen files to a unit; a suite of SOLVANE_SMALL_UNITY_SUITES, whose files reuse each
  # other's file-local names, eight.
  set(_batch 16)
  if(name IN_LIST SOLVANE_SMALL_UNITY_SUITES)
    set(_batch 8)
  endif()
  solvane_unity_build(${name} BATCH ${_batch})
  set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR "${SOLVANE_NO_DISPLAY};${SOLVANE_TEST_LAUNCHER}")
  # A suite listed in SOLVANE_OWN_X_SUITES ("name|WxHxD") runs each test on an X server of its own;
  # the others run without a display.
  foreach(entry IN LISTS SOLVANE_OWN_X_SUITES)
    if(entry MATCHES "^${name}\\|(.+)$")
      set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR
                   "${SOLVANE_OWN_X_SERVER};--screen;${CMAKE_MATCH_1};${SOLVANE_TEST_LAUNCHER}")
    endif()
  endforeach()
  # The suite's name is its tests' label: ctest -L/-LE picks whole suites.
  set(_processors 1)
  if(name IN_LIST SOLVANE_TWO_CORE_SUITES)
    set(_processors 2)
  endif()
  if(name IN_LIST SOLVANE_TESTS_ONE_BY_ONE_SUITES)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${name} PROCESSORS ${_processors})
    return()
  endif()
  # One ctest test per GoogleTest suite, listed once the executable is linked (AddTestGroups.cmake).
  get_target_property(_emulator ${name} CROSSCOMPILING_EMULATOR)
  set(_groups "${CMAKE_CURRENT_BINARY_DIR}/${name}_groups.cmake")
  set(_settings "${CMAKE_CURRENT_BINARY_DIR}/${name}_group_settings.cmake")
  file(WRITE "${_settings}"
       "set(EMULATOR [==[${_emulator}]==])\nset(LABEL ${name})\nset(PROCESSORS ${_processors})\n"
       "set(WORKDIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])\n")
  add_custom_command(TARGET ${name} POST_BUILD
                     COMMAND "${CMAKE_COMMAND}" -D "EXE=$<TARGET_FILE:${name}>" -D "SETTINGS=${_settings}"
                             -D "OUT=${_groups}" -P "${PROJECT_SOURCE_DIR}/cmake/AddTestGroups.cmake"
                     BYPRODUCTS "${_groups}" VERBATIM)
  file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/${name}_groups_include.cmake"
       "if(EXISTS [==[${_groups}]==])\n  include([==[${_groups}]==])\nelse()\n"
       "  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${CMAKE_CURRENT_BINARY_DIR}/${name}_groups_include.cmake")
endfunction()
