#!/usr/bin/env bash
# How long the peer desktop dictionary (GoldenDict, `scripts/setup --peer`) takes to index a
# folder of dictionaries: a new profile whose only path is DICT_DIR, its full-text index off,
# started under a virtual X server. Prints the processor time and the elapsed time from its
# start until it has written an index file for each dictionary and its processor time has
# stood still for two seconds (the index files are what it makes of the dictionaries; once they
# are written it waits for the user). Run it once with an empty folder to know what starting
# the program alone costs.
# Usage: goldendict-index.sh DICT_DIR DICTIONARIES
set -euo pipefail
dicts=$(cd "$1" && pwd) expected=$2
home=$(mktemp -d /tmp/besedko-goldendict-XXXXXX)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$home"' EXIT
mkdir -p "$home/.config/goldendict"
cat >"$home/.config/goldendict/config" <<CONFIG
<config>
 <paths>
  <path recursive="1">$dicts</path>
 </paths>
 <preferences>
  <fullTextSearch>
   <enabled>0</enabled>
  </fullTextSearch>
 </preferences>
</config>
CONFIG
ticks=$(getconf CLK_TCK)
start=$(date +%s.%N)
HOME=$home xvfb-run -a goldendict >"$home/log" 2>&1 &
runner=$!
for _ in $(seq 1 200); do
    # The program is a child of xvfb-run, never another user's goldendict.
    pid=$(pgrep -P "$runner" -x goldendict 2>/dev/null || true)
    [ -n "$pid" ] && break
    sleep 0.1
done
[ -n "$pid" ] || { echo "goldendict did not start" >&2; cat "$home/log" >&2; exit 1; }
cpu() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
last=-1 still=0
while kill -0 "$pid" 2>/dev/null; do
    now=$(cpu)
    files=$( (find "$home/.cache/goldendict/index" -type f 2>/dev/null || true) | wc -l)
    if [ "$files" -ge "$expected" ] && [ "$now" = "$last" ]; then
        still=$((still + 1))
        [ "$still" -ge 20 ] && break
    else
        still=0
        end=$(date +%s.%N)
    fi
    last=$now
    sleep 0.1
done
awk -v c="$last" -v t="$ticks" -v s="$start" -v e="$end" \
    'BEGIN { printf "goldendict: %.2f s of processor time, %.2f s elapsed\n", c / t, e - s }'
