#!/usr/bin/env bash
# hyperpages on one display per row, each on its own tests/xsession: where it passes, page 1's
# text is intact (at 16 bits exactly as at 24 bits, with no ghost pixels beside it) and an Alt+Tab
# leaves the strip working; where it fails, only the unmet requirement is red, and at 8 bits, where
# the toolkit cannot paint, the lines are on standard error and in a plain window that closes the
# program. letterfield's warning at 8 bits is shown the same way.
# e2e_displays.sh <hyperpages> <letterfield>
# (inside a session: e2e_displays.sh --row <kind> <work folder> <executable>)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../support/e2e.sh"

if [ "${1:-}" != --row ]; then
    hyperpages=$1 letterfield=$2
    shared=$e2e_work
    # size depth dpi | what is expected | executable
    rows=(
        "1024x768 24 96|pass|$hyperpages"
        "1024x768 16 96|pass|$hyperpages"
        "1024x768 15 96|colour|$hyperpages"
        "1024x768 8 96|colour-plain|$hyperpages"
        "1024x768 24 120|dpi|$hyperpages"
        "800x600 8 96|letterfield-plain|$letterfield"
    )
    for row in "${rows[@]}"; do
        IFS='|' read -r display kind piece <<<"$row"
        read -r size depth dpi <<<"$display"
        echo "--- ${size}x$depth at $dpi dpi: $kind"
        "$here/../../xsession" --size "$size" --depth "$depth" --dpi "$dpi" -- \
            bash "$here/e2e_displays.sh" --row "$kind" "$shared" "$piece" \
            || fail "the row ${size}x$depth at $dpi dpi ($kind)"
    done
    echo "hyperpages displays end to end: ok"
    exit 0
fi

kind=$2 shared=$3 piece=$4
# Red and green, near enough for the displays of fewer bits.
red='r > 200 && g < 60 && b < 60'
green='r < 60 && g > 100 && g < 160 && b < 60'
lit='r + g + b > 0'

# Only one requirement red: one red label on its row, green ones on the others.
expect_one_red_row() { # expect_one_red_row <file> <widest red label> <above|between>
    local reds rl rt rr rb greens gt gb
    read -r reds rl rt rr rb < <(count_pixels "$1" "$(screen_size)+0+0" "$red" box)
    read -r greens _ gt _ gb < <(count_pixels "$1" "$(screen_size)+0+0" "$green" box)
    [ "$reds" -ge 50 ] || fail "only $reds red pixels"
    [ "$greens" -ge 100 ] || fail "only $greens green pixels"
    { [ $((rb - rt)) -le 22 ] && [ $((rr - rl)) -le "$2" ]; } \
        || fail "the red text spans ($rl, $rt)-($rr, $rb), more than one label"
    case "$3" in
    above) [ "$gb" -lt "$rt" ] || fail "green text stands beneath the red label" ;;
    between) { [ "$gt" -lt "$rt" ] && [ "$gb" -gt "$rb" ]; } || fail "the red label is not between the green ones" ;;
    esac
}

