#!/usr/bin/env bash
# A VST 3 instrument's program chosen in Ardour, headless, and notes played through it to a WAV.
#   tools/ardour-render-program/render-program.sh BUNDLE.vst3 PROGRAM OUT.wav [NOTES] [TAIL]
# PROGRAM is a program's name as Ardour lists it ("ProgramChange1" is program 0). With PLAYLIST
# set to factory preset names ("A|B|C") and PRESETDB to the presetdb tool, the instrument's data
# folder first gets a live playlist of them, which its programs then play from. NOTES are
# "KEY:START:LENGTH[:VELOCITY],..." in seconds (default "60:0.5:1"); TAIL seconds follow the last
# note (default 1). The WAV is 48 kHz stereo 32-bit float, Ardour's master bus from 0.
# Needs Debian's ardour package (ardour7-lua and the scanners in /usr/lib/ardour7). Exit 77 when
# it is not installed.
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
ARDOUR_LUA=/usr/bin/ardour7-lua
ARDOUR_LIB=/usr/lib/ardour7
PRESET_ID=0d7e4c2b-91a5-4f38-b6c0-5e2a8f1d3c94 # export/program-float32.preset
if [ $# -lt 3 ]; then
	sed -n '2,7p' "$0" >&2
	exit 1
fi
if [ ! -x "$ARDOUR_LUA" ] || [ ! -x "$ARDOUR_LIB/ardour-vst3-scanner" ]; then
	echo "ardour7-lua is not installed (Debian package ardour)" >&2
	exit 77
fi
BUNDLE="$(realpath "$1")"
PROGRAM="$2"
OUT="$3"
NOTES="${4:-60:0.5:1}"
TAIL="${5:-1}"

WORK="$(realpath "$(mktemp -d "${TMPDIR:-/tmp}/ardour-program.XXXXXX")")"
[ -n "${KEEP_WORK:-}" ] && echo "work folder: $WORK" || trap 'rm -rf "$WORK"' EXIT
H="$WORK/home"
mkdir -p "$H/.config/ardour7/export" "$H/.cache" "$H/.local/share" "$WORK/plugins"
cp "$HERE/export/program-float32.format" "$HERE/export/program-float32.preset" "$H/.config/ardour7/export/"
cp -R "$BUNDLE" "$WORK/plugins/"
PLUGIN="$WORK/plugins/$(basename "$BUNDLE")"
if [ -n "${PLAYLIST:-}" ]; then
	factory="$PLUGIN/Contents/preset/Solvane V3/Factory/Factory"
	mkdir -p "$H/.local/share/Velmora/Solvane V3/preset"
	entries=()
	IFS='|' read -ra names <<<"$PLAYLIST"
	for name in "${names[@]}"; do entries+=("$factory/$name"); done
	"${PRESETDB:?PRESETDB names the presetdb tool}" playlist "$H/.local/share/Velmora/Solvane V3/preset" Programs \
		"${entries[@]}" >"$WORK/playlist.log" 2>&1 || { cat "$WORK/playlist.log" >&2; exit 1; }
fi
# Ardour trusts its scan cache only for a plug-in older than the cache file.
find "$PLUGIN" -exec touch -h -d "@$(( $(date +%s) - 3600 ))" {} +

ENVV=(env -i HOME="$H" XDG_CONFIG_HOME="$H/.config" XDG_CACHE_HOME="$H/.cache" XDG_DATA_HOME="$H/.local/share"
	TMPDIR="$WORK" PATH=/usr/bin:/bin LANG=C.UTF-8 LC_ALL=C.UTF-8 LD_LIBRARY_PATH="$ARDOUR_LIB"
	VST3_PATH="$WORK/plugins")
# A sanitizer build needs its runtime first in Ardour's uninstrumented processes.
for module in "$PLUGIN"/Contents/x86_64-linux/*.so; do
	asan_rt="$(ldd "$module" | awk '/libasan\.so/ { print $3 }')"
	if [ -n "$asan_rt" ]; then
		ENVV+=(LD_PRELOAD="$asan_rt" ASAN_OPTIONS=detect_leaks=0)
		break
	fi
done

timeout -k 5 60 "${ENVV[@]}" "$ARDOUR_LIB/ardour-vst3-scanner" -f -v "$PLUGIN" >"$WORK/scan.log" 2>&1 </dev/null ||
	grep -q '^\[Info\]: Saved VST3 plugin cache' "$WORK/scan.log" ||
	{ tail -n 20 "$WORK/scan.log" >&2; echo "scan failed" >&2; exit 2; }

# Ardour 7.3's headless export now and then dies inside the export: a run counts only when it
# said so and the WAV is there, and such a run is tried again.
for attempt in $(seq "${ATTEMPTS:-3}"); do
	rm -rf "$WORK/session" "$WORK/export"
	mkdir -p "$WORK/export"
	timeout -k 10 "${ARDOUR_TIMEOUT:-120}" "${ENVV[@]}" "$ARDOUR_LUA" "$HERE/program.lua" "$WORK/session" "$PLUGIN" "$PROGRAM" "$NOTES" \
		"$WORK/export" program "$TAIL" "$PRESET_ID" >"$WORK/ardour.log" 2>&1 </dev/null || true
	if grep -q '^PROGRAM_FAIL' "$WORK/ardour.log"; then
		grep '^PROGRAM_FAIL' "$WORK/ardour.log" >&2
		exit 3
	fi
	wav="$(find "$WORK/export" -name '*.wav' | head -n 1)"
	if grep -q '^PROGRAM_OK' "$WORK/ardour.log" && [ -n "$wav" ]; then
		grep -E '^(programs|program|exported):' "$WORK/ardour.log"
		cp "$wav" "$OUT"
		exit 0
	fi
	echo "attempt $attempt: Ardour ended without a render" >&2
	tail -n 5 "$WORK/ardour.log" >&2
done
exit 3
