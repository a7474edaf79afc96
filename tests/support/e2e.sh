# shellcheck shell=bash
# Shell functions for end-to-end tests that drive a piece on the X display of tests/xsession the
# way a person would: start it, look at the screen, move and click the mouse, press keys, listen.
# Every test script sources this file, and only this one; it brings in the sound helpers (sound.sh)
# beside it.
set -u

e2e_work=$(mktemp -d "${TMPDIR:-/tmp}/e2e.XXXXXX")
piece_pid=
trap 'e2e_cleanup' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/sound.sh"

e2e_cleanup() {
    [ -n "$piece_pid" ] && kill "$piece_pid" 2>/dev/null
    stop_recording
    rm -rf "$e2e_work"
}

fail() {
    echo "FAIL: $*" >&2
    if [ -s "$e2e_work/piece.err" ]; then
        echo "--- the piece's standard error:" >&2
        cat "$e2e_work/piece.err" >&2
    fi
    exit 1
}

# How often wait_until looks again; a bench that times a wait looks more often.
poll_seconds=0.1

# Tries a command, quietly, until it succeeds (after "!": until it fails) or the seconds run out.
wait_until() { # wait_until <seconds> [!] <command...>
    local deadline=$(($(microseconds_now) + $1 * 1000000)) wanted=0 status
    shift
    if [ "$1" = '!' ]; then
        wanted=1
        shift
    fi
    while :; do
        "$@" >/dev/null 2>&1
        status=$?
        [ $((status != 0)) -eq "$wanted" ] && return 0
        [ "$(microseconds_now)" -lt "$deadline" ] || return 1
        sleep "$poll_seconds"
    done
}

# The time in microseconds: whole seconds would cut a short wait by up to one.
microseconds_now() { echo "${EPOCHREALTIME//[!0-9]/}"; }

# True when a command prints exactly the text.
prints() { # prints <text> <command...>
    local text=$1
    shift
    [ "$("$@")" = "$text" ]
}

# Waits until a command prints something, and prints it.
wait_for_output() { # wait_for_output <seconds> <command...>
    local seconds=$1
    shift
    wait_until "$seconds" keep_output "$@" && printf '%s\n' "$kept_output"
}

# Runs a command and keeps what it printed in kept_output; true when it printed something.
keep_output() { # keep_output <command...>
    kept_output=$("$@") && [ -n "$kept_output" ]
}

# Processes

# Starts the piece and waits until one of its windows is on the screen.
start_piece() { # start_piece <executable> [args...]
    "$@" 2>"$e2e_work/piece.err" &
    piece_pid=$!
    wait_until 30 has_window "$piece_pid" || fail "no window of $(basename "$1") appeared"
}

piece_running() { kill -0 "$piece_pid" 2>/dev/null; }

# Waits for the piece to end and checks its exit status.
expect_exit() { # expect_exit <status> [seconds]
    local waited
    wait_until "${2:-10}" ! piece_running || fail "the piece did not end"
    wait "$piece_pid"
    waited=$?
    piece_pid=
    [ "$waited" -eq "$1" ] || fail "exit status $waited, expected $1"
}

