#!/usr/bin/env bash
# Start-up time: runs the program N times (default 10) on the build's data
# folder with the main window restored from a previous run, offscreen, in
# temporary per-user folders, and prints the median, least and most of
# "start-up shown after N ms" (from main to the start-up's windows shown).
#
#   bench/startup-times.sh [N] [--speech]
#
# Without --speech the speech engine is off (DICTIONARY_SPEECH_ENGINE=none).
set -euo pipefail
cd "$(dirname "$0")/.."
BIN=${BIN:-build/bin/dictionary}
N=10
SPEECH=0
for a in "$@"; do
    case "$a" in
        --speech) SPEECH=1 ;;
        *) N="$a" ;;
    esac
done
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
mkdir -m 700 "$T/run"
export XDG_CONFIG_HOME="$T/config" XDG_DATA_HOME="$T/data" XDG_RUNTIME_DIR="$T/run"
export QT_QPA_PLATFORM=offscreen DICTIONARY_QUIT_WHEN_SHOWN=1
[[ $SPEECH == 1 ]] || export DICTIONARY_SPEECH_ENGINE=none
"$BIN" >/dev/null 2>&1 || true   # the first run makes the preferences
for _ in $(seq "$N"); do
    "$BIN" 2>&1 | sed -n 's/.*start-up shown after \([0-9]*\) ms.*/\1/p'
done | sort -n | awk '{ a[NR] = $1 }
    END { m = NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2
          printf "{\"runs\":%d,\"median_ms\":%s,\"min_ms\":%d,\"max_ms\":%d}\n", NR, m, a[1], a[NR] }'
