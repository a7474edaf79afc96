#!/usr/bin/env bash
# hyperpages on one display per row, each on its own tests/xsession: where it passes, page 1's
# text is intact (at 16 bits exactly as at 24 bits, with no ghost pixels beside it) and an Alt+Tab
# leaves the strip working; where it fails, only the unmet requirement is red, and at 8 bits, where
# the toolkit cannot paint, the lines are on standard error and in a plain window that closes the
# program. letterfield's warning at 8 bits is shown the same way.
# e2e_displays.sh <hyperpages> <letterfield>
# (inside a session: e2e_displays.sh --row <kind> <work folder> <executable>)
set -u
here=$(cd "$(dirname "$0")" && pwd)

if [ "${1:-}" != --row ]; then
    hyperpages=$1 letterfield=$2
    shared=$(mktemp -d "${TMPDIR:-/tmp}/displays.XXXXXX")
    trap 'rm -rf "$shared"' EXIT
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
            || { echo "FAIL: the row ${size}x$depth at $dpi dpi ($kind)" >&2; exit 1; }
    done
    echo "hyperpages displays end to end: ok"
    exit 0
fi

kind=$2 shared=$3 piece=$4
source "$here/../../support/e2e.sh"

# The bounding box and count of the pixels of one colour, red or green, near enough for the
# displays of fewer bits: "count left top right bottom".
colour_box() { # colour_box <file> <red|green>
    convert "$1" -depth 8 txt:- | awk -v want="$2" '
        NR > 1 { split($1, at, /[,:]/); colour = $2; gsub(/[()]/, "", colour); split(colour, c, ",")
            if (want == "red") hit = c[1] > 200 && c[2] < 60 && c[3] < 60
            else hit = c[1] < 60 && c[2] > 100 && c[2] < 160 && c[3] < 60
            if (hit) { n++; x = at[1]; y = at[2]
                if (n == 1 || x < l) l = x; if (n == 1 || x > r) r = x
                if (n == 1 || y < t) t = y; if (n == 1 || y > b) b = y } }
        END { print n + 0, l + 0, t + 0, r + 0, b + 0 }'
}
lit_pixels() { # lit_pixels <file> <WxH+X+Y>: pixels that are not black
    convert "$1" -crop "$2" +repage -depth 8 txt:- | awk 'NR > 1 && $2 != "(0,0,0)" { n++ } END { print n + 0 }'
}

# Only one requirement red: one red label on its row, green ones on the others.
expect_one_red_row() { # expect_one_red_row <file> <widest red label> <above|between>
    local reds rl rt rr rb greens gl gt gr gb
    read -r reds rl rt rr rb < <(colour_box "$1" red)
    read -r greens gl gt gr gb < <(colour_box "$1" green)
    [ "$reds" -ge 50 ] || fail "only $reds red pixels"
    [ "$greens" -ge 100 ] || fail "only $greens green pixels"
    [ $((rb - rt)) -le 22 ] && [ $((rr - rl)) -le "$2" ] \
        || fail "the red text spans ($rl, $rt)-($rr, $rb), more than one label"
    case "$3" in
    above) [ "$gb" -lt "$rt" ] || fail "green text stands beneath the red label" ;;
    between) [ "$gt" -lt "$rt" ] && [ "$gb" -gt "$rb" ] || fail "the red label is not between the green ones" ;;
    esac
}

case "$kind" in
pass)
    depth=$(xdpyinfo | awk '/depth of root window/ { print $5 }')
    start_piece "$piece"
    wait_until 10 eval '! find_windows --onlyvisible --name "^Form1" >/dev/null 2>&1' || fail "page 1 stays over the strip"
    sleep 0.5
    # One Alt+Tab: the backdrop does not come over the strip, which still opens the pages.
    xdotool key alt+Tab
    sleep 1
    xdotool mousemove 20 309 click 1
    wait_until 10 find_windows --onlyvisible --name '^Form1$' >/dev/null || fail "after Alt+Tab the first button does not show page 1"
    sleep 0.5
    screenshot "$e2e_work/page1.png"
    # Page 1's text: the panel at (291, 461) on the page, 401 x 94; nothing lit beside it on its rows.
    beside=$(( $(lit_pixels "$e2e_work/page1.png" 290x94+41+461) + $(lit_pixels "$e2e_work/page1.png" 290x94+734+461) ))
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
    wait_until 5 eval '[ "$(mouse_position)" = "491 384" ]' || fail "the cursor is at $(mouse_position)"
    sleep 1
    screenshot "$e2e_work/shot.png"
    if [ "$kind" = colour ]; then expect_one_red_row "$e2e_work/shot.png" 137 between
    else expect_one_red_row "$e2e_work/shot.png" 191 above; fi
    grep -q "(non satisfait)" "$e2e_work/piece.err" || fail "nothing unmet is written on standard error"
    window=$(find_windows --onlyvisible --pid "$piece_pid" | head -n 1)
    # The close box, as the window manager presses it: no key that could reach another window.
    for attempt in 1 2 3; do
        wmctrl -i -c "$window"
        wait_until 5 eval '! piece_running' && break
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
    for attempt in 1 2 3; do
        wmctrl -i -c "$window"
        wait_until 5 eval '! piece_running' && break
    done
    expect_exit 0
    ;;
letterfield-plain)
    start_piece "$piece"
    wait_until 15 find_windows --onlyvisible --name '^Avertissement$' >/dev/null || fail "no warning titled Avertissement"
    grep -q "65536 couleurs minimum (16 bits)" "$e2e_work/piece.err" || fail "the warning is not on standard error"
    sleep 1
    screenshot "$e2e_work/shot.png"
    [ "$(lit_pixels "$e2e_work/shot.png" 800x600+0+0)" -gt 1000 ] || fail "the warning is not drawn"
    box=$(find_windows --onlyvisible --name '^Avertissement$' | head -n 1)
    xdotool windowactivate --sync "$box" key Return 2>/dev/null
    expect_exit 0 10
    ;;
esac
echo "row $kind: ok"
