#!/bin/sh
# Runs a command on an X server of its own: windows of tests running in parallel never cover each
# other's, take each other's input focus or move each other's pointer. Xvfb picks a free display
# itself (-displayfd) and writes its number once it accepts clients; it goes when the command
# ends. Listing the tests needs no server.
#   own-x-server.sh [--screen WxHxD | -s 'XVFB ARGS'] [-a] COMMAND ARGS...
# "-s" and "-a" are xvfb-run's: the tests start their host tools with them. xvfb-run -a looks for
# a free display by its lock file and starts Xvfb there, so two started at once can both take the
# same number; the loser's command then meets the other's server ("cannot open the X display") or
# draws on a screen of another size.
# The server never resets: by default Xvfb resets when its last client disconnects, and a client
# connecting meanwhile (a tool after a short probe of the display) is refused or dropped.
server_args="-screen 0 1280x1024x24"
while :; do
    case "$1" in
        --screen) server_args="-screen 0 $2"; shift 2 ;;
        -s) server_args=$2; host_tool=1; shift 2 ;;
        -a) host_tool=1; shift ;;
        *) break ;;
    esac
done
for arg in "$@"; do
    [ "$arg" = "--gtest_list_tests" ] && exec "$@"
done
number=$(mktemp) || exit 1
case " $server_args " in
    *" -nolisten tcp "*) ;;
    *) server_args="$server_args -nolisten tcp" ;;
esac
case " $server_args " in
    *" -noreset "*) ;;
    *) server_args="$server_args -noreset" ;;
esac
# SOLVANE_X_WITHOUT_GLX=1: a server without GLX, on which the editor paints in software and no
# OpenGL driver starts threads of its own (the ThreadSanitizer suite sets it). A run that looks at
# what only OpenGL draws keeps GLX: it asks for "+extension GLX", or its test sets
# SOLVANE_X_WITH_GLX=1 for the tools it starts.
# Under ThreadSanitizer such a run takes the suppressions for the OpenGL stack's libraries.
# SOLVANE_HOSTED_X_WITHOUT_GLX=1 does the same for the servers the tests start their host tools on
# (xvfb-run's options, "-a" and "-s"), and leaves GLX to the test processes' own servers.
without_glx=${SOLVANE_X_WITHOUT_GLX:-0}
[ "${host_tool:-0}" = 1 ] && [ "${SOLVANE_HOSTED_X_WITHOUT_GLX:-0}" = 1 ] && without_glx=1
if [ "$without_glx" = 1 ]; then
    case " $server_args " in
        *" -extension GLX "*) ;;
        *" +extension GLX "*) opengl=1 ;;
        *) [ "${SOLVANE_X_WITH_GLX:-0}" = 1 ] && opengl=1 || server_args="$server_args -extension GLX" ;;
    esac
    if [ "${opengl:-0}" = 1 ] && [ "${SOLVANE_X_WITHOUT_GLX:-0}" = 1 ]; then
        TSAN_OPTIONS="${TSAN_OPTIONS:-} suppressions=$(cd "$(dirname "$0")/../tests" && pwd)/tsan-opengl.supp"
        export TSAN_OPTIONS
    fi
fi
# shellcheck disable=SC2086 # the server's arguments are words, as xvfb-run takes them
Xvfb -displayfd 3 $server_args 3>"$number" >/dev/null 2>&1 &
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
