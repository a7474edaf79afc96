#!/usr/bin/env bash
# Pieces run contained on a test desktop that is not 1024x768 (run it at 1920x1080): each runs in
# a nested 1024x768 display shown in a window titled with its French title, keys typed into that window
# reach it, and the test desktop's own pointer and screen size stay as they were. When the piece
# ends (Escape typed in the nested window), the runner ends too, with the piece's status, and
# takes the piece, its window manager and the nested server along. Closing the window asks the
# piece to end while its display is still there: letterfield gives the nested mode back first;
# every piece's run then ends with 0, whether the piece takes its own way out or the runner's
# SIGTERM ends it.
# In presentation mode the nested screen is centred on black and keeps its display modes; the
# presentation tells its way out as it starts, has the keyboard without a click, and holding
# Ctrl+Alt+Q for a second ends it as closing does. A program the piece started (Kallo1, from
# Kallo0) keeps the run going until it ends too. A click that comes with the pointer, from outside
# the window, lands where it is. The nested server's window is never seen bare on the desktop.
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

# True when a window is where it was a moment ago.
place_holds() { # place_holds <window>
    local before
    before=$(window_geometry "$1")
    sleep 0.3
    [ -n "$before" ] && [ "$(window_geometry "$1")" = "$before" ]
}

# A click on Kallo0's label, coming with the pointer from outside the window, starts Kallo1 in the
# nested display; Kallo1 lives on there after Kallo0 has ended, as it would on a desktop, and the
# run waits for it.
check_kallo0_sibling() {
    local kallo0 x y screen_x screen_y
    kallo0=$(DISPLAY=$nested wait_for_output 20 window_titled "Orvane - Kallo 0") || fail "no Kallo0 window in the nested display"
    # On a loaded machine the window manager may still be placing it: the click goes where it
    # stays.
    DISPLAY=$nested wait_until 20 place_holds "$kallo0" || fail "Kallo0's window does not keep its place"
    read -r x y _ < <(DISPLAY=$nested window_geometry "$kallo0")
    read -r screen_x screen_y _ < <(window_area "$window")
    click_on_arrival $((screen_x + x + 110)) $((screen_y + y + 3))
    xdotool mousemove 100 100
    sibling=$(wait_for_output 20 our_siblings "$nested") || fail "a click on Kallo0's label, with the pointer just come, started no Kallo1"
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

# pictureswap swaps its picture a second after a click on it, and does nothing on a click on the
# white about it. With the nested pointer where it starts, over the picture, the first click, which
# comes with the pointer onto the white, swaps nothing; with the nested pointer on the white, one
# that comes onto the picture swaps.
check_pictureswap_arrival() {
    local x y square before
    read -r x y _ < <(window_area "$window")
    # A part of the picture the drawn cursor stays out of.
    square=300x300+$((x + 170))+$((y + 40))
    DISPLAY=$nested wait_until 10 prints "512 384" mouse_position || fail "the nested pointer does not start over the picture"
    before=$(region_digest "$square") || fail "no picture of the screen"
    click_on_arrival $((x + 50)) $((y + 50))
    xdotool mousemove 100 100
    DISPLAY=$nested wait_until 10 prints "50 50" mouse_position \
        || fail "the nested pointer did not come to the click at 50 50: it is at $(DISPLAY=$nested mouse_position)"
    # Nothing to wait for: a swap would hide the picture for a second, then show the other.
    sleep 2
    region_changed "$square" "$before" && fail "a click on the white, with the pointer just come, swapped the picture"
    click_on_arrival $((x + 400)) $((y + 600))
    xdotool mousemove 100 100
    wait_for_pixels 10 $((x + 170)) $((y + 40)) 255,255,255 $((x + 860)) $((y + 732)) 255,255,255 \
        || fail "a click on the picture, with the pointer just come, did not hide it"
    wait_until 10 region_changed "$square" "$before" || fail "the other picture did not come"
}

# Typed into the nested window, as a person would.
end_with_escape() {
    give_keyboard_to_nested "$toplevel"
    xdotool key Escape
    expect_exit 0 20
}

# Typed at once, without a click or anything else first: the presentation has the keyboard from
# its start, wherever the pointer is. letterfield then takes its closing phase.
end_with_escape_untouched() {
    xdotool key Escape
    expect_exit 0 60
}

# The presentation's own way out: a short press of Ctrl+Alt+Q does nothing, holding it a second
# ends the run as closing does.
end_with_way_out() {
    local ended=0
    xdotool key ctrl+alt+q
    # Nothing to wait for: the run must simply go on.
    sleep 2
    piece_running || fail "a short press of Ctrl+Alt+Q ended the presentation"
    xdotool keydown ctrl+alt+q
    wait_until 20 ! piece_running || ended=1
    xdotool keyup ctrl+alt+q
    [ "$ended" -eq 0 ] || fail "holding Ctrl+Alt+Q did not end the presentation"
    expect_exit 0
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

# A presentation tells its way out in a small window of its own on the screen's bottom edge, for
# a few seconds as it starts: looked for in the background from before the start, so that a slow
# start cannot make the test miss it.
way_out="Pour quitter : maintenir Ctrl+Alt+Q une seconde"
watch_for_way_out() {
    wait_for_output 60 way_out_shown >"$e2e_work/way_out.txt" &
    way_out_watcher=$!
}

# The way out's window and where it is, "window x y width height".
way_out_shown() {
    local told
    told=$(window_titled "${way_out//+/\\+}") && echo "$told $(window_area "$told")"
}

# Told on the black margin below the 1024x768 nested screen, in the middle, then gone.
expect_way_out_told() {
    local told x y w h
    wait "$way_out_watcher" || fail "the presentation did not tell its way out"
    read -r told x y w h <"$e2e_work/way_out.txt"
    { [ "$y" -ge $((156 + 768)) ] && [ $((y + h)) -le 1080 ] && [ $((2 * x + w - 1920)) -le 1 ] && [ $((2 * x + w - 1920)) -ge -1 ]; } \
        || fail "the way out is told at $x $y ($w x $h), not in the middle of the margin below the nested screen"
    wait_until 10 ! window_shown "$told" || fail "the way out is still told after 10 seconds"
}

# The test desktop's root window is watched from before each start: the nested server's window
# must go straight into the runner's window, never mapped on its own nor framed by the window
# manager, where it would be seen bare for a moment.
watch_root() {
    xev -root -event substructure -event property >"$e2e_work/root.txt" 2>/dev/null &
    root_watcher=$!
    wait_until 10 root_watch_ready || fail "the test desktop's root window cannot be watched"
}

root_watch_ready() {
    xprop -root -f PIECES_TEST_MARK 8s -set PIECES_TEST_MARK ready
    grep -q PropertyNotify "$e2e_work/root.txt"
}

# Where the root saw the nested server's window go ("parent <id>" a line), and whether it saw it
# mapped there.
expect_never_bare() {
    local server parents
    server=$window
    parents=$(grep -A1 '^ReparentNotify' "$e2e_work/root.txt" | sed -n "s/.* window $server, parent \(0x[0-9a-f]*\),.*/\1/p")
    [ "$parents" = "$(printf '0x%x' "$toplevel")" ] \
        || fail "the nested server's window $server went to $(echo "$parents" | tr '\n' ' ')before the runner's window $(printf '0x%x' "$toplevel")"
    ! grep -A1 '^MapNotify' "$e2e_work/root.txt" | grep -q " window $server," \
        || fail "the nested server's window $server was mapped on the test desktop's root"
    kill "$root_watcher"
    wait "$root_watcher" 2>/dev/null
}

rows=(
    "hyperpages||check_hyperpages|end_with_escape"
    "cursororbit||check_cursororbit|end_with_escape"
    "letterfield||check_letterfield_window|end_by_closing"
    "cursororbit|--present|check_present|end_with_escape"
    "stillpicture|--present|check_black_border|end_with_term"
    "letterfield|--present|check_letterfield_present|end_by_closing"
    "letterfield|--present|check_letterfield_present|end_with_escape_untouched"
    "Kallo0|--present|check_black_border|end_with_way_out"
    "Kallo0||check_kallo0_sibling|end_with_sibling"
    "pictureswap||check_pictureswap_arrival|end_with_escape"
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
    [ "$options" = --present ] && watch_for_way_out
    watch_root
    start_contained "$runner" "$piece" "${option_words[@]}"
    title=$(catalogue_title "$piece") || fail "$piece has no title in the catalogue"
    toplevel=$(window_titled "$title") || fail "no window titled \"$title\" on the test desktop"
    # The nested server's own window, once the runner's window has taken it in.
    window=$(wait_for_nested_screen "$toplevel") || exit 1
    expect_never_bare
    mapfile -t started < <(descendants_of "$runner_pid")
    server_pid=$(pgrep -P "$runner_pid" -x Xephyr)

    size_watch=
    [ "$options" = --present ] && expect_way_out_told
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
