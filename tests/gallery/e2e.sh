#!/usr/bin/env bash
# The gallery as a person uses it: its window lists the pieces; End then an arrow key choose
# pictureswap and Enter runs it contained (a nested window titled pictureswap); meanwhile the
# gallery stays up and another Enter starts nothing; Escape in the nested window ends the piece
# and the gallery is the active window again, ready for the next; Escape closes the gallery.
# e2e.sh <gallery>
source "$(dirname "$0")/../support/e2e.sh"
gallery=$1

start_piece "$gallery"
gallery_window=$(window_titled "Galerie des pièces") || fail "no window titled \"Galerie des pièces\""
runners() { pgrep -P "$piece_pid" -x contained | wc -l; }

for round in 1 2; do
    xdotool windowactivate --sync "$gallery_window" key End Left Return
    window=$(wait_for_output 30 window_titled pictureswap) || fail "round $round: Enter did not open pictureswap's nested window"
    [ "$(runners)" -eq 1 ] || fail "round $round: $(runners) runners, expected 1"
    runner_pid=$(pgrep -P "$piece_pid" -x contained)
    wait_for_contained_piece "$runner_pid" pictureswap

    # The gallery answers but starts no second piece.
    xdotool windowactivate --sync "$gallery_window" key Return
    sleep 1
    [ "$(runners)" -eq 1 ] || fail "round $round: a second Enter started another piece"
    piece_running || fail "the gallery ended while a piece ran"

    mapfile -t started < <(descendants_of "$runner_pid")
    give_keyboard_to_nested "$window"
    xdotool key Escape
    expect_gone 20 "round $round, after Escape in pictureswap" "${started[@]}" "$runner_pid"
    wait_until 10 prints "$gallery_window" xdotool getactivewindow || fail "round $round: the gallery did not come back"
done

xdotool key Escape
expect_exit 0 10
echo "gallery end to end: ok"
