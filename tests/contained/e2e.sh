#!/usr/bin/env bash
# Pieces run contained on a test desktop that is not 1024x768 (run it at 1920x1080): each runs in
# a nested 1024x768 display shown in a window titled with its French title, keys typed into that window
# reach it, and the test desktop's own pointer and screen size stay as they were. When the piece
# ends (Escape typed in the nested window), the runner ends too, with the piece's status, and
# takes the piece, its window manager and the nested server along. Closing the window asks the
# piece to end while its display is still there: letterfield gives the nested mode back first;
# every piece's run then ends with 0, whether the piece takes its own way out or the runner's
# SIGTERM ends it.
# In presentation mode the nested screen is centred on black and keeps its display modes. A program
# the piece started (Kallo1, from Kallo0) keeps the run going until it ends too.
# One row a run: piece | runner options | what to check while it runs (if anything) | how it ends.
# e2e.sh <contained>
source "$(dirname "$0")/../support/e2e.sh"
source "$(dirname "$0")/../support/catalogue.sh"
runner=$1
host_size=$(screen_size)
silver=192,192,192

# hyperpages accepts the nested display: its strip (the silver box on top) shows in the nested
# window on the test desktop, where a refused display would show the red message instead.
check_hyperpages() {
    local x y w h
    DISPLAY=$nested wait_until 10 prints "491 384" mouse_position || fail "hyperpages did not put the nested cursor at 491 384"
    read -r x y w h < <(window_area "$window")
    [ "${w}x$h" = 1024x768 ] || fail "the nested screen is ${w}x$h, not 1024x768"
    [ "$(window_area "$toplevel")" = "$x $y $w $h" ] || fail "the runner's window is $(window_area "$toplevel"), not the nested screen's $x $y $w $h"
    wait_for_pixels 20 $((x + 5)) $((y + 10)) "$silver" || fail "hyperpages' strip does not show in the nested window"
}

# cursororbit moves the nested pointer round its circle, and the drawn cursor with it; the test
# desktop's pointer stays where it was.
check_cursororbit() {
    DISPLAY=$nested expect_cursor_on_circle 512 384 128 20 0.05 10
    expect_drawn_cursor_moving "$DISPLAY" "$window" 512 384 128
}

# letterfield switches the nested display to 800x600; the test desktop keeps its size. From then
# on the nested display's size changes are written down, to see it given back before the end.
check_letterfield() {
    wait_until 20 screen_is 800x600 "$nested" || fail "the nested display is $(screen_size "$nested"), not 800x600"
    DISPLAY=$nested xev -root -event randr -event property >"$e2e_work/randr.txt" 2>/dev/null &
    wait_until 10 size_watch_ready || fail "the nested display's size changes cannot be watched"
    size_watch=$e2e_work/randr.txt
}

# The watcher of the nested display is ready once it reports a mark set on the root window.
size_watch_ready() {
    DISPLAY=$nested xprop -root -f PIECES_TEST_MARK 8s -set PIECES_TEST_MARK ready
    grep -q PropertyNotify "$e2e_work/randr.txt"
}

# The last size the nested display announced before it went away.
last_announced_size() {
    grep -o 'width [0-9]*, height [0-9]*, mwidth' "$size_watch" | tail -n 1 | sed 's/width \([0-9]*\), height \([0-9]*\),.*/\1x\2/'
}

# In a window, the runner's window follows the nested screen to 800x600.
check_letterfield_window() {
    check_letterfield
    wait_until 10 runner_window_at_800x600 \
        || fail "the runner's window is $(window_area "$toplevel") about a nested screen at $(window_area "$window")"
}

runner_window_at_800x600() {
    local w h
    read -r _ _ w h < <(window_area "$window")
    [ "${w}x$h" = 800x600 ] && prints "$(window_area "$window")" window_area "$toplevel"
}

# Presenting letterfield: the nested display still switches to 800x600 (the nested server keeps
# its display modes), and the smaller nested screen is centred again.
check_letterfield_present() {
    check_letterfield
    wait_until 10 prints "560 240 800 600" window_area "$window" \
        || fail "the 800x600 nested screen is at $(window_area "$window"), not centred"
}

# Presentation: the nested screen sits at the centre of a black full-screen window, and shows the
# cursor the nested server draws.
check_present() {
    wait_until 10 prints "448 156 1024 768" window_area "$window" \
        || fail "the nested screen is at $(window_area "$window"), not centred"
    check_black_border
    DISPLAY=$nested expect_cursor_on_circle 512 384 128 20 0.05 10
    expect_drawn_cursor_moving "$DISPLAY" "$window" 512 384 128
}

