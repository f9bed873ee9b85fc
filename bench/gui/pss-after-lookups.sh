#!/usr/bin/env bash
# Memory of a whole Besedko process tree after start and ten lookups, as proportional set size
# (Pss, from /proc/PID/smaps_rollup, summed over the program and every process it started):
#   bench/gui/pss-after-lookups.sh BESEDKO_BINARY [SERVICE_URL]
# Needs an X display with a window manager (DISPLAY), a portal on SERVICE_URL (default
# http://127.0.0.1:8765) and xdotool. The portal is not counted.
set -euo pipefail
BINARY=$1
URL=${2:-http://127.0.0.1:8765}
trap 'kill "$PID" 2>/dev/null || true; rm -rf "$PROFILE"' EXIT
source "$(dirname "$0")/start-besedko.sh"
for word in miza house table dog run hacker kernel ftp Haus voda; do
    xdotool type --delay 30 "$word"
    xdotool key Return
    sleep 0.8
done
sleep 2

tree() { # the process and all its descendants
    echo "$1"
    for child in $(cat /proc/"$1"/task/*/children 2>/dev/null); do tree "$child"; done
}
total=0
count=0
for pid in $(tree "$PID"); do
    pss=$(awk '/^Pss:/ { print $2 }' /proc/"$pid"/smaps_rollup 2>/dev/null || echo 0)
    total=$((total + pss))
    count=$((count + 1))
done
echo "$BINARY: $count processes, Pss $((total / 1024)) MB after start and 10 lookups"