# Ends the piece, if one runs, with a signal and waits until it has gone.
stop_piece() { # stop_piece <signal>
    [ -n "$piece_pid" ] || return 0
    kill -"$1" "$piece_pid" 2>/dev/null
    wait_until 20 ! piece_running || fail "the piece outlived SIG$1"
    wait "$piece_pid" 2>/dev/null
    piece_pid=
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
expect_gone() { # expect_gone <seconds> <what> <pid...>
    local deadline=$(($(microseconds_now) + $1 * 1000000)) what=$2 pid
    shift 2
    for pid in "$@"; do
        until process_ended "$pid"; do
            [ "$(microseconds_now)" -lt "$deadline" ] || fail "$what: $(ps -o args= -p "$pid") ($pid) is still running"
            sleep "$poll_seconds"
        done
    done
}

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

# The value of a variable in a process's environment.
environment_of() { # environment_of <pid> <variable>
    tr '\0' '\n' 2>/dev/null <"/proc/$1/environ" | sed -n "s/^$2=//p"
}

# The "Kallo 1.exe" processes on a display, one a line: other tests run theirs on displays of
# their own.
our_siblings() { # our_siblings <display>
    local pid
    for pid in $(pgrep -x 'Kallo 1.exe'); do
        if [ "$(environment_of "$pid" DISPLAY)" = "$1" ]; then echo "$pid"; fi
    done
}

# Windows

# find_windows, asked again when a window vanishes while it looks: xdotool then stops on the X
# error and finds nothing, although the windows looked for are there. Fails when nothing matches.
find_windows() { # find_windows <xdotool search arguments...>
    local tries=20 found
    while ! found=$(xdotool search "$@" 2>"$e2e_work/search.err"); do
        grep -q "X Error" "$e2e_work/search.err" && [ $((tries -= 1)) -gt 0 ] || return 1
    done
    printf '%s\n' "$found"
}

# True when a process shows a window on a display (this one unless told).
has_window() { # has_window <pid> [display]
    DISPLAY=${2:-$DISPLAY} find_windows --onlyvisible --pid "$1" >/dev/null
}

# The first visible window titled exactly so; fails when there is none.
window_titled() { # window_titled <title>
    local window
    window=$(find_windows --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
    [ -n "$window" ] && echo "$window"
}

# The class half of a window's WM_CLASS, which docks match to desktop entries.
class_of() { # class_of <window>
    xprop -id "$1" WM_CLASS 2>/dev/null | sed -n 's/.*", "\(.*\)"$/\1/p'
}

# A window's icon of one size, from its _NET_WM_ICON pictures, one pixel a line: "r,g,b" where it
# is opaque, "-" elsewhere (see-through edges may round differently on the way); nothing when it
# has no icon of that size.
window_icon_pixels() { # window_icon_pixels <window> <size>
    # Beyond xprop's usual length: all sizes of an icon up to 256x256 take some 360 kB.
    xprop -len 2000000 -id "$1" -f _NET_WM_ICON 32c ' = $0+\n' _NET_WM_ICON 2>/dev/null | sed -n 's/^[^=]*= //p' | tr ',' '\n' | awk -v size="$2" '
        { value[NR] = $1 + 0 }
        END {
            # The pictures one after the other, each its width, its height, then its ARGB pixels.
            for (i = 1; i + 1 <= NR; i += 2 + value[i] * value[i + 1]) {
                if (value[i] != size || value[i + 1] != size) continue
                for (j = i + 2; j < i + 2 + size * size; j++) {
                    v = value[j]
                    if (int(v / 16777216) == 255) printf "%d,%d,%d\n", int(v / 65536) % 256, int(v / 256) % 256, v % 256
                    else print "-"
                }
                exit
            }
        }'
}

# A picture file's pixels as window_icon_pixels writes a window's.
picture_pixels() { # picture_pixels <file.png>
    convert "$1" -depth 8 -alpha on txt:- | sed -n 's/^[0-9]*,[0-9]*: *(\([0-9]*\),\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1,\2,\3 \4/p' \
        | awk '{ print $2 == 255 ? $1 : "-" }'
}

# True when a window's icon is the picture, at the picture's size.
window_icon_is() { # window_icon_is <window> <file.png>
    local size
    size=$(identify -format %w "$2")
    [ -n "$(window_icon_pixels "$1" "$size")" ] && diff -q <(window_icon_pixels "$1" "$size") <(picture_pixels "$2") >/dev/null
}

# True while a window is on the screen.
window_shown() { # window_shown <window>
    xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'
}

# The geometry of a window as xdotool reads it, "x y width height".
window_geometry() { # window_geometry <window id>
    xdotool getwindowgeometry --shell "$1" | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print x, y, w, h}'
}

# True when a window stands at x (and at y, when given).
window_at() { # window_at <window> <x> [y]
    local x y
    read -r x y _ < <(window_geometry "$1")
    [ "$x" = "$2" ] && [ "$y" = "${3:-$y}" ]
}

# Where a window's inside starts on the screen and its size, as "x y width height" (xwininfo reads
# the absolute place, past the window manager's frame).
window_area() { # window_area <window>
    xwininfo -id "$1" | awk -F: '
        /Absolute upper-left X/ { x = $2 } /Absolute upper-left Y/ { y = $2 }
        /Width/ { w = $2 } /Height/ { h = $2 } END { print x + 0, y + 0, w + 0, h + 0 }'
}

# The text of a message box with the given title, as the box copies it (Ctrl+C); the box stays.
dialog_text() { # dialog_text <title>
    local box
    box=$(window_titled "$1") || return 1
    xdotool windowactivate --sync "$box" 2>/dev/null
    xdotool key ctrl+c
    xclip -o -selection clipboard 2>/dev/null
}

# Waits for a message box with the given title, the only one so titled, until it reads the text,
# and dismisses it with Return; another box may follow at once under the same title.
expect_box() { # expect_box <title> <text> [seconds]
    local box count
    box=$(wait_for_output "${3:-20}" window_titled "$1") || fail "no box titled \"$1\" (expected \"$2\")"
    count=$(find_windows --onlyvisible --name "^$1\$" | wc -l)
    [ "$count" -eq 1 ] || fail "$count boxes titled \"$1\" at once"
    wait_until 5 prints "$2" dialog_text "$1" \
        || fail "the box \"$1\" reads \"$(dialog_text "$1" | od -c | head -5)\", expected \"$2\""
    xdotool key Return
    wait_until 10 ! window_shown "$box" || fail "the box \"$1\" stayed open"
}

# A box that took the keyboard with a key held since before it showed stays through the key's
# repeats (one sent here, in case the server repeats no keys) and through its release.
expect_box_outlasts_held_key() { # expect_box_outlasts_held_key <box window> <key>
    xdotool windowactivate "$1" 2>/dev/null
    wait_until 10 prints "$(printf '0x%x' "$1")" focused_window \
        || fail "the box went, or never had the keyboard, with the $2 held since the start"
    xdotool keydown "$2"
    wait_until 3 ! window_shown "$1" && fail "the box went with a repeat of the $2 held since the start"
    xdotool keyup "$2"
    wait_until 3 ! window_shown "$1" && fail "the box went as the $2 held since the start was let go"
}

# A start-up box sits in the middle of the screen as it is now, asks the window manager for
# neither a minimise nor a maximise button or function (Motif hints: functions 8 and 16,
# decorations 32 and 64) and cannot be maximised.
expect_box_centred() { # expect_box_centred <window id>
    local box_x box_y box_w box_h width height dx dy actions hints flags functions decorations
    read -r box_x box_y box_w box_h < <(window_area "$1")
    IFS=x read -r width height < <(screen_size)
    dx=$((2 * box_x + box_w - width)) dy=$((2 * box_y + box_h - height))
    { [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ]; } \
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
    { [ $((flags & 3)) -eq 3 ] && [ $((functions & (1 | 8 | 16))) -eq 0 ] && [ $((decorations & (1 | 32 | 64))) -eq 0 ]; } \
        || fail "the box asks for minimise or maximise: _MOTIF_WM_HINTS = $hints"
}

# The screen and its modes

# The size of a display's screen (this one unless told), as "WxH"; nothing once it has gone.
screen_size() { # screen_size [display]
    DISPLAY=${1:-$DISPLAY} xdpyinfo 2>/dev/null | awk '/dimensions:/ { print $2 }'
}

screen_is() { # screen_is <WxH> [display]
    [ "$(screen_size "${2:-}")" = "$1" ]
}

# The screen's physical size as the X server gives it, "WxH" in millimetres.
screen_mm() { xdpyinfo | awk '/dimensions:/ { gsub(/[()]/, "", $4); print $4 }'; }

# Ends the piece with a signal and checks that it took its normal way out: status 0, the desktop
# back at its size and physical size, its guardians gone.
expect_term_restores() { # expect_term_restores <signal> <size> <mm> <guardian pids...>
    local signal=$1 size=$2 mm=$3
    shift 3
    kill -"$signal" "$piece_pid"
    expect_exit 0 10
    wait_until 2 screen_is "$size" || fail "after SIG$signal the desktop is $(screen_size)"
    [ "$(screen_mm)" = "$mm" ] || fail "after SIG$signal the screen measures $(screen_mm) mm, not $mm"
    expect_gone 2 "the guardian after SIG$signal" "$@"
}

# Pictures of the screen

# A picture of the whole screen; import can hang on a window that vanishes meanwhile.
screenshot() { # screenshot <file.png>
    timeout 20 import -window root "$1" || fail "screenshot failed"
}

# The colour of one pixel of a picture file, as "r,g,b".
pixel() { # pixel <file> <x> <y>
    convert "$1" -format "%[fx:int(255*p{$2,$3}.r+.5)],%[fx:int(255*p{$2,$3}.g+.5)],%[fx:int(255*p{$2,$3}.b+.5)]" info:
}

expect_pixel() { # expect_pixel <file> <x> <y> <r,g,b>
    local seen
    seen=$(pixel "$1" "$2" "$3")
    [ "$seen" = "$4" ] || fail "pixel ($2, $3) is $seen, expected $4"
}

# How many pixels of a region of a picture match a colour "r,g,b", or an awk condition on r, g
# and b (0 to 255). With "box", also where they lie in the picture: "count left top right bottom"
# (a slower reading, pixel by pixel).
count_pixels() { # count_pixels <file> <WxH+X+Y> <r,g,b | condition> [box]
    local condition=$3 r g b left top listing=(-format %c histogram:info:-)
    case "$3" in
    *[!0-9,]*) ;;
    *)
        IFS=, read -r r g b <<<"$3"
        condition="r == $r && g == $g && b == $b"
        ;;
    esac
    IFS=+ read -r _ left top <<<"$2"
    # The histogram counts the pixels of each colour; the box needs them one by one.
    [ "${4:-}" = box ] && listing=(txt:-)
    convert "$1" -crop "$2" +repage -depth 8 "${listing[@]}" | awk -v box="${4:-}" -v left="$left" -v top="$top" '
        /^#/ { next }
        # Each line names its colour as "(r,g,b)", or "(v)" for a grey picture.
        { match($0, /\([^)]*\)/); n = split(substr($0, RSTART + 1, RLENGTH - 2), c, ",")
          r = c[1]; g = n > 1 ? c[2] : r; b = n > 2 ? c[3] : r }
        !('"$condition"') { next }
        box == "" { count += $1; next }
        { split($1, at, /[,:]/); x = at[1] + left; y = at[2] + top
          if (!count || x < l) l = x; if (!count || x > rr) rr = x
          if (!count || y < t) t = y; if (!count || y > bb) bb = y; count++ }
        END { if (box == "") print count + 0; else print count + 0, l + 0, t + 0, rr + 0, bb + 0 }'
}

