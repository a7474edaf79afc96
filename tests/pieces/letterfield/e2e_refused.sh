#!/usr/bin/env bash
# A desktop the piece cannot use: one warning box titled "Avertissement"; once it is closed the
# piece ends with status 0 and the desktop as it was.
# e2e_refused.sh <letterfield> <expected desktop size>
source "$(dirname "$0")/../../support/e2e.sh"
piece=$1 size=$2

screen_is "$size" || fail "the desktop is $(screen_size) before the start"
start_piece "$piece"
box=$(wait_for_output 15 window_titled Avertissement) || fail "no warning box appeared"
screen_is "$size" || fail "the desktop changed to $(screen_size) under the warning"
xprop -id "$box" _NET_WM_NAME | grep -q '= "Avertissement"$' \
    || fail "the warning box is titled $(xprop -id "$box" _NET_WM_NAME)"
expect_box_centred "$box"
xdotool windowactivate --sync "$box" key Return
expect_exit 0 10
screen_is "$size" || fail "the desktop is $(screen_size) after the end"
echo "letterfield refused desktop: ok"
