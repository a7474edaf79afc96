#!/usr/bin/env bash
# roundgrid when its sound cannot play: each failure shows one "BASS Error" box, and after it is
# dismissed no further box follows by itself; the glyphs keep running and Escape still ends the
# program normally.
#   e2e_failures.sh <roundgrid> missing-data   (a sound server, no "Data.wav" beside the program)
#   e2e_failures.sh <roundgrid> no-server      (no sound server at all)
source "$(dirname "$0")/../../support/e2e.sh"
piece=$1 case=$2

case "$case" in
missing-data)
    mkdir "$e2e_work/alone"
    cp "$piece" "$e2e_work/alone/roundgrid"
    start_piece "$e2e_work/alone/roundgrid"
    expect_box "BASS Error" "$(printf "Can't play stream\r\n(Error code : 5)")"
    ;;
no-server)
    unset PULSE_SERVER
    start_piece "$piece"
    expect_box "BASS Error" "$(printf "Can't initialize digital sound system\r\n(Error code : 3)")"
    expect_box "BASS Error" "$(printf "Can't play stream\r\n(Error code : 1)")"
    ;;
*) fail "unknown case $case" ;;
esac

# No box comes back by itself, and the round window goes on.
sleep 3
! window_titled "BASS Error" >/dev/null || fail "another box came up by itself"
piece_running || fail "the program ended"
round=$(window_titled roundgrid) || fail "the round window is not shown"
IFS=x read -r width height < <(screen_size)
size=$((height / 7))
wait_for_change 5 "${size}x${size}+$((width / 2 - size / 2))+$((height / 2 - size / 2))" || fail "the glyphs stand still"

xdotool windowactivate --sync "$round" 2>/dev/null
sleep 0.3
xdotool key Escape
expect_exit 0
echo "roundgrid without its sound ($case): ok"
