#!/usr/bin/env bash
# What running contained costs, beside running directly, for cursororbit and roundgrid: the time
# from asking for the piece to its first window shown (in the nested display, or on the desktop),
# and the share of one core used over 10 seconds of running by the piece and, contained, by the
# nested server. Run inside a desktop that is not 1024x768, from the top folder:
#   tests/xsession --size 1920x1080 -- bash bench/contained/startup.sh build/bin
source "$(dirname "$0")/../../tests/support/e2e.sh"
source "$(dirname "$0")/../support/cpu_share.sh"
bin=$1
# The waits are timed: they look every 10 ms.
poll_seconds=0.01

printf "%-12s %-10s %14s %12s %14s\n" piece how "first window" "piece CPU" "nested X CPU"
for piece in cursororbit roundgrid; do
    start=$(microseconds_now)
    start_piece "$bin/$piece"
    shown=$(microseconds_now)
    read -r piece_share < <(core_shares 10 "$piece_pid")
    stop_piece TERM
    printf "%-12s %-10s %12d ms %10s %% %14s\n" "$piece" direct $(((shown - start) / 1000)) "$piece_share" -

    start=$(microseconds_now)
    start_contained "$bin/contained" "$piece"
    shown=$(microseconds_now)
    server=$(pgrep -P "$runner_pid" -x Xephyr)
    read -r piece_share server_share < <(core_shares 10 "$nested_pid" "$server")
    stop_piece TERM
    printf "%-12s %-10s %12d ms %10s %% %12s %%\n" "$piece" contained $(((shown - start) / 1000)) "$piece_share" "$server_share"
done
