#!/usr/bin/env bash
# Photographs the same ten entries in a Besedko build, for comparing entry views side by side:
#   bench/gui/entry-screenshots.sh BESEDKO_BINARY OUTPUT_FOLDER [SERVICE_URL]
# Needs an X display with a window manager (DISPLAY), a portal on SERVICE_URL (default
# http://127.0.0.1:8765) serving the default catalogue, xdotool, and ImageMagick's `import`.
set -euo pipefail
BINARY=$1
OUT=$2
URL=${3:-http://127.0.0.1:8765}
CLI="$(dirname "$0")/../../build/cli/besedko-cli"
mkdir -p "$OUT"
# word, dictionary id, name of the picture
ENTRIES=(
    "house 58 gcide-house" "table 58 gcide-table" "dog 59 wordnet-dog" "run 59 wordnet-run"
    "miza 70 freedict-slv-eng-miza" "house 76 freedict-eng-deu-house" "Haus 75 freedict-deu-eng-haus"
    "ftp 60 foldoc-ftp" "kernel 60 foldoc-kernel" "hacker 61 jargon-hacker"
)

trap 'kill "$PID" 2>/dev/null || true; rm -rf "$PROFILE"' EXIT
source "$(dirname "$0")/start-besedko.sh"
xdotool windowsize "$WINDOW" 1100 760
sleep 1
xdotool key ctrl+1 # every dictionary
sleep 1
for entry in "${ENTRIES[@]}"; do
    read -r word dictionary name <<<"$entry"
    listing=$("$CLI" --service "$URL" --filter 0 search "$word" 200)
    located=$(awk -F'\t' '$1 == "row" { print $2 }' <<<"$listing")
    row=$(awk -F'\t' -v d="$dictionary" '$1 ~ /^[0-9]+$/ && $3 == d { print $1; exit }' <<<"$listing")
    xdotool type --delay 40 "$word"
    xdotool key Return
    sleep 1
    xdotool key shift+Tab # into the list
    for _ in $(seq 1 $((row - located))); do xdotool key --delay 30 Down; done
    sleep 2
    import -window "$WINDOW" "$OUT/$name.png"
    xdotool key shift+Tab # back to the input box
    sleep 0.5
done
echo "pictures in $OUT"
