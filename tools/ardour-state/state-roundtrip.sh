#!/usr/bin/env bash
# A VST 3 instrument's state through an Ardour session, headless: one Ardour process makes a
# session with the plug-in on a MIDI track, sets parameters and saves; a second process opens the
# saved session. Every parameter the second one reads must be what the first one saved, although
# Ardour's own copies of the set values were changed in the file.
#   tools/ardour-state/state-roundtrip.sh BUNDLE.vst3 "NAME=VALUE,NAME=VALUE" [--keep]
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

timeout -k 5 120 "${ENVV[@]}" "$ARDOUR_LIB/ardour-vst3-scanner" -f -v "$PLUGIN" >"$WORK/scan.log" 2>&1 </dev/null ||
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
index = {m.group(2): m.group(1) for m in re.finditer(r"^param (\d+) (\S+) ", open(log).read(), re.M)}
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
for item in ${SETTINGS//,/ }; do
	name="${item%%=*}"
	echo "  $name: saved $(awk -v n="$name" '$3 == n {print $4}' "$WORK/saved.txt"), read back $(awk -v n="$name" '$3 == n {print $4}' "$WORK/loaded.txt")"
done
if [ -s "$WORK/saved.txt" ] && diff "$WORK/saved.txt" "$WORK/loaded.txt" >"$WORK/diff.txt"; then
	echo "every parameter read back as saved"
else
	echo "differences (saved < > read back):"; head -n 40 "$WORK/diff.txt"
	exit 1
fi
