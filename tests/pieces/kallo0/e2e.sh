#!/usr/bin/env bash
# Kallo0 as a person hears and sees it, with a private sound server: a 75 Hz tone at about 20000
# of 32768 before Timer2's first tick; the small window titled "Orvane - Kallo 0" in the middle of
# the screen over the navy backdrop; the arrows move it; each click on the label starts one more
# "Kallo 1.exe"; four presses of the left arrow take it partly off the screen; the close button
# ends the program.
# e2e.sh <Kallo0>
source "$(dirname "$0")/../../support/e2e.sh"
piece=$1
siblings=()
stop_siblings() { for pid in "${siblings[@]}"; do kill "$pid" 2>/dev/null; done; }
trap 'stop_siblings; e2e_cleanup' EXIT

# The tone keeps 75 Hz until Timer2's first tick, 1 to 11 s after the window's creation; a slow
# start under the sanitizers can use up much of that. So the pitch is read from the first two
# periods, and a run whose tick came before the sound is tried again.
heard=
for attempt in 1 2 3; do
    start_recording "$e2e_work/tone.raw"
    start_piece "$piece"
    sleep 1.5
    stop_recording
    read -r frequency peak < <(measure_tone "$e2e_work/tone.raw" 0.05)
    if awk -v f="$frequency" 'BEGIN { exit !(f >= 74 && f <= 76) }'; then
        heard=1
        break
    fi
    echo "attempt $attempt: the first periods are at $frequency Hz (Timer2 may have ticked first)" >&2
    stop_piece TERM
done
[ -n "$heard" ] || fail "the tone is at $frequency Hz, expected 75"
{ [ "$peak" -ge 19500 ] && [ "$peak" -le 20001 ]; } || fail "the tone peaks at $peak, expected about 20000"

window=$(window_titled "Orvane - Kallo 0") || fail "no window titled \"Orvane - Kallo 0\""
read -r x y w h < <(window_geometry "$window")
[ "$x $y $w $h" = "384 343 256 81" ] || fail "the window is at $x $y ($w x $h), expected 384 343 (256 x 81)"
screenshot "$e2e_work/shot.png"
expect_pixel "$e2e_work/shot.png" 10 10 0,0,128
expect_pixel "$e2e_work/shot.png" 500 400 192,192,192

# Left arrow at (6 + 12, 6 + 22 + 12) in the window, then back with the right arrow.
click_while_stopped $((x + 18)) $((y + 40))
wait_until 5 window_at "$window" 255 343 || fail "the left arrow did not move the window 129 pixels"
click_while_stopped $((255 + 62)) $((y + 40))
wait_until 5 window_at "$window" 384 343 || fail "the right arrow did not bring the window back"

siblings_are() { [ "$(our_siblings "$DISPLAY" | wc -l)" -eq "$1" ]; }
siblings_are 0 || fail "a sibling runs before any click"
click_while_stopped $((x + 110)) $((y + 3))
wait_until 20 siblings_are 1 || fail "a click on the label did not start \"Kallo 1.exe\""
mapfile -t siblings < <(our_siblings "$DISPLAY")
first_sibling=${siblings[0]}
# The sibling's window opens on top of this one, where it is, and raises itself again as it comes
# up, however late that is on a busy machine; it also moves by itself after 2 s. Once its window
# is seen it has done its part: it is ended before this window is clicked again.
wait_until 20 has_window "$first_sibling" || fail "the sibling shows no window"
stop_siblings
wait_until 10 siblings_are 0 || fail "the sibling did not end"
click_while_stopped $((x + 40)) $((y + 62))
wait_until 5 window_at "$window" 384 426 || fail "the down arrow did not move the window 83 pixels"
click_while_stopped $((x + 110)) $((426 + 3))
wait_until 20 siblings_are 1 || fail "a second click did not start one more \"Kallo 1.exe\""
mapfile -t siblings < <(our_siblings "$DISPLAY")
[ "${siblings[0]}" != "$first_sibling" ] || fail "the second click started no new \"Kallo 1.exe\""
piece_running || fail "Kallo0 ended after starting its sibling"
# The sibling moves by itself after 2 s and could come over this window: end it now.
stop_siblings
wait_until 10 siblings_are 0 || fail "the sibling did not end"
siblings=()

# Four presses of the left arrow: 516 pixels, partly off the screen, and the window stays.
for left in 255 126 -3 -132; do
    click_while_stopped $((left + 129 + 18)) $((426 + 40))
    wait_until 5 window_at "$window" "$left" 426 || fail "the left arrow did not bring the window to $left"
done
piece_running || fail "Kallo0 ended off the screen"
click_while_stopped $((-132 + 231 + 12)) $((426 + 12))
expect_exit 0
echo "Kallo0 end to end: ok"
