#!/usr/bin/env bash
# The desktop is always given back: SIGTERM and SIGINT take the piece's normal way out (status 0),
# and after SIGKILL its guardian restores the desktop; each time the screen is back at 1024x768
# within 2 seconds and the guardian is gone.
# e2e_signals.sh <letterfield>
source "$(dirname "$0")/e2e_support.sh"
piece=$1

for signal in TERM INT KILL; do
    screen_is 1024x768 || fail "the desktop is $(screen_size) before the SIG$signal run"
    start_piece "$piece"
    within_tenths 100 screen_is 800x600 || fail "the desktop did not become 800x600"
    sleep 1
    guardians=$(children_of "$piece_pid")
    [ -n "$guardians" ] || fail "no guardian runs beside the piece"
    kill -"$signal" "$piece_pid"
    within_tenths 20 screen_is 1024x768 || fail "after SIG$signal the desktop is $(screen_size)"
    if [ "$signal" = KILL ]; then
        wait "$piece_pid" 2>/dev/null
        piece_pid=
    else
        expect_exit 0 5
    fi
    for guardian in $guardians; do
        within_tenths 20 eval "! kill -0 $guardian 2>/dev/null" || fail "the guardian outlived SIG$signal"
    done
done
echo "letterfield signals: ok"
