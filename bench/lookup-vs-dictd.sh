#!/usr/bin/env bash
# The lookup beside dictd on the same words: starts dictd on a loopback port
# with a configuration of its own (in a temporary folder; the system's dictd
# configuration is not read) serving the FreeDict English-German and
# German-English data, then runs lookup-bench on every kind of search with
# --dictd, so that both are timed in one run, and stops dictd.
#
#   bench/lookup-vs-dictd.sh [REPEAT] [PORT]
#
# REPEAT (default 3) rounds over bench/queries-eg902.txt; PORT default 26280.
# Needs dictd and the dict-freedict-eng-deu and dict-freedict-deu-eng
# packages; DB (default build/share/dictionary/database_01.vdb) is the
# English-German dictionary.
set -euo pipefail
cd "$(dirname "$0")/.."
BIN=${BIN:-build/bin/lookup-bench}
DB=${DB:-build/share/dictionary/database_01.vdb}
QUERIES=${QUERIES:-bench/queries-eg902.txt}
REPEAT=${1:-3}
PORT=${2:-26280}
DATA=/usr/share/dictd
T=$(mktemp -d)
chmod 755 "$T" # dictd reads its configuration as the user it becomes
DICTD_PID=
cleanup() {
    if [[ -n $DICTD_PID ]]; then kill "$DICTD_PID" 2>/dev/null || true; wait "$DICTD_PID" 2>/dev/null || true; fi
    rm -rf "$T"
}
trap cleanup EXIT
cat >"$T/dictd.conf" <<CONF
global {
    listen_to 127.0.0.1
    port $PORT
    pid_file $T/dictd.pid
}
database eng-deu {
    data  "$DATA/freedict-eng-deu.dict.dz"
    index "$DATA/freedict-eng-deu.index"
}
database deu-eng {
    data  "$DATA/freedict-deu-eng.dict.dz"
    index "$DATA/freedict-deu-eng.index"
}
CONF
dictd --config "$T/dictd.conf" --locale C.utf8 -d nodetach --limit 4 2>"$T/dictd.err" &
DICTD_PID=$!
for _ in $(seq 100); do
    (exec 3<>"/dev/tcp/127.0.0.1/$PORT") 2>/dev/null && break
    sleep 0.1
done
for kind in ${KINDS:-begin equal contain}; do
    "$BIN" --db "$DB" --kind "$kind" --queries "$QUERIES" --repeat "$REPEAT" --dictd "$PORT"
done