# How far a region of a screenshot is from a picture, as a root mean square difference in 0..1.
# The picture is scaled to the region's size by sampling, as a stretched picture control does.
difference() { # difference <screenshot> <WxH+X+Y> <picture>
    local size=${2%%+*}
    convert "$1" -crop "$2" +repage "$e2e_work/region.png"
    convert "$3" -sample "${size}!" "$e2e_work/reference.png"
    compare -metric RMSE "$e2e_work/region.png" "$e2e_work/reference.png" null: 2>&1 \
        | sed -E 's/.*\(([0-9.e-]+)\).*/\1/'
}

# True when a region of a screenshot shows the picture (small differences from scaling allowed).
shows_picture() { # shows_picture <screenshot> <WxH+X+Y> <picture> [largest difference]
    local rmse
    rmse=$(difference "$1" "$2" "$3")
    awk -v d="$rmse" -v limit="${4:-0.08}" 'BEGIN { exit !(d <= limit) }'
}

# A digest of what a region of the screen shows now.
region_digest() { # region_digest <WxH+X+Y>
    timeout 20 import -window root -crop "$1" +repage -depth 8 "rgb:$e2e_work/region.rgb" \
        && md5sum <"$e2e_work/region.rgb"
}

# True when a region of the screen shows something other than what a digest was taken of.
region_changed() { # region_changed <WxH+X+Y> <digest>
    local now
    now=$(region_digest "$1") && [ "$now" != "$2" ]
}

