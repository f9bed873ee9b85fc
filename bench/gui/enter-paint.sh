#!/usr/bin/env bash
# Enter to the entry painted, seen from outside the program: under Xvfb with openbox (no
# compositing manager, so a window's pixels are the screen's), each word is typed into the
# program's input box with xdotool, and enter_paint_probe presses Enter through XTest and reads
# the entry's region of the screen after each drawing the X server reports there, until it has
# stopped changing. The time is from the key to the last change of the region (the entry as it
# stays on screen); the first change is printed beside it.
#   bench/gui/enter-paint.sh besedko [ROUNDS]      Besedko on its own portal (STORE below)
#   bench/gui/enter-paint.sh goldendict [ROUNDS]   the peer desktop dictionary on the same dictd
#                                                  files (scripts/setup --peer installs it)
# Environment: BUILD (default build) holds besedko, besedko-portal and enter_paint_probe; STORE
# (default $BUILD/catalogue-store/default.db) is the portal's store of the default catalogue;
# BESEDKO names another build of the program (the portal and the probe stay $BUILD's), for
# timing two builds in turns; WORDS overrides the fifteen words; with SCREENSHOT=PREFIX the
# window is saved (PPM) before the first word and after the last. Both programs get a fresh
# profile and a 1100 × 760 window at the top left: Besedko its first-start filter, GoldenDict
# every dictd database in /usr/share/dictd (its only path, full-text search off).
set -euo pipefail
PROGRAM=${1:?usage: enter-paint.sh besedko|goldendict [ROUNDS]}
ROUNDS=${2:-3}
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=$(cd "${BUILD:-$ROOT/build}" && pwd)
STORE=${STORE:-$BUILD/catalogue-store/default.db}
PROBE=$BUILD/bench/gui/enter_paint_probe
BESEDKO=${BESEDKO:-$BUILD/shell/besedko}
read -r -a WORDS <<<"${WORDS:-house water table time day hand light book world life year work night word fire}"
[ -x "$PROBE" ] || {
    echo "build enter_paint_probe first: cmake --build $BUILD --target enter_paint_probe" >&2
    exit 2
}

WORK=$(mktemp -d)
PIDS=()
cleanup() {
    for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

exec 3< <(Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp -noreset 2>/dev/null & echo "$!"; wait)
read -r SERVER <&3
read -r -t 20 NUMBER <&3
PIDS+=("$SERVER")
export DISPLAY=:$NUMBER
openbox --sm-disable >/dev/null 2>&1 &
PIDS+=($!)
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do sleep 0.05; done

# The first visible window whose name matches, at least 500 pixels wide (not a splash).
find_window() {
    for _ in $(seq 1 600); do
        for window in $(xdotool search --onlyvisible --name "$1" 2>/dev/null || true); do
            width=$(xwininfo -id "$window" 2>/dev/null | awk '/Width:/ { print $2 }')
            if [ -n "$width" ] && [ "$width" -ge 500 ]; then
                echo "$window"
                return
            fi
        done
        sleep 0.1
    done
    echo "no window named $1" >&2
    exit 1
}

case "$PROGRAM" in
besedko)
    "$BUILD/portal/besedko-portal" serve --db "$STORE" --port 0 >"$WORK/portal.out" 2>"$WORK/portal.err" &
    PIDS+=($!)
    until PORT=$(awk '/^port / { print $2 }' "$WORK/portal.out") && [ -n "$PORT" ]; do sleep 0.05; done
    XDG_CONFIG_HOME=$WORK/config TMPDIR=$WORK BESEDKO_SERVICE_URL=http://127.0.0.1:$PORT QT_QPA_PLATFORM=xcb \
        "$BESEDKO" >/dev/null 2>&1 &
    PIDS+=($!)
    WINDOW=$(find_window '^Besedko$')
    # The entry view: right of the search pane, below the toolbar and the caption bar.
    REGION=${REGION:-"262 80 820 670"}
    ;;
