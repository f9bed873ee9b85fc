#!/usr/bin/env bash
# What a change of the importer costs: the default catalogue imported by two builds of
# besedko-portal, one before the change and one after it (first, the index of the text inside
# entries; then the order and uniqueness of each headword's rows), in turns, each run timed
# (elapsed, and the processor time the program used, which the load of other work on the
# machine changes less) and the store measured.
# Usage: import-cost.sh BEFORE_PROGRAM AFTER_PROGRAM [ROUNDS] [CATALOGUE]
set -euo pipefail
before=$1 after=$2 rounds=${3:-2}
catalogue=${4:-$(cd "$(dirname "$0")/../.." && pwd)/portal/catalogue/default.tsv}
dir=$(mktemp -d /tmp/besedko-import-cost-XXXXXX)
trap 'rm -rf "$dir"' EXIT
printf 'build\tround\telapsed_s\tuser_s\tsystem_s\tprocessor_s\tstore_bytes\tload_before\n'
for round in $(seq 1 "$rounds"); do
    for build in before after; do
        program=$before
        [ "$build" = after ] && program=$after
        load=$(cut -d' ' -f1 /proc/loadavg)
        /usr/bin/time -f '%e %U %S' -o "$dir/time" "$program" import --db "$dir/$build.db" \
            --catalogue "$catalogue" --quiet >/dev/null
        read -r elapsed user system <"$dir/time"
        printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$build" "$round" "$elapsed" "$user" "$system" \
            "$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.2f", u + s }')" "$(stat -c %s "$dir/$build.db")" "$load"
        rm -f "$dir/$build.db"
    done
done
