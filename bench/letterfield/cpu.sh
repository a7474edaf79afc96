#!/usr/bin/env bash
# The share of one core that the running piece uses in its main phase, measured over 10 seconds
# from the kernel's count of its user and system time. Run inside an X desktop:
#   tests/xsession -- bash bench/letterfield/cpu.sh build/bin/letterfield
set -u
piece=$1
"$piece" 2>/dev/null &
pid=$!
sleep 4 # start-up and the phrase's second
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks)
start=$(date +%s.%N)
sleep 10
after=$(ticks)
end=$(date +%s.%N)
kill -TERM "$pid"
wait "$pid"
awk -v t=$((after - before)) -v hz="$hz" -v s="$start" -v e="$end" \
    'BEGIN { printf "letterfield CPU in the main phase: %.1f %% of one core\n", 100 * t / hz / (e - s) }'