# Waits until a region of the screen shows something other than it does now.
wait_for_change() { # wait_for_change <seconds> <WxH+X+Y>
    local before
    before=$(region_digest "$2") || fail "no picture of the screen"
    wait_until "$1" region_changed "$2" "$before"
}

# The colour of one pixel of the screen now, as "r,g,b".
screen_pixel() { # screen_pixel <x> <y>
    "$XPIXEL" "$1" "$2"
}

# Waits until every listed pixel of the screen has its colour; polls fast enough to catch a state
# that lasts only a moment. A wait of 0 looks once. With --stop, the process is stopped (SIGSTOP)
# the moment the colours are seen: a look at the whole screen then sees that moment.
wait_for_pixels() { # wait_for_pixels <seconds> [--stop <pid>] <x> <y> <r,g,b> [<x> <y> <r,g,b> ...]
    "$XPIXEL" --wait "$@"
}

# The contained runner: it runs a piece inside a nested X server shown as a window on the test
# desktop.

# The piece the runner started (its direct child named after it).
piece_of() { # piece_of <runner pid> <piece>
    pgrep -P "$1" -x "$2" | head -n 1
}

# Starts the runner on a piece and waits until the piece runs inside a nested display with a
# window of its own there; sets runner_pid (also piece_pid), nested_pid and nested.
start_contained() { # start_contained <contained> <piece> [runner options...]
    local runner=$1 piece=$2
    shift 2
    "$runner" "$@" "$piece" 2>"$e2e_work/piece.err" &
    runner_pid=$!
    piece_pid=$runner_pid
    wait_for_contained_piece "$runner_pid" "$piece"
}

