#!/bin/sh
# Runs a command without DISPLAY where display 0 answers, and says whether the command (or a child
# of it) tried to open that display. A program started without DISPLAY has no display: one that
# opens ":0" anyway draws on whatever server owns display 0 on the machine, another user's or
# another run's.
#   display-zero-recorder.sh COMMAND ARGS...
# The command runs in a mount and network namespace of its own (as root, or in a user namespace of
# its own where the kernel allows that): display 0 there is this script's recorder, on the socket
# file and on the abstract socket, and every connection to it is counted and closed at once, so
# Xlib reports the display as unusable. No server of the machine is reached or disturbed. Prints
# "display 0: N connection(s)" on standard error; exits 97 when N is not 0, else with the command's
# status. A machine that allows no such namespace: "display 0: cannot isolate" and status 77.
set -u
if [ "${SOLVANE_DISPLAY_ZERO_INSIDE:-}" != 1 ]; then
    [ $# -gt 0 ] || { echo "usage: display-zero-recorder.sh COMMAND ARGS..." >&2; exit 2; }
    if ! command -v unshare >/dev/null || ! command -v python3 >/dev/null; then
        echo "display 0: cannot isolate (unshare or python3 missing)" >&2
        exit 77
    fi
    user=""
    [ "$(id -u)" = 0 ] || user="--user --map-root-user"
    # shellcheck disable=SC2086 # the option words
    if ! unshare $user --mount --net --propagation private true 2>/dev/null; then
        echo "display 0: cannot isolate (no mount and network namespace for this user)" >&2
        exit 77
    fi
    # shellcheck disable=SC2086
    exec env SOLVANE_DISPLAY_ZERO_INSIDE=1 unshare $user --mount --net --propagation private "$0" "$@"
fi

# Inside the namespaces: a private socket folder, the recorder on display 0, then the command.
mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix 2>/dev/null || {
    mkdir -p /tmp/.X11-unix && mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix
} || { echo "display 0: cannot isolate (no private /tmp/.X11-unix)" >&2; exit 77; }
log=$(mktemp) || exit 1
ready="$log.ready"
python3 - "$log" "$ready" <<'EOF' &
import socket, sys, threading
log, ready = sys.argv[1], sys.argv[2]
lock = threading.Lock()
def serve(name, listener):
    while True:
        connection, _ = listener.accept()
        with lock, open(log, "a") as out:
            out.write(name + "\n")
        connection.close()
threads = []
for name in ("\0/tmp/.X11-unix/X0", "/tmp/.X11-unix/X0"):
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    listener.bind(name)
    listener.listen(64)
    threads.append(threading.Thread(target=serve, args=(name.replace("\0", "@"), listener), daemon=True))
for thread in threads:
    thread.start()
open(ready, "w").close()
threading.Event().wait()
EOF
recorder=$!
tries=0
until [ -e "$ready" ]; do
    if ! kill -0 "$recorder" 2>/dev/null || [ "$tries" -ge 1000 ]; then
        echo "display 0: the recorder did not start" >&2
        exit 1
    fi
    tries=$((tries + 1))
    sleep 0.01
done
env -u DISPLAY -u SOLVANE_DISPLAY_ZERO_INSIDE "$@"
status=$?
kill "$recorder" 2>/dev/null
wait "$recorder" 2>/dev/null
count=$(wc -l <"$log" | tr -d ' ')
echo "display 0: $count connection(s)" >&2
[ "$count" = 0 ] || sort "$log" | uniq -c | sed 's/^/display 0:   /' >&2
rm -f "$log" "$ready"
[ "$count" = 0 ] || exit 97
exit "$status"
