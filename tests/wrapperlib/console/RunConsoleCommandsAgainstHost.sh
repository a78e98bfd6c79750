#!/usr/bin/env bash
# The console's parameter, MIDI and import commands sent with sv-console to the instrument played
# live by vst3-host on its audio thread: the replies, the host's view of a set parameter, the
# notes measured in the recording (pitch, silence after a note off and after "all", the MIDI
# channel filter), a state saved with the value and read back by a second run, refused import
# paths answered at once with no block of the play late meanwhile, a reply too long for one
# packet cut with the connection kept, and presets loaded by name, bank and instrument from a
# private data folder's presets and database.
#   RunConsoleCommandsAgainstHost.sh VST3_HOST SV_CONSOLE BUNDLE WORK_FOLDER PRESETDB
set -u
host="$1" tool="$2" bundle="$3" work="$4" presetdb="$5"
here="$(cd "$(dirname "$0")" && pwd)"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

rm -rf "$work"
mkdir -p "$work/run" "$work/data" "$work/files"
chmod 700 "$work/run"
export XDG_RUNTIME_DIR="$work/run" XDG_DATA_HOME="$work/data"
socket="$XDG_RUNTIME_DIR/velmora/Solvane V3.control"

# Starts the host with the given options and waits for the console of the instance it plays (the
# first instance, made to read the module's classes, goes again at once).
start_host() {
  local log="$1" wav="$2"
  shift 2
  "$host" --audio-thread --watch-edits "$@" "$bundle" "$wav" >"$log" 2>&1 &
  host_pid=$!
  for _ in $(seq 1 50); do
    kill -0 "$host_pid" 2>/dev/null || break
    local first second
    first="$(stat -c %i "$socket" 2>/dev/null)"
    sleep 2
    second="$(stat -c %i "$socket" 2>/dev/null)"
    [ -n "$first" ] && [ "$first" = "$second" ] && return 0
  done
  kill "$host_pid" 2>/dev/null
  cat "$log" >&2
  echo "FAIL: no console socket at $socket" >&2
  exit 1
}
# When a command was answered, for lining the recording up with the commands.
stamp() { echo "$1 $(date +%s.%N)" >>"$work/times.txt"; }
# One command; its reply must be the text given.
expect() {
  local want="$1" line="$2" got
  got="$("$tool" "$line")"
  [ "$got" = "$want" ] || fail "[$line] answered [$got], want [$want]"
}

start_host "$work/host1.log" "$work/out.wav" --tail 32 --save-state "$work/state"

expect '"CUTOFF_FILTER" -> 0.500000n' 'set CUTOFF_FILTER 0.5n'
got="$("$tool" 'get CUTOFF_FILTER')"
case "$got" in
  "CUTOFF_FILTER: "*"(0.500000)") ;;
  *) fail "get CUTOFF_FILTER: $got" ;;
esac
expect '"VS_LFO1_WAVE" -> 2.900000 (0.500000n)' 'set VS_LFO1_WAVE 2.9'
expect $'Error: bad discrete value for param VS_LFO1_WAVE: 5.\nParam has 5 values.' 'set VS_LFO1_WAVE 5'

# Paths that are no file are refused before anything opens them.
mkdir "$work/files/Folder.tonx"
mkfifo "$work/files/Pipe.tonx"
printf '\xf0\x7e\xf7' >"$work/files/Song.SYX"
# Three rounds: a machine under load can stall everything for a moment, where a refusal that
# waited on the file or on the audio thread would be slow, or make blocks late, in every round.
# The rounds lie a second apart, so that one stall of a loaded machine cannot reach two of them.
slow_rounds=0
for round in 1 2 3; do
  [ "$round" = 1 ] || sleep 1
  start_ns=$(date +%s%N)
  stamp "imports_begin_$round"
  expect 'Error: import needs an absolute path: files/Bank.tonx' 'import files/Bank.tonx'
  expect "Error: not a file: $work/files/Folder.tonx" "import \"$work/files/Folder.tonx\""
  expect "Error: not a file: $work/files/Pipe.tonx" "import \"$work/files/Pipe.tonx\""
  stamp "imports_end_$round"
  import_ms=$((($(date +%s%N) - start_ns) / 1000000))
  echo "three refused imports, round $round: $import_ms ms"
  [ "$import_ms" -lt 1500 ] || slow_rounds=$((slow_rounds + 1))
done
[ "$slow_rounds" -lt 3 ] || fail "three refused imports took 1.5 s or more in each of three rounds"
expect 'Error: The Sysex file could not be converted.' "import \"$work/files/Song.SYX\""