goldendict)
    command -v goldendict >/dev/null || {
        echo "install the peer first: scripts/setup --peer" >&2
        exit 2
    }
    mkdir -p "$WORK/home/.config/goldendict"
    # A config of its own: the dictd folder as the only path, no full-text index, nothing from
    # the web and nothing that watches the clipboard or the tray; the rest is its defaults.
    cat >"$WORK/home/.config/goldendict/config" <<'EOF'
<config>
 <paths>
  <path recursive="0">/usr/share/dictd</path>
 </paths>
 <sounddirs/>
 <mediawikis/>
 <websites/>
 <programs/>
 <preferences>
  <enableTrayIcon>0</enableTrayIcon>
  <closeToTray>0</closeToTray>
  <enableMainWindowHotkey>0</enableMainWindowHotkey>
  <enableClipboardHotkey>0</enableClipboardHotkey>
  <enableScanPopup>0</enableScanPopup>
  <checkForNewReleases>0</checkForNewReleases>
  <storeHistory>0</storeHistory>
  <fullTextSearch>
   <enabled>0</enabled>
  </fullTextSearch>
 </preferences>
</config>
EOF
    HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config XDG_CACHE_HOME=$WORK/home/.cache \
        XDG_DATA_HOME=$WORK/home/.local/share goldendict >"$WORK/goldendict.log" 2>&1 &
    PIDS+=($!)
    WINDOW=$(find_window '^GoldenDict$')
    # Indexing the dictionaries on the first start shows a window of its own.
    while xdotool search --onlyvisible --name 'Initializing' >/dev/null 2>&1; do sleep 0.2; done
    REGION=${REGION:-"10 100 860 640"}
    ;;
*)
    echo "usage: enter-paint.sh besedko|goldendict [ROUNDS]" >&2
    exit 2
    ;;
esac

xdotool windowmove --sync "$WINDOW" 0 0 2>/dev/null || xdotool windowmove "$WINDOW" 0 0
xdotool windowsize --sync "$WINDOW" 1100 760 2>/dev/null || xdotool windowsize "$WINDOW" 1100 760
xdotool windowactivate --sync "$WINDOW" 2>/dev/null || true
sleep 2
[ -z "${SCREENSHOT:-}" ] || "$PROBE" "$WINDOW" 0 0 1100 760 --key none --shot "$SCREENSHOT.start.ppm"

read -r RX RY RW RH <<<"$REGION"
echo "load before: $(uptime)"
echo "$PROGRAM, window $WINDOW, region ${RW}x${RH}+${RX}+${RY}, $ROUNDS rounds of ${#WORDS[@]} words"
lasts=()
firsts=()
for round in $(seq "$ROUNDS"); do
    for word in "${WORDS[@]}"; do
        xdotool key --clearmodifiers ctrl+a
        xdotool type --delay 20 "$word"
        if result=$("$PROBE" "$WINDOW" "$RX" "$RY" "$RW" "$RH" --settle 400 --timeout 5000); then
            read -r _ first _ last _ _ <<<"$result"
            echo "round $round $word: first change $first ms, last change $last ms"
            firsts+=("$first")
            lasts+=("$last")
        else
            echo "round $round $word: the region did not change"
        fi
    done
done
[ -z "${SCREENSHOT:-}" ] || "$PROBE" "$WINDOW" 0 0 1100 760 --key none --shot "$SCREENSHOT.end.ppm"
echo "load after: $(uptime)"
summary() {
    printf '%s\n' "$@" | sort -n | awk '{ a[NR] = $1 } END { printf "median %.1f ms (min %.1f, max %.1f), %d lookups\n", a[int((NR + 1) / 2)], a[1], a[NR], NR }'
}
echo "$PROGRAM Enter to the entry painted (last change): $(summary "${lasts[@]}")"
echo "$PROGRAM Enter to the first change: $(summary "${firsts[@]}")"
