#!/usr/bin/env bash
# The gallery as a person uses it: its window (with its desktop entry's class and icon) lists the
# pieces; End then an arrow key choose pictureswap and Enter runs it contained (a nested window
# with the piece's French title, class and icon); meanwhile the gallery stays up and another
# Enter starts nothing, nor does Escape there end anything; Escape in the nested window ends the piece and the gallery is the active
# window again, ready for the next; Escape closes the gallery. Closed while a piece runs, the
# gallery first ends the run as the nested window's close box does, and leaves nothing behind.
# "En boucle" (Alt+B) on stillpicture runs it in the loop: clicked, it ends and comes back; the
# presentation's way out (Ctrl+Alt+Q held) ends the loop and all it started, and the gallery comes
# back with no failure to report. Started with no locale, its title still reads right.
# e2e.sh <gallery> <folder of the installed icons>
source "$(dirname "$0")/../support/e2e.sh"
source "$(dirname "$0")/../support/catalogue.sh"
gallery=$1
icons=$2
title=$(catalogue_title pictureswap) || fail "pictureswap has no title in the catalogue"
runners() { pgrep -P "$piece_pid" -x contained | wc -l; }

# Starts the gallery and sets gallery_window.
start_gallery() {
    start_piece "$gallery"
    gallery_window=$(window_titled "Galerie des pièces") || fail "no window titled \"Galerie des pièces\""
}

# Runs pictureswap from the gallery and waits until it shows; sets window (the nested window)
# and runner_pid.
run_pictureswap() { # run_pictureswap <what for messages>
    xdotool windowactivate --sync "$gallery_window" key End Left Return
    window=$(wait_for_output 30 window_titled "$title") || fail "$1: Enter did not open the nested window \"$title\""
    [ "$(runners)" -eq 1 ] || fail "$1: $(runners) runners, expected 1"
    runner_pid=$(pgrep -P "$piece_pid" -x contained)
    wait_for_contained_piece "$runner_pid" pictureswap
}

# Docks and task bars match a window to its desktop entry by its class, and show its icon.
expect_desktop_identity() { # expect_desktop_identity <window> <desktop name>
    [ "$(class_of "$1")" = "$2" ] || fail "the window $1 has the class \"$(class_of "$1")\", expected \"$2\""
    window_icon_is "$1" "$icons/32/$2.png" || fail "the window $1 does not show the icon $2"
}

start_gallery
expect_desktop_identity "$gallery_window" pieces-audiovisuelles
for round in 1 2; do
    run_pictureswap "round $round"
    [ "$round" -eq 1 ] && expect_desktop_identity "$window" pieces-audiovisuelles-pictureswap

    # The gallery answers but starts no second piece, and no key of its own ends the one running.
    xdotool windowactivate --sync "$gallery_window" key Return Escape
    sleep 1
    [ "$(runners)" -eq 1 ] || fail "round $round: a second Enter started another piece"
    piece_running || fail "the gallery ended while a piece ran"
    kill -0 "$runner_pid" 2>/dev/null || fail "round $round: Escape in the waiting gallery ended the running piece"

    mapfile -t started < <(descendants_of "$runner_pid")
    give_keyboard_to_nested "$window"
    xdotool key Escape
    expect_gone 20 "round $round, after Escape in pictureswap" "${started[@]}" "$runner_pid"
    wait_until 10 prints "$gallery_window" xdotool getactivewindow || fail "round $round: the gallery did not come back"
done

xdotool key Escape
expect_exit 0 10

# Closed through the window manager while the piece runs: once the gallery has gone, so has all
# the run started, and its nested window.
start_gallery
run_pictureswap "closing"
mapfile -t started < <(descendants_of "$runner_pid")
wmctrl -i -c "$gallery_window"
expect_exit 0 30
for pid in "${started[@]}" "$runner_pid"; do
    ! kill -0 "$pid" 2>/dev/null || fail "the gallery went before $(ps -o args= -p "$pid") ($pid)"
done
! window_titled "$title" >/dev/null || fail "the nested window \"$title\" outlived the gallery"
! grep -q "QProcess: Destroyed" "$e2e_work/piece.err" || fail "the gallery left its run: $(cat "$e2e_work/piece.err")"
echo "closing: ok"

# In the loop: the piece comes back after its end, until the way out.
start_gallery
xdotool windowactivate --sync "$gallery_window" key End alt+b
runner_pid=$(wait_for_output 30 pgrep -P "$piece_pid" -x contained) || fail "Alt+B started no run"
arguments=$(tr '\0' '\n' <"/proc/$runner_pid/cmdline" | tail -n +2 | paste -sd ' ')
[ "$arguments" = "--loop stillpicture" ] || fail "Alt+B ran contained $arguments"
wait_for_contained_piece "$runner_pid" stillpicture
first=$nested_pid
DISPLAY=$nested xdotool mousemove 512 384 click 1
expect_gone 30 "stillpicture clicked in the loop" "$first"
wait_for_contained_piece "$runner_pid" stillpicture
[ "$nested_pid" != "$first" ] || fail "the loop did not start stillpicture again"
mapfile -t started < <(descendants_of "$runner_pid")
xdotool keydown ctrl+alt+q
wait_until 20 process_ended "$runner_pid"
xdotool keyup ctrl+alt+q
expect_gone 10 "after the loop's way out" "${started[@]}" "$runner_pid"
wait_until 10 prints "$gallery_window" xdotool getactivewindow || fail "the gallery did not come back after the loop"
grep -q "fin de la boucle$" "$e2e_work/piece.err" || fail "the loop did not tell its end"
! grep "^gallery : " "$e2e_work/piece.err" || fail "the gallery reported the loop's way out as a failure"
xdotool key Escape
expect_exit 0 10

# Started with no locale at all, as a kiosk's service may be, the gallery's French title still
# reaches the X server as it reads.
env -u LANG -u LANGUAGE -u LC_ALL -u LC_CTYPE "$gallery" 2>"$e2e_work/piece.err" &
piece_pid=$!
wait_until 30 has_window "$piece_pid" || fail "no gallery window without a locale"
window=$(find_windows --onlyvisible --pid "$piece_pid" | head -n 1)
for property in WM_NAME _NET_WM_NAME; do
    named=$(xprop -id "$window" "$property" | sed -n 's/^[^=]*= "\(.*\)"$/\1/p')
    [ "$named" = "Galerie des pièces" ] || fail "without a locale, the gallery's $property reads \"$named\""
done
xdotool windowactivate --sync "$window" key Escape
expect_exit 0 10
echo "gallery end to end: ok"
