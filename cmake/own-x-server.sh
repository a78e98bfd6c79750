#!/bin/sh
# Runs a test executable on an X server of its own: windows of tests running in parallel never
# cover each other's, take each other's input focus or move each other's pointer. Xvfb picks a
# free display itself (-displayfd) and writes its number once it accepts clients; it goes when
# the test ends. Listing the tests needs no server.
#   own-x-server.sh [--screen WxHxD] COMMAND ARGS...
screen=1280x1024x24
if [ "$1" = "--screen" ]; then
    screen=$2
    shift 2
fi
for arg in "$@"; do
    [ "$arg" = "--gtest_list_tests" ] && exec "$@"
done
number=$(mktemp) || exit 1
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$number" >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null' EXIT
trap 'exit 143' TERM INT
tries=0
until grep -q '[0-9]' "$number" 2>/dev/null; do
    if ! kill -0 "$server" 2>/dev/null || [ "$tries" -ge 2000 ]; then
        echo "own-x-server: Xvfb did not start" >&2
        rm -f "$number"
        exit 1
    fi
    tries=$((tries + 1))
    sleep 0.01
done
DISPLAY=":$(tr -dc '0-9' <"$number")"
rm -f "$number"
export DISPLAY SOLVANE_TEST_OWN_X=1
"$@"
