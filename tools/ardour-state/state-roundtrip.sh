#!/usr/bin/env bash
# A VST 3 instrument's state through an Ardour session, headless: one Ardour process makes a
# session with the plug-in on a MIDI track, sets parameters and saves; a second process opens the
# saved session. Every parameter the second one reads must be what the first one saved, although
# Ardour's own copies of the set values were changed in the file.
#   tools/ardour-state/state-roundtrip.sh BUNDLE.vst3 "NAME=VALUE,NAME=VALUE" [--keep]
# NAME is a parameter's title as the host shows it, and may hold spaces.
# Needs Debian's ardour package (ardour7-lua and the scanners in /usr/lib/ardour7).
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
BUNDLE="$(realpath "$1")"
SETTINGS="${2:-}"
KEEP="${3:-}"
ARDOUR_LUA=/usr/bin/ardour7-lua
ARDOUR_LIB=/usr/lib/ardour7

WORK="$(realpath "$(mktemp -d "${TMPDIR:-/tmp}/ardour-state.XXXXXX")")"
[ "$KEEP" = --keep ] && echo "work folder: $WORK" || trap 'rm -rf "$WORK"' EXIT
H="$WORK/home"
mkdir -p "$H/.config" "$H/.cache" "$H/.local/share" "$WORK/plugins"
cp -R "$BUNDLE" "$WORK/plugins/"
PLUGIN="$WORK/plugins/$(basename "$BUNDLE")"
# Ardour trusts its scan cache only for a plug-in older than the cache file.
find "$PLUGIN" -exec touch -h -d "@$(( $(date +%s) - 3600 ))" {} +

# Nothing of the user's configuration reaches Ardour.
ENVV=(env -i HOME="$H" XDG_CONFIG_HOME="$H/.config" XDG_CACHE_HOME="$H/.cache" XDG_DATA_HOME="$H/.local/share"
	TMPDIR="$WORK" PATH=/usr/bin:/bin LANG=C.UTF-8 LC_ALL=C.UTF-8 LD_LIBRARY_PATH="$ARDOUR_LIB"
	VST3_PATH="$WORK/plugins")
# An AddressSanitizer build needs its runtime first in Ardour's processes, which are not
# instrumented (leaks are Ardour's business here).
for module in "$PLUGIN"/Contents/x86_64-linux/*.so; do
	asan_rt="$(ldd "$module" | awk '/libasan\.so/ { print $3 }')"
	if [ -n "$asan_rt" ]; then
		ENVV+=(LD_PRELOAD="$asan_rt" ASAN_OPTIONS=detect_leaks=0)
		break
	fi
done

# What counts is the cache the scanner writes: a scanner that wrote it but hangs on its way out
# (a sanitizer build unloading) has done its work.
timeout -k 5 60 "${ENVV[@]}" "$ARDOUR_LIB/ardour-vst3-scanner" -f -v "$PLUGIN" >"$WORK/scan.log" 2>&1 </dev/null ||
	grep -q '^\[Info\]: Saved VST3 plugin cache' "$WORK/scan.log" ||
	{ tail -n 20 "$WORK/scan.log" >&2; echo "scan failed" >&2; exit 2; }

run() {
	local log="$1"; shift
	timeout -k 10 300 "${ENVV[@]}" "$ARDOUR_LUA" "$HERE/state.lua" "$@" >"$log" 2>&1 </dev/null || true
	if ! grep -q '^STATE_OK' "$log"; then
		tail -n 20 "$log" >&2
		echo "ardour run failed: $*" >&2
		exit 3
	fi
}
run "$WORK/save.log" save "$WORK/session" "$PLUGIN" "$SETTINGS"
# Ardour keeps its own copy of each value beside the plug-in's chunk. In the copy opened here the
# set parameters' own copies are made to disagree (0.5, or 0 where 0.5 was set), so what comes
# back can only come from the plug-in's chunk.
cp -R "$WORK/session" "$WORK/reopened"
/usr/bin/python3 - "$WORK/reopened/state.ardour" "$WORK/save.log" "$SETTINGS" <<'PY'
import re, sys
path, log, settings = sys.argv[1:4]
index = {m.group(2): m.group(1) for m in re.finditer(r"^param (\d+) \S+ (.+)$", open(log).read(), re.M)}
text = open(path).read()
for item in filter(None, settings.split(",")):
    name, value = item.split("=")
    other = "0" if abs(float(value) - 0.5) < 1e-6 else "0.5"
    text = re.sub(r'(<Port id="%s" value=")[^"]*"' % index[name], r'\g<1>%s"' % other, text)
    text = re.sub(r'(<Controllable name="%s"[^>]*value=")[^"]*"' % re.escape(name), r'\g<1>%s"' % other, text)
open(path, "w").write(text)
PY
run "$WORK/load.log" load "$WORK/reopened"
grep '^param ' "$WORK/save.log" >"$WORK/saved.txt"
grep '^param ' "$WORK/load.log" >"$WORK/loaded.txt"

echo "parameters: $(wc -l <"$WORK/saved.txt") saved, $(wc -l <"$WORK/loaded.txt") read back"
value_of() { awk -v n="$1" '{ name = $0; sub(/^param [0-9]+ [^ ]+ /, "", name); if (name == n) print $3 }' "$2"; }
IFS=',' read -ra ITEMS <<<"$SETTINGS"
for item in "${ITEMS[@]}"; do
	[ -n "$item" ] || continue
	name="${item%%=*}"
	echo "  $name: saved $(value_of "$name" "$WORK/saved.txt"), read back $(value_of "$name" "$WORK/loaded.txt")"
done
if [ -s "$WORK/saved.txt" ] && diff "$WORK/saved.txt" "$WORK/loaded.txt" >"$WORK/diff.txt"; then
	echo "every parameter read back as saved"
else
	echo "differences (saved < > read back):"; head -n 40 "$WORK/diff.txt"
	exit 1
fi
