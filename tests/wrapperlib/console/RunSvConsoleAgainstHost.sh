#!/usr/bin/env bash
# sv-console as a user runs it, against the instrument played live by vst3-host on its audio
# thread: the console's texts, a bad escape followed by a working command, the folder and socket
# modes, another user kept out, and the socket gone once the host has let the instance go.
#   RunSvConsoleAgainstHost.sh VST3_HOST SV_CONSOLE BUNDLE WORK_FOLDER
set -u
host="$1" tool="$2" bundle="$3" work="$4"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

rm -rf "$work"
mkdir -p "$work/run"
chmod 700 "$work/run"
export XDG_RUNTIME_DIR="$work/run"
folder="$XDG_RUNTIME_DIR/velmora"
socket="$folder/Solvane V3.control"

"$host" --audio-thread --note 0,60,1 --tail 20 "$bundle" "$work/out.wav" >"$work/host.log" 2>&1 &
host_pid=$!
# The host makes a first instance to read the module's classes and lets it go before it makes
# the one it plays: the socket counts once the same one has stayed for two seconds.
stable=""
for _ in $(seq 1 50); do
  kill -0 "$host_pid" 2>/dev/null || break
  first="$(stat -c %i "$socket" 2>/dev/null)"
  sleep 2
  second="$(stat -c %i "$socket" 2>/dev/null)"
  if [ -n "$first" ] && [ "$first" = "$second" ]; then
    stable=1
    break
  fi
done
if [ -z "$stable" ]; then
  kill "$host_pid" 2>/dev/null
  cat "$work/host.log" >&2
  echo "FAIL: no console socket at $socket" >&2
  exit 1
fi

[ "$(stat -c %a "$folder")" = 700 ] || fail "folder mode $(stat -c %a "$folder")"
[ "$(stat -c %a "$socket")" = 600 ] || fail "socket mode $(stat -c %a "$socket")"

help_help=$'help [command] :\n    this help. Type \'help <command>\' for more info on a specific commmand.\n'
out="$("$tool" help 'help help' 'se --complete 0' '')"
status=$?
[ "$status" = 1 ] || fail "status $status after an empty command (want 1)"
head="$(printf '%s\n' "$out" | head -n 3)"
want_head=$'Available commands: (type \'help <command>\' for more info)\n    cc channel number value [number value ...] :\n        send one or more MIDI CCs on a channel.'
[ "$head" = "$want_head" ] || fail "help begins: $head"
case "$out" in
  *"$help_help"$'\n'$'set\nset1\nset2\nError: empty command') ;;
  *) fail "replies: $out" ;;
esac

out="$("$tool" 'help \q' 'help help')"
status=$?
[ "$status" = 1 ] || fail "status $status after a bad escape (want 1)"
[ "$out" = "Error: unknown escape sequence"$'\n'"${help_help%$'\n'}" ] || fail "bad escape then help: $out"

out="$(printf 'se --complete 0\nnote on 1 --complete 2\n' | "$tool")"
[ "$out" = $'set\nset1\nset2\n1\n10\n11\n12\n13\n14\n15' ] || fail "standard input: $out"
[ "$("$tool" --list)" = "Solvane V3.control" ] || fail "--list: $("$tool" --list)"

if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
  out="$(setpriv --reuid 65534 --regid 65534 --clear-groups "$tool" --socket "$socket" help 2>/dev/null)"
  status=$?
  [ "$status" = 1 ] && [ -z "$out" ] || fail "another user: status $status, output: $out"
fi

wait "$host_pid"
host_status=$?
[ "$host_status" = 0 ] || { fail "vst3-host status $host_status"; cat "$work/host.log" >&2; }
[ ! -e "$socket" ] || fail "socket left behind after the instance went"

[ "$failures" = 0 ] && echo "sv-console against vst3-host: all checks passed"
exit $((failures > 0))
