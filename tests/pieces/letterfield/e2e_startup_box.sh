#!/usr/bin/env bash
# The boxes of the start, on a 1024x768 desktop: the error box of a missing "Alphabet.bmp" (over
# the 800x600 desktop) and the warning of a desktop without an 800x600 mode. Each sits centred
# without minimise or maximise; SIGTERM under it ends the piece with status 0, the desktop back as
# it was and the guardian gone. After OK on the error box the animation starts from its first
# frame: the phrase alone. Started with Return held down (the Return that started it from a
# terminal, held a little long), the error box stays through the key's repeats and its release, and
# only a new press answers it.
# e2e_startup_box.sh <letterfield> <missing-strip|no-800x600|held-return> [phrase picture]
source "$(dirname "$0")/../../support/e2e.sh"
piece=$1 box=$2 phrase=${3:-}

held=''
case "$box" in
missing-strip | held-return)
    # A copy of the piece in a folder without the letter strip.
    mkdir "$e2e_work/bin"
    cp "$piece" "$e2e_work/bin/letterfield"
    piece=$e2e_work/bin/letterfield
    title=letterfield under=800x600
    [ "$box" = held-return ] && held=Return
    ;;
no-800x600) title=Avertissement under=1024x768 ;;
*) fail "unknown box $box" ;;
esac

screen_is 1024x768 || fail "the desktop is $(screen_size) before the start"
mm=$(screen_mm)

# Waits for the box over the desktop it belongs on and checks where it sits.
open_box() {
    [ -z "$held" ] || xdotool keydown "$held"
    start_piece "$piece"
    wait_until 15 window_titled "$title" || fail "no box titled \"$title\" appeared"
    wait_until 10 screen_is "$under" || fail "the desktop under the box is $(screen_size), not $under"
    # Where the box sits is the other rows' matter; with a key held, the box is looked at once it
    # has the keyboard.
    [ -n "$held" ] || expect_box_centred "$(window_titled "$title")"
}

# The held key is let go however the test ends.
[ -z "$held" ] || trap 'xdotool keyup "$held"; e2e_cleanup' EXIT
open_box
if [ -n "$held" ]; then
    box=$(window_titled "$title")
    expect_box_outlasts_held_key "$box" "$held"
    [ -z "$(window_titled Fenetre)" ] || fail "the animation started under the box"
    xdotool windowactivate --sync "$box" key "$held"
    wait_until 10 window_titled Fenetre || fail "a new $held did not answer the box"
fi
mapfile -t guardians < <(pgrep -P "$piece_pid")
expect_term_restores TERM 1024x768 "$mm" "${guardians[@]}"

if [ -n "$phrase" ]; then
    open_box
    convert "$phrase" -crop 800x594+0+0 +repage "$e2e_work/phrase.png"
    # The first white pixel of the phrase, and the one nearest the middle, where the box was.
    read -r mark_x mark_y middle_x middle_y < <(convert "$e2e_work/phrase.png" txt:- \
        | awk -F'[,:]' '/#FFFFFF/ {
            if (!first) { first = 1; fx = $1; fy = $2 + 6 }
            d = ($1 - 400) ^ 2 + ($2 + 6 - 300) ^ 2
            if (!found || d < best) { found = 1; best = d; mx = $1; my = $2 + 6 }
        } END { print fx, fy, mx, my }')
    # Frames that ran behind the box would have drawn past the phrase by now. The phrase shows
    # for a second only: from OK on, the fast probe alone watches for it.
    sleep 2
    xdotool windowactivate --sync "$(window_titled "$title")" key Return
    wait_for_pixels 10 --stop "$piece_pid" "$mark_x" "$mark_y" 255,255,255 "$middle_x" "$middle_y" 255,255,255 \
        || fail "no white pixels of the phrase at ($mark_x, $mark_y) and ($middle_x, $middle_y)"
    screenshot "$e2e_work/first.png"
    kill -CONT "$piece_pid"
    shows_picture "$e2e_work/first.png" 800x594+0+6 "$e2e_work/phrase.png" 0.02 \
        || fail "after OK the phrase is not alone (difference $(difference "$e2e_work/first.png" 800x594+0+6 "$e2e_work/phrase.png"))"
    mapfile -t guardians < <(pgrep -P "$piece_pid")
    expect_term_restores TERM 1024x768 "$mm" "${guardians[@]}"
fi
echo "letterfield start-up box ($box): ok"
