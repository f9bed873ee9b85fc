#!/usr/bin/env bash
# A word selected in another program to the dictionary popup beside the pointer, timed from
# outside the programs (popup_timing) on a desktop without a compositing manager (Xvfb with
# openbox, started here): Besedko on the local portal, then the peer desktop dictionary
# (goldendict, installed by `scripts/setup --peer`) on the dictd folder. Prints each run's
# "mapped MS settled MS", the medians, Besedko's `besedko-cli popup` runs and its Pss before the
# first popup and after the last:
#   bench/gui/popup-appears.sh BUILD_DIR PORTAL_DB [RUNS]
# Each run selects another word (every one a headword of both) and closes the popup with Esc
# and by moving the pointer away, then waits a second for the programs to be idle.
set -euo pipefail
BUILD=$(realpath "$1")
DB=$(realpath "$2")
RUNS=${3:-11}
WORDS=(table house water book light stone night garden river bread window chair horse cloud
    music paper glass money)
TIMING=$BUILD/bench/gui/popup_timing
WORK=$(mktemp -d)
exec 3< <(Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp -noreset 2>/dev/null & echo "$!"; wait)
read -r SERVER <&3
read -r -t 20 NUMBER <&3
export DISPLAY=:$NUMBER
openbox --sm-disable >/dev/null 2>&1 &
WM=$!
PIDS=("$WM" "$SERVER")
trap 'kill "${PIDS[@]}" 2>/dev/null || true; rm -rf "$WORK"' EXIT
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do sleep 0.05; done

median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
pss() { awk '/^Pss:/ { printf "%.1f MB\n", $2 / 1024 }' "/proc/$1/smaps_rollup"; }
close_popup() {
    xdotool key Escape
    xdotool mousemove 1200 1000
    sleep 1
}
# Runs popup_timing RUNS times with the words in turn (or a command with the word in it).
measure() {
    local name=$1 command=${2:-} out="$WORK/$1.txt"
    : >"$out"
    for i in $(seq 0 $((RUNS - 1))); do
        word=${WORDS[$((i % ${#WORDS[@]}))]}
        if [ -n "$command" ]; then
            "$TIMING" --command "${command/WORD/$word}" 500 400 >>"$out"
        else
            "$TIMING" "$word" 500 400 >>"$out"
        fi
        close_popup
    done
    echo "$name: $(tr '\n' ';' <"$out")"
    echo "$name median: mapped $(awk '{ print $2 }' "$out" | median) ms, settled $(awk '{ print $4 }' "$out" | median) ms"
}

# Besedko on the local portal, with "Išči izbrano besedo" on.
"$BUILD/portal/besedko-portal" serve --db "$DB" --port 0 >"$WORK/portal.out" 2>/dev/null &
PIDS+=("$!")
until grep -q '^port ' "$WORK/portal.out"; do sleep 0.05; done
PORT=$(awk '/^port / { print $2 }' "$WORK/portal.out")
mkdir -p "$WORK/besedko/config/Zorvat"
printf '[Besedko]\nSettings\\CheckSelection=1\n' >"$WORK/besedko/config/Zorvat/Besedko.ini"
XDG_CONFIG_HOME=$WORK/besedko/config TMPDIR=$WORK/besedko QT_QPA_PLATFORM=xcb \
    BESEDKO_SERVICE_URL=http://127.0.0.1:$PORT "$BUILD/shell/besedko" >/dev/null 2>&1 &
BESEDKO=$!
PIDS+=("$BESEDKO")
until xdotool search --onlyvisible --name '^Besedko$' >/dev/null 2>&1; do sleep 0.05; done
sleep 3
echo "besedko Pss before the first popup: $(pss "$BESEDKO")"
measure besedko
echo "besedko Pss after $RUNS popups: $(pss "$BESEDKO")"
measure besedko-cli "XDG_CONFIG_HOME=$WORK/besedko/config TMPDIR=$WORK/besedko $BUILD/cli/besedko-cli popup WORD"
kill "$BESEDKO"
wait "$BESEDKO" 2>/dev/null || true

# The peer: its first start writes its configuration and indexes the dictd folder; then its
# scan popup is on from the start, full-text indexing off, and the dictd folder its only path.
if ! command -v goldendict >/dev/null; then
    echo "goldendict is not installed (scripts/setup --peer)"
    exit 0
fi
export HOME=$WORK/peer
mkdir -p "$HOME"
CONFIG=$HOME/.config/goldendict/config
# Its window is titled "GoldenDict - Initializing" while it indexes.
ready() {
    xdotool search --onlyvisible --name 'GoldenDict' >/dev/null 2>&1 &&
        ! xdotool search --onlyvisible --name 'Initializing' >/dev/null 2>&1
}
goldendict >/dev/null 2>&1 &
PEER=$!
until [ -s "$CONFIG" ] && ready; do sleep 0.5; done
sleep 2
kill "$PEER"
wait "$PEER" 2>/dev/null || true
sed -i -e 's|<startWithScanPopupOn>0<|<startWithScanPopupOn>1<|' \
    -e '/<fullTextSearch>/,/<\/fullTextSearch>/ s|<enabled>1<|<enabled>0<|' \
    -e 's|enabled="1"|enabled="0"|g' \
    -e '/<path recursive="1">\/usr\/share\/stardict\/dic<\/path>/d' "$CONFIG"
goldendict >/dev/null 2>&1 &
PEER=$!
PIDS+=("$PEER")
until ready; do sleep 0.5; done
sleep 5
echo "goldendict Pss before the first popup: $(pss "$PEER")"
measure goldendict
echo "goldendict Pss after $RUNS popups: $(pss "$PEER")"