case "$kind" in
pass)
    depth=$(xdpyinfo | awk '/depth of root window/ { print $5 }')
    start_piece "$piece"
    wait_until 10 ! find_windows --onlyvisible --name "^Form1" || fail "page 1 stays over the strip"
    sleep 0.5
    # One Alt+Tab: the backdrop does not come over the strip, which still opens the pages.
    xdotool key alt+Tab
    sleep 1
    xdotool mousemove 20 309 click 1
    wait_until 10 window_titled Form1 || fail "after Alt+Tab the first button does not show page 1"
    sleep 0.5
    screenshot "$e2e_work/page1.png"
    # Page 1's text: the panel at (291, 461) on the page, 401 x 94; nothing lit beside it on its rows.
    beside=$(($(count_pixels "$e2e_work/page1.png" 290x94+41+461 "$lit") + $(count_pixels "$e2e_work/page1.png" 290x94+734+461 "$lit")))
    [ "$beside" -eq 0 ] || fail "$beside lit pixels beside page 1's text: ghost copies"
    convert "$e2e_work/page1.png" -crop 401x94+332+461 +repage -threshold 10% "$e2e_work/text.png"
    if [ "$depth" = 24 ]; then
        cp "$e2e_work/text.png" "$shared/text24.png"
    elif [ -f "$shared/text24.png" ]; then
        differ=$(compare -metric AE "$e2e_work/text.png" "$shared/text24.png" null: 2>&1)
        [ "${differ%% *}" -eq 0 ] || fail "page 1's text differs from the 24-bit display in $differ pixels"
    fi
    # The backdrop stays off the task bar and beneath; the strip is the one listed window.
    backdrop=$(find_windows --pid "$piece_pid" --name '^ Vantrisse$' | head -n 1)
    xprop -id "$backdrop" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR || fail "the backdrop is listed in the task bar"
    xprop -id "$backdrop" _NET_WM_STATE | grep -q _NET_WM_STATE_BELOW || fail "the backdrop is not kept below"
    xdotool key alt+Tab
    sleep 1
    xdotool key Escape
    expect_exit 0
    ;;
colour | dpi)
    start_piece "$piece"
    wait_until 5 prints "491 384" mouse_position || fail "the cursor is at $(mouse_position)"
    sleep 1
    screenshot "$e2e_work/shot.png"
    if [ "$kind" = colour ]; then expect_one_red_row "$e2e_work/shot.png" 137 between
    else expect_one_red_row "$e2e_work/shot.png" 191 above; fi
    grep -q "(non satisfait)" "$e2e_work/piece.err" || fail "nothing unmet is written on standard error"
    window=$(find_windows --onlyvisible --pid "$piece_pid" | head -n 1)
    # The close box, as the window manager presses it: no key that could reach another window.
    for _ in 1 2 3; do
        wmctrl -i -c "$window"
        wait_until 5 ! piece_running && break
    done
    expect_exit 0
    ;;
colour-plain)
    start_piece "$piece"
    grep -qx "hyperpages : en 65536 couleurs minimum (non satisfait)" "$e2e_work/piece.err" \
        || fail "the colour requirement is not written on standard error as unmet"
    [ "$(grep -c "(non satisfait)" "$e2e_work/piece.err")" -eq 1 ] || fail "more than one requirement is written as unmet"
    grep -qx "hyperpages : Ce programme nécessite une configuration d'affichage" "$e2e_work/piece.err" \
        || fail "the first line is not on standard error"
    window=$(find_windows --onlyvisible --pid "$piece_pid" | head -n 1)
    xprop -id "$window" _NET_WM_NAME | grep -q '= " Vantrisse"$' || fail "the message is titled $(xprop -id "$window" _NET_WM_NAME)"
    sleep 1
    screenshot "$e2e_work/shot.png"
    expect_one_red_row "$e2e_work/shot.png" 400 between
    # The close box, as the window manager presses it: no key that could reach another window.
    for _ in 1 2 3; do
        wmctrl -i -c "$window"
        wait_until 5 ! piece_running && break
    done
    expect_exit 0
    ;;
letterfield-plain)
    start_piece "$piece"
    wait_until 15 window_titled Avertissement || fail "no warning titled Avertissement"
    grep -q "65536 couleurs minimum (16 bits)" "$e2e_work/piece.err" || fail "the warning is not on standard error"
    sleep 1
    screenshot "$e2e_work/shot.png"
    [ "$(count_pixels "$e2e_work/shot.png" 800x600+0+0 "$lit")" -gt 1000 ] || fail "the warning is not drawn"
    box=$(window_titled Avertissement)
    xdotool windowactivate --sync "$box" key Return 2>/dev/null
    expect_exit 0 10
    ;;
esac
echo "row $kind: ok"
