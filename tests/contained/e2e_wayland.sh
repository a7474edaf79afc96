#!/usr/bin/env bash
# A contained piece on a Wayland desktop: weston (shown through its X11 back end on the test
# desktop) with Xwayland, its Qt platform set to Wayland as such a session sets it. There the
# runner's window is an Xwayland window, and cursororbit
# inside it still moves its pointer round the circle; the cursor the nested server draws itself
# moves in pictures of that window; Escape, typed with the pointer outside the window, ends it.
# Presented there, letterfield switches its nested display and shows in the middle of the black
# screen.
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

# Keys and the pointer come as a person's would: on the test desktop, into weston's window.
desktop=$DISPLAY
weston_window=$(wait_for_output 10 find_windows --onlyvisible --class "^Weston Compositor$") || fail "weston shows no window"
read -r weston_x weston_y _ < <(window_area "$weston_window")

# As a Wayland session sets them, Qt's platform among them: the runner and the pieces still take
# X11.
export DISPLAY=$xwayland WAYLAND_DISPLAY=pieces-wayland QT_QPA_PLATFORM=wayland
start_contained "$runner" cursororbit
toplevel=$(window_titled "$(catalogue_title cursororbit)") || fail "no window titled as cursororbit on Xwayland"
window=$(wait_for_nested_screen "$toplevel") || exit 1
mapfile -t started < <(descendants_of "$runner_pid")

DISPLAY=$nested expect_cursor_on_circle 512 384 128 20 0.05 10
expect_drawn_cursor_moving "$xwayland" "$window" 512 384 128

# The pointer on weston's desktop beside the runner's window, which weston made active when it
# showed: the keyboard is the nested screen's all the same.
# Weston places a new window anywhere on its 1600x1000 screen, even partly off it: the pointer goes
# beside it, on whichever side has room, at a height the screen has.
read -r x y w h < <(window_area "$toplevel")
if [ "$x" -gt 60 ]; then
    beside_x=$((x - 40))
elif [ $((x + w)) -lt 1540 ]; then
    beside_x=$((x + w + 40))
else
    fail "the runner's window at $x $y ($w x $h) leaves no room beside it"
fi
beside_y=$(((y > 10 ? y : 10) + 20))
[ "$beside_y" -lt 990 ] || beside_y=500
DISPLAY=$desktop xdotool mousemove $((weston_x + beside_x)) $((weston_y + beside_y)) key Escape
expect_exit 0 20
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
