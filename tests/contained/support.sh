# Shell functions for end-to-end tests of the contained runner: it runs a piece inside a nested X
# server shown as a window on the test desktop. Source it after support/e2e.sh.

# The process ids of every descendant of a process, one a line.
descendants_of() { # descendants_of <pid>
    ps -e -o pid=,ppid= | awk -v root="$1" '
        { parent[$1] = $2 }
        END {
            found[root] = 1
            do {
                more = 0
                for (p in parent) if (!(p in found) && (parent[p] in found)) { found[p] = 1; more = 1 }
            } while (more)
            for (p in found) if (p != root) print p
        }'
}

# The piece the runner started (its direct child named after it).
piece_of() { # piece_of <runner pid> <piece>
    pgrep -P "$1" -x "$2" | head -n 1
}

# The nested display the piece was given, read from its environment.
nested_display_of() { # nested_display_of <piece pid>
    tr '\0' '\n' <"/proc/$1/environ" 2>/dev/null | sed -n 's/^DISPLAY=//p'
}

# Starts the runner on a piece and waits until the piece runs inside a nested display with a
# window of its own there; sets runner_pid, nested_pid (the piece) and nested (its display).
start_contained() { # start_contained <contained> <piece> [runner options...]
    local runner=$1 piece=$2
    shift 2
    "$runner" "$@" "$piece" 2>"$e2e_work/piece.err" &
    piece_pid=$!
    runner_pid=$piece_pid
    wait_until 30 eval 'nested_pid=$(piece_of "$runner_pid" "$piece"); [ -n "$nested_pid" ]' \
        || fail "the runner did not start $piece"
    wait_until 10 eval 'nested=$(nested_display_of "$nested_pid"); [ -n "$nested" ]' \
        || fail "$piece has no DISPLAY"
    [ "$nested" != "$DISPLAY" ] || fail "$piece runs on the test desktop itself"
    wait_until 30 eval 'DISPLAY=$nested find_windows --onlyvisible --pid "$nested_pid" >/dev/null 2>&1' \
        || fail "no window of $piece appeared in the nested display $nested"
}

# The runner's window on the test desktop, found by its title (the piece's name).
nested_window() { # nested_window <piece>
    find_windows --onlyvisible --name "^$1\$" | head -n 1
}

# The nested server's own window, which the runner's window takes in: the deepest of its tree
# (xwininfo lists only the window's descendants indented); nothing before it is taken in.
nested_screen() { # nested_screen <runner's window>
    xwininfo -tree -id "$1" | awk '/^ *0x/ { depth = match($0, /[^ ]/); if (depth > deepest) { deepest = depth; id = $1 } } END { print id }'
}

# Waits until the runner's window has taken the nested server's window in, and prints it.
wait_for_nested_screen() { # wait_for_nested_screen <runner's window>
    local runner_window=$1 screen=
    wait_until 10 eval 'screen=$(nested_screen "$runner_window"); [ -n "$screen" ]' \
        || fail "the runner's window holds no nested screen"
    echo "$screen"
}

# Activates the runner's window, as a click on it would, and waits until the keyboard has gone on
# to the nested screen: keys typed next reach the piece.
give_keyboard_to_nested() { # give_keyboard_to_nested <runner's window>
    local runner_window=$1 screen
    screen=$(wait_for_nested_screen "$runner_window") || exit 1
    xdotool windowactivate --sync "$runner_window"
    wait_until 10 eval '[ "$(printf "0x%x" "$(xdotool getwindowfocus -f)")" = "$screen" ]' \
        || fail "the nested screen does not have the keyboard"
}

# Where a window's inside starts on the screen and its size, as "x y width height" (xwininfo reads
# the absolute place, past the window manager's frame).
window_area() { # window_area <window>
    xwininfo -id "$1" | awk -F: '
        /Absolute upper-left X/ { x = $2 } /Absolute upper-left Y/ { y = $2 }
        /Width/ { w = $2 } /Height/ { h = $2 } END { print x + 0, y + 0, w + 0, h + 0 }'
}

# Width and height of an X display's screen, as "WxH".
display_size() { # display_size <display>
    DISPLAY=$1 xrandr 2>/dev/null | sed -n 's/.*current \([0-9]*\) x \([0-9]*\),.*/\1x\2/p'
}