# A: a note played and released; B: a note stopped by All Notes Off.
expect '' 'note on 0 C3 100'
stamp a_on
sleep 2
stamp a_off_sent
expect '' 'note off 0 C3 0'
sleep 2.5
expect '' 'note on 0 C3 100'
stamp b_on
sleep 1
expect '' 'note off 0 all'
stamp b_off
sleep 2.5
expect '' 'cc 0 1 127'
expect 'VST3_CtrlModWheel: 1.000000(1.000000)' 'get VST3_CtrlModWheel'
expect '' 'cc 0 1 0'
# C: the instrument listens to channel 2 only: channel 0's note is not heard, channel 1's is.
expect '"MIDI Channel" -> 2.000000 (0.125000n)' 'set "MIDI Channel" 2'
sleep 0.5
expect '' 'note on 0 C3 100'
sleep 1.5
expect '' 'note off 0 C3 0'
sleep 1
expect '' 'note on 1 G3 100'
sleep 1.5
expect '' 'note off 1 G3 0'
expect '"MIDI Channel" -> 0.000000 (0.000000n)' 'set "MIDI Channel" 0'

# A reply too long for one packet comes cut, and the same connection answers the next command.
names="$(seq -f 'P%011g' 10000000000 10000004999 | tr '\n' ' ')"
out="$("$tool" "get $names" 'se --complete 0')"
bytes=$(printf '%s' "$out" | head -n -3 | wc -c)
[ "$bytes" -lt 65536 ] || fail "the cut reply holds $bytes bytes"
printf '%s\n' "$out" | tail -n 4 | head -n 1 | grep -qx '(reply cut: [0-9]* more lines)' ||
  fail "no cut note: $(printf '%s\n' "$out" | tail -n 4)"
[ "$(printf '%s\n' "$out" | tail -n 3)" = $'set\nset1\nset2' ] || fail "after the cut reply: $(printf '%s\n' "$out" | tail -n 3)"

wait "$host_pid"
status=$?
[ "$status" = 0 ] || { fail "vst3-host status $status"; cat "$work/host1.log" >&2; }

# The host saw the set as the plug-in's own edit.
cutoff_edit="$(grep -E '^edit value [0-9]+ ".*" 0\.5 by plug-in' "$work/host1.log" | head -n 1)"
[ -n "$cutoff_edit" ] || fail "no plug-in edit to 0.5 in the host's log"
grep 'audio thread:' "$work/host1.log"
# Not one block of the play began late while the refused imports were answered.
python3 - "$work/host1.log" "$work/times.txt" <<'EOF' || failures=$((failures + 1))
import sys
log = open(sys.argv[1]).read().splitlines()
times = dict((line.split()[0], float(line.split()[1])) for line in open(sys.argv[2]) if line.strip())
started = [float(l.split()[4]) for l in log if l.startswith("audio thread started at ")]
if not started:
    print("FAIL: the host did not say when it started playing", file=sys.stderr)
    sys.exit(1)
late = [float(l.split()[3]) for l in log if l.startswith("late block at ")]
# On a quiet machine not one block may begin late while the imports are answered. A machine
# under a CPU-bound load wakes the audio thread late anyway: there a round may hold no more late
# blocks than three times the rate of the rest of the play predicts, and one more.
rounds = []
for key in sorted(k for k in times if k.startswith("imports_begin_")):
    begin = times[key] - started[0]
    end = times[key.replace("begin", "end")] - started[0]
    rounds.append((begin, end, [t for t in late if begin - 0.05 <= t <= end + 0.05]))
play = max([rounds[-1][1]] + late)
windows = sum(end - begin + 0.1 for begin, end, _ in rounds)
others = len(late) - sum(len(during) for _, _, during in rounds)
rate = others / max(play - windows, 1.0)
bad = []
for begin, end, during in rounds:
    allowed = 0 if others < 3 else int(1 + 3 * rate * (end - begin + 0.1))
    print("refused imports from %.3f s to %.3f s of the play: %d late blocks then (%d allowed), %d in the whole play"
          % (begin, end, len(during), allowed, len(late)))
    if len(during) > allowed:
        bad.append("%.3f-%.3f s: %s" % (begin, end, " ".join("%.3f" % t for t in during)))
# A stall of the whole machine lands in one round; a refusal that holds the audio thread up, in all.
if len(bad) == len(rounds):
    print("FAIL: blocks began late while the imports were answered, in every round: " + "; ".join(bad),
          file=sys.stderr)
    sys.exit(1)
EOF