# Waits until a runner has started the piece in a nested display, and the piece shows a window
# there; sets nested_pid (the piece) and nested (its display).
wait_for_contained_piece() { # wait_for_contained_piece <runner pid> <piece>
    nested_pid=$(wait_for_output 60 piece_of "$1" "$2") || fail "the runner did not start $2"
    nested=$(wait_for_output 10 environment_of "$nested_pid" DISPLAY) || fail "$2 has no DISPLAY"
    [ "$nested" != "$DISPLAY" ] || fail "$2 runs on the test desktop itself"
    wait_until 30 has_window "$nested_pid" "$nested" || fail "no window of $2 appeared in the nested display $nested"
}

# Ends the contained piece (nested_pid) as a fault of its own would.
crash() {
    kill -SEGV "$nested_pid"
}

# Kills the nested server (server_pid) under the piece, whose X connection then breaks.
kill_server() {
    kill -KILL "${server_pid:?the nested server is not known}"
}

# The nested server's own window, which the runner's window takes in: the deepest of its tree
# (xwininfo lists only the window's descendants indented); nothing before it is taken in.
nested_screen() { # nested_screen <runner's window>
    xwininfo -tree -id "$1" | awk '/^ *0x/ { depth = match($0, /[^ ]/); if (depth > deepest) { deepest = depth; id = $1 } } END { print id }'
}

