#!/usr/bin/env bash
# What running contained costs, beside running directly, for cursororbit and roundgrid: the time
# from asking for the piece to its first window shown (in the nested display, or on the desktop),
# and the share of one core used over 10 seconds of running by the piece and, contained, by the
# nested server. Run inside a desktop that is not 1024x768, from the top folder:
#   tests/xsession --size 1920x1080 -- bash bench/contained/startup.sh build/bin
set -u
bin=$1
hz=$(getconf CLK_TCK)

now() { date +%s.%N; }
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0; }
# Polls every 10 ms until the command succeeds (at most 60 s).
poll() {
    local tries=6000
    until "$@" >/dev/null 2>&1; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.01
    done
}
nested_of() { tr '\0' '\n' <"/proc/$1/environ" 2>/dev/null | sed -n 's/^DISPLAY=//p'; }
shows() { DISPLAY=$1 xdotool search --onlyvisible --pid "$2"; }
# Share of one core, in per cent, used by processes over 10 seconds: "share share ...".
shares() {
    local pid before=() after=() start end i
    for pid in "$@"; do before+=("$(ticks "$pid")"); done
    start=$(now)
    sleep 10
    for pid in "$@"; do after+=("$(ticks "$pid")"); done
    end=$(now)
    for i in "${!before[@]}"; do
        awk -v t=$((after[i] - before[i])) -v hz="$hz" -v s="$start" -v e="$end" 'BEGIN { printf "%.1f ", 100 * t / hz / (e - s) }'
    done
}

printf "%-12s %-10s %14s %12s %14s\n" piece how "first window" "piece CPU" "nested X CPU"
for piece in cursororbit roundgrid; do
    start=$(now)
    "$bin/$piece" 2>/dev/null &
    pid=$!
    poll shows "$DISPLAY" "$pid"
    shown=$(now)
    read -r piece_share < <(shares "$pid")
    kill "$pid"; wait "$pid" 2>/dev/null
    awk -v p="$piece" -v s="$start" -v e="$shown" -v c="$piece_share" 'BEGIN { printf "%-12s %-10s %12.0f ms %10s %% %14s\n", p, "direct", 1000 * (e - s), c, "-" }'

    start=$(now)
    "$bin/contained" "$piece" 2>/dev/null &
    runner=$!
    poll eval 'child=$(pgrep -P "$runner" -x "$piece")'
    poll eval 'nested=$(nested_of "$child"); [ -n "$nested" ]'
    poll shows "$nested" "$child"
    shown=$(now)
    server=$(pgrep -P "$runner" -x Xephyr)
    read -r piece_share server_share < <(shares "$child" "$server")
    kill "$runner"; wait "$runner" 2>/dev/null
    awk -v p="$piece" -v s="$start" -v e="$shown" -v c="$piece_share" -v x="$server_share" 'BEGIN { printf "%-12s %-10s %12.0f ms %10s %% %12s %%\n", p, "contained", 1000 * (e - s), c, x }'
done
