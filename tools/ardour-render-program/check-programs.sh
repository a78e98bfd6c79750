#!/usr/bin/env bash
# Factory presets chosen by program change in Ardour, headless, against the same programs played in
# JUCE's VST 3 hosting (tools/vst3-host): each pair must be the same sound.
#   tools/ardour-render-program/check-programs.sh BUNDLE.vst3 VST3-HOST PRESETDB OUT-FOLDER NAME...
# The named factory presets become a live playlist, so program N is the Nth name (from 0). Each
# program plays a C4 for 1.5 s in both hosts; tools/ardour-render-program/sound-figures.py measures
# both renders from their first sound on and the pair fails when they are more than LIMIT dB
# apart (level difference plus mean band difference; default 1.5), as it does when two neighbouring
# programs are not more than LIMIT apart. The WAVs stay in OUT-FOLDER.
# Needs a bundle without sanitizers (Ardour's Lua host deadlocks with libasan preloaded).
# Exit 77 when Ardour is not installed.
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
if [ $# -lt 5 ]; then
	sed -n '2,10p' "$0" >&2
	exit 2
fi
BUNDLE="$(realpath "$1")"
HOST="$(realpath "$2")"
PRESETDB="$(realpath "$3")"
OUT="$4"
shift 4
LIMIT="${LIMIT:-1.5}"
mkdir -p "$OUT"
OUT="$(realpath "$OUT")"
playlist="$(IFS='|'; echo "$*")"
factory="$BUNDLE/Contents/preset/Solvane V3/Factory/Factory"
for name in "$@"; do
	[ -f "$factory/$name" ] || { echo "no factory preset '$name' in $factory" >&2; exit 2; }
done

# JUCE's hosting: the same playlist in a data folder of its own.
DATA="$(mktemp -d "${TMPDIR:-/tmp}/programs-data.XXXXXX")"
trap 'rm -rf "$DATA"' EXIT
mkdir -p "$DATA/Velmora/Solvane V3/preset"
entries=()
for name in "$@"; do entries+=("$factory/$name"); done
"$PRESETDB" playlist "$DATA/Velmora/Solvane V3/preset" Programs "${entries[@]}" >"$OUT/playlist.log" 2>&1 ||
	{ cat "$OUT/playlist.log" >&2; exit 1; }

failed=0
program=-1
for name in "$@"; do
	program=$((program + 1))
	file="${name// /_}"
	printf '0 program %d\n2 note 60 1.5 100\n' "$program" >"$OUT/$file.events"
	XDG_DATA_HOME="$DATA" "$HOST" --audio-thread --events "$OUT/$file.events" --tail 1 "$BUNDLE" \
		"$OUT/$file.host.wav" >"$OUT/$file.host.log" 2>&1 || { cat "$OUT/$file.host.log" >&2; exit 1; }
	status=0
	PLAYLIST="$playlist" PRESETDB="$PRESETDB" "$HERE/render-program.sh" "$BUNDLE" "ProgramChange$((program + 1))" \
		"$OUT/$file.ardour.wav" "60:0.5:1.5:100" 1 >"$OUT/$file.ardour.log" 2>&1 || status=$?
	[ "$status" -eq 77 ] && { cat "$OUT/$file.ardour.log" >&2; exit 77; }
	[ "$status" -eq 0 ] || { echo "program $program ($name): Ardour failed"; cat "$OUT/$file.ardour.log"; failed=1; continue; }
	python3 "$HERE/sound-figures.py" "$OUT/$file.host.wav" "$OUT/$file.ardour.wav" | tee "$OUT/$file.figures"
	apart="$(awk '/^apart:/ { print $2 }' "$OUT/$file.figures")"
	if awk -v a="$apart" -v l="$LIMIT" 'BEGIN { exit !(a <= l) }'; then
		echo "program $program ($name): the same sound in both hosts ($apart dB apart)"
	else
		echo "program $program ($name): the hosts differ ($apart dB apart, limit $LIMIT)"
		failed=1
	fi
done
# The programs themselves must differ, or a change that loaded nothing would pass.
previous=""
for name in "$@"; do
	file="${name// /_}"
	if [ -n "$previous" ]; then
		apart="$(python3 "$HERE/sound-figures.py" "$OUT/$previous.host.wav" "$OUT/$file.host.wav" | awk '/^apart:/ { print $2 }')"
		if awk -v a="$apart" -v l="$LIMIT" 'BEGIN { exit !(a > l) }'; then
			echo "$previous and $file: different sounds ($apart dB apart)"
		else
			echo "$previous and $file: the same sound ($apart dB apart): did the program change?"
			failed=1
		fi
	fi
	previous="$file"
done
exit "$failed"
