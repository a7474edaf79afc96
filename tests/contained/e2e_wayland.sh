#!/usr/bin/env bash
# A contained piece on a Wayland desktop: weston (shown through its X11 back end on the test
# desktop) with Xwayland. There the runner's window is an Xwayland window, and cursororbit
# inside it still moves its pointer round the circle; the cursor the nested server draws itself
# moves in pictures of that window. Presented there, letterfield switches its nested display and
# shows in the middle of the black screen.
# e2e_wayland.sh <contained>
source "$(dirname "$0")/../support/e2e.sh"
source "$(dirname "$0")/../support/catalogue.sh"
runner=$1

weston --backend=x11-backend.so --xwayland --socket=pieces-wayland --width=1600 --height=1000 \
    --idle-time=0 --log="$e2e_work/weston.log" &
weston_pid=$!
trap 'kill "$weston_pid" 2>/dev/null; wait "$weston_pid" 2>/dev/null; e2e_cleanup' EXIT
wait_until 30 grep -q "xserver listening on display" "$e2e_work/weston.log" \
    || fail "weston did not offer Xwayland: $(tail -n 5 "$e2e_work/weston.log")"
xwayland=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$e2e_work/weston.log" | head -n 1)

export DISPLAY=$xwayland WAYLAND_DISPLAY=pieces-wayland
start_contained "$runner" cursororbit
toplevel=$(window_titled "$(catalogue_title cursororbit)") || fail "no window titled as cursororbit on Xwayland"
window=$(wait_for_nested_screen "$toplevel") || exit 1
mapfile -t started < <(descendants_of "$runner_pid")

DISPLAY=$nested expect_cursor_on_circle 512 384 128 20 0.05 10
expect_drawn_cursor_moving "$xwayland" "$window" 512 384 128

stop_piece TERM
expect_gone 20 "after the runner ended" "${started[@]}"

# Presenting letterfield there: the nested display switches to 800x600 and its screen sits in the
# middle of the full-screen black window (Xwayland's screen is weston's 1600x1000).
start_contained "$runner" letterfield --present
mapfile -t started < <(descendants_of "$runner_pid")
wait_until 20 screen_is 800x600 "$nested" || fail "the presented nested display is $(screen_size "$nested"), not 800x600"
# The nested screen in the runner's window, once it stands in the middle.
presented_in_middle() {
    window=$(nested_screen "$(window_titled "$(catalogue_title letterfield)")") && [ -n "$window" ] && prints "400 200 800 600" window_area "$window"
}
window=
wait_until 10 presented_in_middle || fail "the presented 800x600 nested screen is at $(window_area "$window"), not in the middle"
kill -TERM "$runner_pid"
expect_exit 0 20
expect_gone 20 "after the presentation ended" "${started[@]}"
echo "contained on Wayland: ok"
