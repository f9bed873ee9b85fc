#!/usr/bin/env bash
# The first run's figures, from outside: `scripts/run` with the build done on a new data folder
# (the default catalogue unless BESEDKO_CATALOGUE names another), on the display in $DISPLAY
# (run it under `xvfb-run -a -s "-screen 0 1280x1024x24"`). It prints, from the command:
#   the window on screen (xdotool finds it), the first headword search answered (HTTP 200),
#   the first search inside entries answered (HTTP 200), and the portal's peak resident memory
#   while it imported;
# then the same import as `besedko-portal import` alone, as the first run was before (the
# window came after it): its time and peak memory;
# then a second run on the now current store: the window, and the first search answered.
# Usage: bench/first-run/first-run.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR=$(realpath "${1:-${BESEDKO_BUILD_DIR:-build}}")
PORTAL="$BUILD_DIR/portal/besedko-portal"
CATALOGUE="${BESEDKO_CATALOGUE:-$PWD/portal/catalogue/default.tsv}"
[ -n "${DISPLAY:-}" ] || { echo "needs a display: run it under xvfb-run" >&2; exit 2; }
command -v xdotool >/dev/null || { echo "needs xdotool" >&2; exit 2; }

WORK=$(mktemp -d /tmp/besedko-first-run.XXXXXX)
PORT=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
URL="http://127.0.0.1:$PORT"
RUN_PID= PORTAL_PID=
stop() {
    if [ -n "$RUN_PID" ]; then
        kill "$RUN_PID" 2>/dev/null || true
        wait "$RUN_PID" 2>/dev/null || true
    fi
    if [ -n "$PORTAL_PID" ]; then
        kill "$PORTAL_PID" 2>/dev/null || true
    fi
    RUN_PID= PORTAL_PID=
}
trap 'stop; rm -rf "$WORK"' EXIT

now() { date +%s.%N; }
since() { python3 -c "import sys; print(f'{float(sys.argv[2]) - float(sys.argv[1]):.2f}')" "$1" "$2"; }
answers() { [ "$(curl -s -o /dev/null -w '%{http_code}' --max-time 5 "$URL$1")" = 200 ]; }
hwm_kb() { sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$1/status" 2>/dev/null || echo 0; }

# One run of scripts/run; prints its figures under `label`.
run_once() {
    local label=$1 start window headword text peak=0 state
    start=$(now)
    XDG_DATA_HOME="$WORK/data" XDG_CONFIG_HOME="$WORK/config" BESEDKO_PORT=$PORT BESEDKO_BUILD_DIR="$BUILD_DIR" \
        BESEDKO_CATALOGUE="$CATALOGUE" bash scripts/run >"$WORK/run-$label.log" 2>&1 &
    RUN_PID=$!
    until xdotool search --name '^Besedko$' >/dev/null 2>&1; do sleep 0.02; done
    window=$(now)
    PORTAL_PID=$(sed -n 's/.*portal running as process \([0-9]*\).*/\1/p' "$WORK/run-$label.log")
    # The import's peak: the portal's high-water mark while it still prepares (once it serves,
    # it maps the index file in, which counts as resident too).
    while ! answers "/1.0/search?query=miza&start=0&rows=10"; do
        state=$(curl -s --max-time 5 "$URL/1.0/status" || true)
        if [[ $state == *"<state>preparing</state>"* ]] && [ -n "$PORTAL_PID" ]; then
            peak=$(hwm_kb "$PORTAL_PID")
        fi
        sleep 0.05
    done
    headword=$(now)
    until answers "/1.0/search?query=table&start=0&rows=10&mode=text"; do sleep 0.05; done
    text=$(now)
    printf '%s: window %s s, first headword search %s s, text search %s s' "$label" "$(since "$start" "$window")" \
        "$(since "$start" "$headword")" "$(since "$start" "$text")"
    [ "$peak" -gt 0 ] && printf ', import peak %d MB' $((peak / 1024))
    printf '\n'
    stop
}

echo "load before: $(uptime)"
run_once "first run (new data folder)"
echo "load: $(uptime)"
/usr/bin/time -f "import alone (as before): %e s, peak %M kB" "$PORTAL" import --db "$WORK/alone.db" \
    --catalogue "$CATALOGUE" --quiet >/dev/null
echo "load: $(uptime)"
run_once "second run (store current)"
echo "load after: $(uptime)"
