#!/usr/bin/env bash
# Pieces run contained on a test desktop that is not 1024x768 (run it at 1920x1080): each runs in
# a nested 1024x768 display shown as a window titled with its name, keys typed into that window
# reach it, and the test desktop's own pointer and screen size stay as they were. When the piece
# ends (Escape typed in the nested window, or the window closed), the runner ends too, with the
# piece's status, and takes the piece, its window manager and the nested server along; closing
# the nested window ends the piece.
# One row a piece: piece | what to check while it runs | how it ends.
# e2e.sh <contained>
source "$(dirname "$0")/../support/e2e.sh"
source "$(dirname "$0")/support.sh"
runner=$1
host_size=$(display_size "$DISPLAY")
silver=192,192,192

# hyperpages accepts the nested display: its strip (the silver box on top) shows in the nested
# window on the test desktop, where a refused display would show the red message instead.
check_hyperpages() {
    local x y w h
    wait_until 10 eval '[ "$(DISPLAY=$nested mouse_position)" = "491 384" ]' || fail "hyperpages did not put the nested cursor at 491 384"
    read -r x y w h < <(window_area "$window")
    [ "${w}x$h" = 1024x768 ] || fail "the nested window is ${w}x$h, not 1024x768"
    wait_for_pixels 20 $((x + 5)) $((y + 10)) "$silver" || fail "hyperpages' strip does not show in the nested window"
}

# cursororbit moves the nested pointer round its circle, and the drawn cursor with it; the test
# desktop's pointer stays where it was.
check_cursororbit() {
    DISPLAY=$nested expect_cursor_on_circle 512 384 128 20 0.05 10
    expect_drawn_cursor_moving "$DISPLAY" "$window" 512 384 128
}

# letterfield switches the nested display to 800x600; the test desktop keeps its size.
check_letterfield() {
    wait_until 20 eval '[ "$(display_size "$nested")" = 800x600 ]' || fail "the nested display is $(display_size "$nested"), not 800x600"
}

# Typed into the nested window, as a person would.
end_with_escape() {
    xdotool windowactivate --sync "$window" key Escape
    expect_exit 0 20
}

# Closed from the test desktop's window manager: the nested server ends at once and the runner
# ends the piece, which lost its display.
end_by_closing() {
    xdotool windowactivate --sync "$window" key alt+F4
    wait_until 20 eval '! piece_running' || fail "closing the nested window did not end the runner"
    wait "$piece_pid"
    piece_pid=
}

rows=(
    "hyperpages|check_hyperpages|end_with_escape"
    "cursororbit|check_cursororbit|end_with_escape"
    "letterfield|check_letterfield|end_by_closing"
)
for row in "${rows[@]}"; do
    IFS='|' read -r piece check ending <<<"$row"
    xdotool mousemove 100 100
    start_contained "$runner" "$piece"
    window=$(nested_window "$piece")
    [ -n "$window" ] || fail "no window titled $piece on the test desktop"
    started=$(descendants_of "$runner_pid")
    socket=/tmp/.X11-unix/X${nested#:}
    [ -S "$socket" ] || fail "the nested display $nested has no socket"

    "$check"
    [ "$(mouse_position)" = "100 100" ] || fail "$piece moved the test desktop's pointer to $(mouse_position)"
    [ "$(display_size "$DISPLAY")" = "$host_size" ] || fail "$piece changed the test desktop to $(display_size "$DISPLAY")"

    "$ending"
    # shellcheck disable=SC2086
    expect_gone 10 "after $piece ended" $started
    [ ! -e "$socket" ] || fail "the nested display's socket $socket is left behind"
    echo "$piece contained: ok"
done
echo "contained end to end: ok"