# Fails unless every listed process has ended within the seconds given.
expect_gone() { # expect_gone <seconds> <what> <pid...>
    local seconds=$1 what=$2 pid
    shift 2
    for pid in "$@"; do
        wait_until "$seconds" eval "! kill -0 $pid 2>/dev/null" \
            || fail "$what: $(ps -o args= -p "$pid") ($pid) is still running"
    done
}

# Whether a process has ended: it is gone, or it has exited and only its exit status is left for
# its parent to collect (PID 1's, once orphaned: it may take seconds over it, which is not ours).
process_ended() { # process_ended <pid>
    local stat
    { read -r stat <"/proc/$1/stat"; } 2>/dev/null || return 0
    # The state follows the name in parentheses, which may hold spaces.
    stat=${stat##*) }
    [ "${stat%% *}" = Z ]
}

# Fails unless every listed process has ended within the seconds given, counted from the call.
expect_ended() { # expect_ended <seconds> <what> <pid...>
    local what=$2 pid deadline
    deadline=$((${EPOCHREALTIME//[!0-9]/} + $1 * 1000000))
    shift 2
    for pid in "$@"; do
        until process_ended "$pid"; do
            [ "${EPOCHREALTIME//[!0-9]/}" -lt "$deadline" ] \
                || fail "$what: $(ps -o args= -p "$pid") ($pid) is still running"
            sleep 0.05
        done
    done
}

# Where two pictures of the same size differ, as "count left top right bottom" of the pixels that
# differ; "0" when none does.
changed_box() { # changed_box <picture> <picture>
    local count box
    count=$(compare -metric AE -fuzz 2% "$1" "$2" null: 2>&1)
    [ "${count%%.*}" -gt 0 ] 2>/dev/null || { echo 0; return; }
    compare -fuzz 2% "$1" "$2" -compose src -highlight-color white -lowlight-color black "$e2e_work/changed.png" 2>/dev/null
    box=$(convert "$e2e_work/changed.png" -format %@ info:)
    echo "$count $box" | awk '{ split($2, b, /[x+]/); print $1, b[3], b[4], b[3] + b[1] - 1, b[4] + b[2] - 1 }'
}

# Fails unless the cursor the nested server draws itself (-sw-cursor) moves in pictures of its
# window on a display: successive pictures differ only near the circle the cursor runs on, and
# three of them have differed before the seconds run out (a busy machine draws less often).
expect_drawn_cursor_moving() { # expect_drawn_cursor_moving <display> <window> <cx> <cy> <radius>
    local display=$1 window=$2 cx=$3 cy=$4 radius=$5 look=0 box moved=0 deadline=$((SECONDS + 30))
    DISPLAY=$display timeout 20 import -window "$window" "$e2e_work/look0.png" || fail "no picture of the nested window"
    while [ "$moved" -lt 3 ]; do
        [ "$SECONDS" -lt "$deadline" ] || fail "the drawn cursor moved in only $moved of $look pictures"
        sleep 0.2
        look=$((look + 1))
        DISPLAY=$display timeout 20 import -window "$window" "$e2e_work/look$look.png" || fail "no picture of the nested window"
        box=$(changed_box "$e2e_work/look$((look - 1)).png" "$e2e_work/look$look.png")
        rm -f "$e2e_work/look$((look - 1)).png"
        [ "$box" = 0 ] && continue
        moved=$((moved + 1))
        # A cursor is at most 32 pixels wide; its hot spot is on the circle.
        awk -v box="$box" -v cx="$cx" -v cy="$cy" -v r="$radius" 'BEGIN {
            split(box, b, " ")
            exit !(b[2] >= cx - r - 40 && b[4] <= cx + r + 40 && b[3] >= cy - r - 40 && b[5] <= cy + r + 40)
        }' || fail "pictures of the nested window changed away from the cursor's circle: $box"
    done
}

# Fails if the nested server left its display taken: its lock file (which holds the server's
# process id) still names it. Another server may have taken the number since.
expect_display_released() { # expect_display_released <display> <server pid>
    local lock=/tmp/.X${1#:}-lock
    [ -e "$lock" ] && [ "$(tr -d ' ' <"$lock")" = "$2" ] && fail "the nested server's lock $lock is left behind"
    return 0
}
