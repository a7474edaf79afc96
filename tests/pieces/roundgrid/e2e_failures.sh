#!/usr/bin/env bash
# roundgrid when its sound cannot play: each failure shows one "BASS Error" box, and after it is
# dismissed no further box follows by itself; the glyphs keep running and Escape still ends the
# program normally.
#   e2e_failures.sh <roundgrid> missing-data   (a sound server, no "Data.wav" beside the program)
#   e2e_failures.sh <roundgrid> no-server      (no sound server at all)
source "$(dirname "$0")/../../support/e2e.sh"
piece=$1 case=$2

box_count() { find_windows --onlyvisible --name '^BASS Error$' 2>/dev/null | wc -l; }

# Reads the one box's text, checks it and dismisses it.
expect_box() { # expect_box <first line>
    wait_until 20 eval '[ "$(box_count)" -ge 1 ]' \
        || fail "no \"BASS Error\" box saying \"$1\""
    [ "$(box_count)" -eq 1 ] || fail "$(box_count) boxes at once"
    local text box
    box=$(find_windows --onlyvisible --name '^BASS Error$' | head -n 1)
    text=$(dialog_text "BASS Error" | tr -d '\r')
    grep -qxF "$1" <<<"$text" || fail "the box says: $text"
    grep -qE '^\(Error code : [0-9]+\)$' <<<"$text" || fail "the box gives no error code: $text"
    xdotool key Return
    # The next box may follow at once: watch this one go.
    wait_until 5 eval '! find_windows --onlyvisible --name "^BASS Error\$" | grep -qx "$box"' \
        || fail "the box stays after Return"
}

case "$case" in
missing-data)
    mkdir "$e2e_work/alone"
    cp "$piece" "$e2e_work/alone/roundgrid"
    start_piece "$e2e_work/alone/roundgrid"
    expect_box "Can't play stream"
    ;;
no-server)
    unset PULSE_SERVER
    start_piece "$piece"
    expect_box "Can't initialize digital sound system"
    expect_box "Can't play stream"
    ;;
esac

# No box comes back by itself, and the round window goes on.
sleep 3
[ "$(box_count)" -eq 0 ] || fail "another box came up by itself"
piece_running || fail "the program ended"
round=$(find_windows --onlyvisible --name '^roundgrid' | head -n 1)
[ -n "$round" ] || fail "the round window is not shown"
read -r width height < <(screen_size)
screenshot "$e2e_work/one.png"
sleep 0.5
screenshot "$e2e_work/two.png"
size=$((height / 7))
region="${size}x${size}+$((width / 2 - size / 2))+$((height / 2 - size / 2))"
convert "$e2e_work/one.png" -crop "$region" +repage "$e2e_work/a.png"
convert "$e2e_work/two.png" -crop "$region" +repage "$e2e_work/b.png"
changed=$(compare -metric AE "$e2e_work/a.png" "$e2e_work/b.png" null: 2>&1)
[ "${changed%% *}" -gt 0 ] || fail "the glyphs stand still"

xdotool windowactivate --sync "$round" 2>/dev/null
sleep 0.3
xdotool key Escape
expect_exit 0
echo "roundgrid without its sound ($case): ok"