# Waits until the runner's window has taken the nested server's window in, and prints it.
wait_for_nested_screen() { # wait_for_nested_screen <runner's window>
    wait_for_output 10 nested_screen "$1" || fail "the runner's window holds no nested screen"
}

# The window that has the keyboard, as xwininfo writes window ids.
focused_window() {
    printf '0x%x\n' "$(xdotool getwindowfocus -f)"
}

# Activates the runner's window, as a click on its frame would, and waits until it has the
# keyboard, once it holds the nested screen: keys typed next go on to the piece.
give_keyboard_to_nested() { # give_keyboard_to_nested <runner's window>
    wait_for_nested_screen "$1" >/dev/null || exit 1
    xdotool windowactivate --sync "$1"
    wait_until 10 prints "$(printf '0x%x' "$1")" focused_window || fail "the runner's window does not have the keyboard"
}

# Moves the pointer straight to a place and clicks at once, with no motion between: as a tablet,
# a touch screen or a remote desktop clicks.
click_on_arrival() { # click_on_arrival <x> <y>
    xdotool mousemove "$1" "$2" click 1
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

# The first line a VNC server writes to a viewer on its Unix socket, without the line's end.
rfb_greeting() { # rfb_greeting <socket>
    python3 -c 'import socket, sys
viewer = socket.socket(socket.AF_UNIX)
viewer.connect(sys.argv[1])
print(viewer.makefile("rb").read(12).decode("latin-1").rstrip())' "$1"
}

# The mouse

mouse_position() { # prints "x y"
    xdotool getmouselocation --shell | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} END{print x, y}'
}

# Clicks at a place while the piece is stopped, so that a piece that drives the cursor itself
# cannot move it between the move and the click; the piece reads the click when it goes on.
click_while_stopped() { # click_while_stopped <x> <y>
    kill -STOP "$piece_pid"
    xdotool mousemove "$1" "$2" click 1
    kill -CONT "$piece_pid"
}

# True when a point is within a pixel of the circle.
point_on_circle() { # point_on_circle <x> <y> <cx> <cy> <radius>
    awk -v x="$1" -v y="$2" -v cx="$3" -v cy="$4" -v r="$5" \
        'BEGIN { d = sqrt((x - cx) ^ 2 + (y - cy) ^ 2) - r; exit !(d <= 1 && d >= -1) }'
}

cursor_on_circle() { # cursor_on_circle <cx> <cy> <radius>
    local x y
    read -r x y < <(mouse_position)
    point_on_circle "$x" "$y" "$@"
}

# Once the piece has put the cursor on the circle (a busy machine may show the window before the
# first move), looks at it a number of times, and on until it has taken the given number of
# different places (a loaded machine moves it more slowly; 30 s at most), and fails unless every
# look finds it within a pixel of the circle.
expect_cursor_on_circle() { # expect_cursor_on_circle <cx> <cy> <radius> <looks> <seconds between> <places>
    local cx=$1 cy=$2 radius=$3 looks=$4 pause=$5 places=$6 positions=() x y distinct=0
    wait_until 10 cursor_on_circle "$cx" "$cy" "$radius" || fail "the cursor at ($(mouse_position)) never reached the circle of radius $radius about ($cx, $cy)"
    local deadline=$((SECONDS + 30))
    while [ "${#positions[@]}" -lt "$looks" ] || { [ "$distinct" -lt "$places" ] && [ "$SECONDS" -lt "$deadline" ]; }; do
        read -r x y < <(mouse_position)
        point_on_circle "$x" "$y" "$cx" "$cy" "$radius" \
            || fail "the cursor at ($x, $y) is off the circle of radius $radius about ($cx, $cy)"
        positions+=("$x $y")
        distinct=$(printf '%s\n' "${positions[@]}" | sort -u | wc -l)
        sleep "$pause"
    done
    [ "$distinct" -ge "$places" ] || fail "the cursor took only $distinct places in ${#positions[@]} looks"
}