python3 "$here/WavSegments.py" "$work/out.wav" >"$work/segments.txt" || fail "the recording could not be read"
cat "$work/segments.txt"
# Three stretches: C3 for 2 s, C3 for 1 s, then G3 (channel 1, 392 Hz) and nothing of channel 0's C3.
python3 - "$work/segments.txt" "$work/times.txt" <<'EOF' || failures=$((failures + 1))
import sys
rows = [tuple(map(float, line.split())) for line in open(sys.argv[1]) if line.strip()]
times = dict((line.split()[0], float(line.split()[1])) for line in open(sys.argv[2]) if line.strip())
problems = []
if len(rows) >= 2:
    # Lined up on the first note's start: the note stopped by "all" dies away no later than the
    # one released by its note off did. Each is measured the way a late stamp cannot make fail:
    # the note off from before it was sent, "all" from after its answer.
    offset = rows[0][0] - times["a_on"]
    release_a = rows[0][1] - (times["a_off_sent"] + offset)
    release_b = rows[1][1] - (times["b_off"] + offset)
    print("release after note off %.2f s, after all notes off %.2f s" % (release_a, release_b))
    if release_b > release_a + 0.3:
        problems.append("the note went on %.2f s after 'note off 0 all' (%.2f s after its note off)" % (release_b, release_a))
if len(rows) != 3:
    problems.append("%d sounding stretches, want 3" % len(rows))
else:
    for (start, end, hz), (want_hz, low, high) in zip(rows, [(261.6, 1.8, 3.5), (261.6, 0.8, 2.5), (392.0, 1.3, 3.0)]):
        if abs(hz - want_hz) > want_hz * 0.01:
            problems.append("%.2f s: %.1f Hz, want %.1f" % (start, hz, want_hz))
        if not low <= end - start <= high:
            problems.append("%.2f s: %.2f s long, want %.1f to %.1f" % (start, end - start, low, high))
    if rows[2][0] - rows[1][1] < 2.5:
        problems.append("channel 0's note sounded: only %.2f s of silence before G3" % (rows[2][0] - rows[1][1]))
for p in problems:
    print("FAIL: " + p, file=sys.stderr)
sys.exit(1 if problems else 0)
EOF

# A second run restores the saved state: the value set over the console is in it.
start_host "$work/host2.log" "$work/out2.wav" --tail 6 --load-state "$work/state"
got="$("$tool" 'get CUTOFF_FILTER')"
case "$got" in
  "CUTOFF_FILTER: "*"(0.500000)") ;;
  *) fail "after the state was restored: $got" ;;
esac
expect 'VS_LFO1_WAVE: 2.000000(0.500000)' 'get VS_LFO1_WAVE'
wait "$host_pid"
status=$?
[ "$status" = 0 ] || { fail "second vst3-host status $status"; cat "$work/host2.log" >&2; }

# Presets: a fresh data folder whose user banks hold "Saw" three times and "Lead" once.
export XDG_DATA_HOME="$work/data3"
presets="$XDG_DATA_HOME/Velmora/Solvane V3/preset"
user="$presets/Solvane V3/User"
mkdir -p "$user/Live" "$user/Stage" "$user/Club"
init="$bundle/Contents/preset/Solvane V3/Factory/Factory/Init"
for bank in Live Stage Club; do
  "$presetdb" derive "$init" "$user/$bank/Saw" Saw CUTOFF_FILTER=0.25 >/dev/null || fail "derive $bank/Saw"
done
"$presetdb" derive "$init" "$user/Live/Lead" Lead CUTOFF_FILTER=0.75 >/dev/null || fail "derive Live/Lead"
"$presetdb" scan "$presets" >/dev/null || fail "presetdb scan"
start_host "$work/host3.log" "$work/out3.wav" --tail 10
expect '' 'load Lead'
expect 'CUTOFF_FILTER: 1502.460449(0.750000)' 'get CUTOFF_FILTER'
expect "Error: ambiguous preset. Could be:
$user/Club/Saw
$user/Live/Saw
$user/Stage/Saw" 'load Saw'
expect "Error: unknown bank Nope" 'load Saw Nope'
expect "Error: unknown instrument Nothing" 'load Saw "" Nothing'
expect "Error: preset not found." 'load Nothing'
expect '' 'load Saw Stage'
expect 'CUTOFF_FILTER: 46.951889(0.250000)' 'get CUTOFF_FILTER'
expect '' 'load1 ""'
# The user's presets and the factory bank's complete alike.
expect 'Saw
Sax Phantom' 'load Sa --complete 1'
expect 'Stage' 'load Saw S --complete 2'
expect 'Solvane' 'load Saw "" --complete 3'
wait "$host_pid"
status=$?
[ "$status" = 0 ] || { fail "third vst3-host status $status"; cat "$work/host3.log" >&2; }

[ "$failures" = 0 ] && echo "console commands against vst3-host: all checks passed"
exit $((failures > 0))
