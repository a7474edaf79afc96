# shellcheck shell=bash
# The share of one core that processes use, from the kernel's count of their user and system time.
# Sourced by the benches, after tests/support/e2e.sh.

# The user and system time a process has used so far, in clock ticks; 0 once it has gone.
cpu_ticks() { # cpu_ticks <pid>
    awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0
}

# The share of one core, in per cent, that each process uses over the seconds: "share share ...".
core_shares() { # core_shares <seconds> <pid...>
    local seconds=$1 hz pid before=() after=() start end i
    shift
    hz=$(getconf CLK_TCK)
    for pid in "$@"; do before+=("$(cpu_ticks "$pid")"); done
    start=$(microseconds_now)
    sleep "$seconds"
    for pid in "$@"; do after+=("$(cpu_ticks "$pid")"); done
    end=$(microseconds_now)
    for i in "${!before[@]}"; do
        awk -v t=$((after[i] - before[i])) -v hz="$hz" -v s="$start" -v e="$end" 'BEGIN { printf "%.1f ", 100 * t / hz / ((e - s) / 1000000) }'
    done
    echo
}
