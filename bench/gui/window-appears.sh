#!/usr/bin/env bash
# Wall-clock time from starting Besedko to its main window being on the screen, on a desktop
# without a compositing manager (Xvfb with openbox, started here), RUNS times with a fresh
# profile each; prints each time and the median:
#   bench/gui/window-appears.sh BESEDKO_BINARY [RUNS]
# The portal address is a closed port, so every start-up request fails at once and what is left
# is the program's own start. The window counts once a visible window titled "Besedko" at least
# 500 pixels wide exists (the splash is smaller), polled every few milliseconds.
set -euo pipefail
BINARY=$1
RUNS=${2:-5}
exec 3< <(Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp -noreset 2>/dev/null & echo "$!"; wait)
read -r SERVER <&3
read -r -t 20 NUMBER <&3
export DISPLAY=:$NUMBER
openbox --sm-disable >/dev/null 2>&1 &
WM=$!
trap 'kill "$WM" "$SERVER" 2>/dev/null || true' EXIT
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do sleep 0.05; done

times=()
for _ in $(seq "$RUNS"); do
    PROFILE=$(mktemp -d)
    start=$(date +%s%N)
    XDG_CONFIG_HOME=$PROFILE/config TMPDIR=$PROFILE QT_QPA_PLATFORM=xcb BESEDKO_SERVICE_URL=http://127.0.0.1:9 \
        "$BINARY" >/dev/null 2>&1 &
    PID=$!
    found=
    while [ -z "$found" ]; do
        for window in $(xdotool search --onlyvisible --name '^Besedko$' 2>/dev/null || true); do
            width=$(xwininfo -id "$window" 2>/dev/null | awk '/Width:/ { print $2 }')
            if [ -n "$width" ] && [ "$width" -ge 500 ]; then found=$window; fi
        done
        [ -n "$found" ] || sleep 0.005
    done
    times+=($((($(date +%s%N) - start) / 1000000)))
    kill "$PID"
    wait "$PID" 2>/dev/null || true
    rm -rf "$PROFILE"
done
echo "main window after (ms): ${times[*]}"
echo "median: $(printf '%s\n' "${times[@]}" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }') ms"
