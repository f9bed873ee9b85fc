#!/usr/bin/env bash
# The CPU time (user + system) `besedko-portal serve` spends from its start to its first answer:
# starts it on a free port, waits for `port N`, asks for the messages once, reads the process's
# times from /proc and stops it. What start-up costs apart from waiting for a core.
# Usage: startup-cpu.sh PORTAL STORE [SERVE-OPTION...]
set -euo pipefail
portal=$1 store=$2
shift 2
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$portal" serve --db "$store" --port 0 "$@" >"$out" 2>&1 &
pid=$!
for _ in $(seq 1 1000); do
    grep -q '^port ' "$out" && break
    kill -0 "$pid" 2>/dev/null || { cat "$out" >&2; exit 1; }
    sleep 0.01
done
port=$(sed -n 's/^port //p' "$out")
curl -s -o /dev/null "http://127.0.0.1:$port/1.0/messages?language=sl&version=1.0&lastMessageId=0"
tick=$(getconf CLK_TCK)
read -r user system < <(awk '{print $14, $15}' "/proc/$pid/stat")
echo "cpu $(((user + system) * 1000 / tick)) ms (user $((user * 1000 / tick)), system $((system * 1000 / tick)))"
kill "$pid"
wait "$pid" 2>/dev/null || true
