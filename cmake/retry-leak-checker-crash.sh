#!/bin/sh
# Runs a test executable with the sanitizers' options. LeakSanitizer stops the process's threads with a tracer of its own, and
# on a loaded machine that tracer now and then crashes ("Tracer caught signal 11", then
# "LeakSanitizer has encountered a fatal error") after every test has passed: the leak check did
# not run at all. Only then is the run repeated, at most twice; every other outcome, a real leak
# report ("detected memory leaks") included, stands as it is.
# The sanitizers' options of every test run; a caller's own win. (ctest's ENVIRONMENT property
# cannot carry them: test discovery splits a list value into separate properties.)
: "${ASAN_OPTIONS:=detect_leaks=1}"
: "${UBSAN_OPTIONS:=print_stacktrace=1}"
export ASAN_OPTIONS UBSAN_OPTIONS
out=$(mktemp) || exit 1
err=$(mktemp) || exit 1
trap 'rm -f "$out" "$err"' EXIT
attempt=1
while :; do
    "$@" >"$out" 2>"$err"
    rc=$?
    if [ "$rc" -ne 0 ] && [ "$attempt" -lt 3 ] &&
        grep -q "LeakSanitizer has encountered a fatal error" "$out" "$err" &&
        ! grep -q "detected memory leaks" "$out" "$err"; then
        # The crashed run's output is left out: a test that reads the output for sanitizer
        # reports would take the tracer's own lines for one.
        echo "the leak checker's tracer crashed: running again" >&2
        attempt=$((attempt + 1))
        continue
    fi
    cat "$out"
    cat "$err" >&2
    exit "$rc"
done
