# Shell functions shared by letterfield's end-to-end tests.
source "$(dirname "${BASH_SOURCE[0]}")/../../support/e2e.sh"

screen_size() { xdpyinfo | awk '/dimensions:/{print $2}'; }
screen_is() { [ "$(screen_size)" = "$1" ]; }

# Waits up to tenths of a second for a command to succeed.
within_tenths() { # within_tenths <tenths> <command...>
    local tries=$1
    shift
    until "$@" >/dev/null 2>&1; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}

# The number of pure white pixels in a region of a picture.
white_pixels() { # white_pixels <file> <WxH+X+Y>
    convert "$1" -crop "$2" +repage -fill black +opaque white -fill white -opaque white \
        -format "%[fx:int(mean*w*h+0.5)]" info:
}

# The children of a process: the guardian that the piece forks.
children_of() { # children_of <pid>
    local status
    for status in /proc/[0-9]*/status; do
        awk -v parent="$1" '/^PPid:/ && $2 == parent { found = 1 } END { exit !found }' "$status" 2>/dev/null \
            && basename "$(dirname "$status")"
    done
}

# The screen's physical size as the X server gives it, "WxH" in millimetres.
screen_mm() { xdpyinfo | awk '/dimensions:/ { gsub(/[()]/, "", $4); print $4 }'; }

# The first visible window titled exactly so.
window_titled() { # window_titled <title>
    local id
    id=$(find_windows --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
    [ -n "$id" ] && echo "$id"
}

# A start-up box sits in the middle of the screen as it is now, asks the window manager for
# neither a minimise nor a maximise button or function (Motif hints: functions 8 and 16,
# decorations 32 and 64) and cannot be maximised.
expect_box_centred() { # expect_box_centred <window id>
    local box_x box_y box_w box_h width height dx dy actions hints
    read -r box_x box_y box_w box_h < <(xwininfo -id "$1" \
        | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}')
    read -r width height < <(screen_size | tr x ' ')
    dx=$((2 * box_x + box_w - width)) dy=$((2 * box_y + box_h - height))
    [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ] \
        || fail "the box is not centred on the ${width}x$height screen ($box_w x $box_h at $box_x,$box_y)"
    actions=$(xprop -id "$1" _NET_WM_ALLOWED_ACTIONS)
    case "$actions" in
    *_NET_WM_ACTION_CLOSE*) ;;
    *) fail "the box cannot be closed: $actions" ;;
    esac
    case "$actions" in
    *MAXIMIZE*) fail "the box can be maximised: $actions" ;;
    esac
    hints=$(xprop -id "$1" _MOTIF_WM_HINTS | sed -n 's/.*= //p' | tr -d ' ')
    IFS=, read -r flags functions decorations _ <<<"$hints"
    [ $((flags & 3)) -eq 3 ] && [ $((functions & (1 | 8 | 16))) -eq 0 ] && [ $((decorations & (1 | 32 | 64))) -eq 0 ] \
        || fail "the box asks for minimise or maximise: _MOTIF_WM_HINTS = $hints"
}

# Ends the piece with a signal and checks that it took its normal way out: status 0, the desktop
# back at its size and physical size, its guardians gone.
expect_term_restores() { # expect_term_restores <signal> <size> <mm> <guardian pids...>
    local signal=$1 size=$2 mm=$3 guardian
    shift 3
    kill -"$signal" "$piece_pid"
    expect_exit 0 10
    within_tenths 20 screen_is "$size" || fail "after SIG$signal the desktop is $(screen_size)"
    [ "$(screen_mm)" = "$mm" ] || fail "after SIG$signal the screen measures $(screen_mm) mm, not $mm"
    for guardian in "$@"; do
        within_tenths 20 eval "! kill -0 $guardian 2>/dev/null" || fail "the guardian outlived SIG$signal"
    done
}