check_black_border() {
    wait_for_pixels 20 10 10 0,0,0 1900 1060 0,0,0 || fail "the presentation window is not black about the nested screen"
}

# A click on Kallo0's label starts Kallo1 in the nested display; Kallo1 lives on there after
# Kallo0 has ended, as it would on a desktop, and the run waits for it.
check_kallo0_sibling() {
    local kallo0 x y
    kallo0=$(DISPLAY=$nested wait_for_output 20 window_titled "Orvane - Kallo 0") || fail "no Kallo0 window in the nested display"
    read -r x y _ < <(DISPLAY=$nested window_geometry "$kallo0")
    DISPLAY=$nested xdotool mousemove $((x + 110)) $((y + 3)) click 1
    sibling=$(wait_for_output 20 our_siblings "$nested") || fail "a click on Kallo0's label started no Kallo1"
    wait_until 20 has_window "$sibling" "$nested" || fail "Kallo1 shows no window"
    kill -TERM "$nested_pid"
    expect_gone 10 "after SIGTERM to Kallo0" "$nested_pid"
    # Nothing to wait for: the run must simply go on.
    sleep 1
    piece_running || fail "the run ended with Kallo0 while Kallo1 still showed"
    has_window "$sibling" "$nested" || fail "Kallo1 lost its window when Kallo0 ended"
}

# Once Kallo1 is gone too, the run ends.
end_with_sibling() {
    kill -TERM "$sibling"
    wait_until 20 ! piece_running || fail "the run did not end after Kallo1"
    wait "$piece_pid"
    piece_pid=
}

# Typed into the nested window, as a person would.
end_with_escape() {
    give_keyboard_to_nested "$toplevel"
    xdotool key Escape
    expect_exit 0 20
}

# Closed through the test desktop's window manager, as the user does: the runner asks the piece
# to end while its display is still there, so that it takes its own way out (letterfield puts the
# nested mode back), and ends with 0.
end_by_closing() {
    wmctrl -i -c "$toplevel"
    expect_exit 0 20
}

# Asked to end from outside, the runner ends the piece first, while its display is still there
# (letterfield puts the nested mode back).
end_with_term() {
    stop_piece TERM
}

rows=(
    "hyperpages||check_hyperpages|end_with_escape"
    "cursororbit||check_cursororbit|end_with_escape"
    "letterfield||check_letterfield_window|end_by_closing"
    "cursororbit|--present|check_present|end_with_escape"
    "stillpicture|--present|check_black_border|end_with_term"
    "letterfield|--present|check_letterfield_present|end_by_closing"
    "Kallo0||check_kallo0_sibling|end_with_sibling"
    "hyperpages|||end_by_closing"
    "Kallo0|||end_by_closing"
    "Kallo1|||end_by_closing"
    "roundgrid|||end_by_closing"
    "cursororbit|||end_by_closing"
    "pictureswap|||end_by_closing"
    "stillpicture|||end_by_closing"
)
for row in "${rows[@]}"; do
    IFS='|' read -r piece options check ending <<<"$row"
    read -ra option_words <<<"$options"
    xdotool mousemove 100 100
    start_contained "$runner" "$piece" "${option_words[@]}"
    title=$(catalogue_title "$piece") || fail "$piece has no title in the catalogue"
    toplevel=$(window_titled "$title") || fail "no window titled \"$title\" on the test desktop"
    # The nested server's own window, once the runner's window has taken it in.
    window=$(wait_for_nested_screen "$toplevel") || exit 1
    mapfile -t started < <(descendants_of "$runner_pid")
    server_pid=$(pgrep -P "$runner_pid" -x Xephyr)

    size_watch=
    [ -z "$check" ] || "$check"
    [ "$(mouse_position)" = "100 100" ] || fail "$piece moved the test desktop's pointer to $(mouse_position)"
    screen_is "$host_size" || fail "$piece changed the test desktop to $(screen_size)"

    "$ending"
    if [ -n "$size_watch" ]; then
        [ "$(last_announced_size)" = 1024x768 ] || fail "$piece left the nested display at $(last_announced_size)"
    fi
    expect_gone 10 "after $piece ended" "${started[@]}"
    expect_display_released "$nested" "$server_pid"
    echo "$piece $options contained: ok"
done
echo "contained end to end: ok"
