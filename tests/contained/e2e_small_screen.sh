#!/usr/bin/env bash
# On a desktop too small for the nested screen's window with its frame (1366x768: the window would
# lose its bottom), the runner presents the piece instead and says so on standard error: the
# nested screen whole in the middle of a black full-screen window, the piece at work there, and
# Escape reaching it.
# e2e_small_screen.sh <contained>
source "$(dirname "$0")/../support/e2e.sh"
source "$(dirname "$0")/../support/catalogue.sh"
runner=$1

xdotool mousemove 10 10
start_contained "$runner" cursororbit
title=$(catalogue_title cursororbit) || fail "cursororbit has no title in the catalogue"
toplevel=$(window_titled "$title") || fail "no window titled \"$title\" on the test desktop"
window=$(wait_for_nested_screen "$toplevel") || exit 1
wait_until 10 prints "171 0 1024 768" window_area "$window" \
    || fail "the nested screen is at $(window_area "$window"), not whole in the middle of the 1366x768 screen"
prints "0 0 1366 768" window_area "$toplevel" || fail "the runner's window is $(window_area "$toplevel"), not the whole screen"
wait_for_pixels 20 10 10 0,0,0 1360 760 0,0,0 || fail "the screen is not black about the nested screen"
said="contained : l'écran imbriqué et le cadre de sa fenêtre \([0-9]+x[0-9]+\) ne tiennent pas dans l'espace de travail \(1366x768\) : la pièce est présentée en plein écran\."
grep -qxE "$said" "$e2e_work/piece.err" || fail "the runner did not say why it presents: $(cat "$e2e_work/piece.err")"
DISPLAY=$nested expect_cursor_on_circle 512 384 128 20 0.05 10
xdotool key Escape
expect_exit 0 20
echo "contained on a small screen: ok"
