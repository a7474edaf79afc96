# Shell functions for end-to-end tests that drive a piece on the X display of tests/xsession the
# way a person would: start it, look at the screen, move and click the mouse, press keys.
# Source it; each test script is run with the piece's executable as its argument.
set -u

e2e_work=$(mktemp -d "${TMPDIR:-/tmp}/e2e.XXXXXX")
piece_pid=
trap 'e2e_cleanup' EXIT

e2e_cleanup() {
    [ -n "$piece_pid" ] && kill "$piece_pid" 2>/dev/null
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

# find_windows, asked again when a window vanishes while it looks: xdotool then stops on the X
# error and finds nothing, although the windows looked for are there. Fails when nothing matches.
find_windows() { # find_windows <xdotool search arguments...>
    local tries=20 found
    while ! found=$(xdotool search "$@" 2>"$e2e_work/search.err"); do
        grep -q "X Error" "$e2e_work/search.err" && [ $((tries -= 1)) -gt 0 ] || return 1
    done
    printf '%s\n' "$found"
}

# Tries a command every tenth of a second until it succeeds or the seconds run out.
wait_until() { # wait_until <seconds> <command...>
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# Starts the piece and waits until one of its windows is on the screen.
start_piece() { # start_piece <executable> [args...]
    "$@" 2>"$e2e_work/piece.err" &
    piece_pid=$!
    wait_until 30 find_windows --onlyvisible --pid "$piece_pid" >/dev/null 2>&1 \
        || fail "no window of $(basename "$1") appeared"
}

piece_running() { kill -0 "$piece_pid" 2>/dev/null; }

# Waits for the piece to end and checks its exit status.
expect_exit() { # expect_exit <status> [seconds]
    local waited=0
    wait_until "${2:-10}" eval '! piece_running' || fail "the piece did not end"
    wait "$piece_pid"
    waited=$?
    piece_pid=
    [ "$waited" -eq "$1" ] || fail "exit status $waited, expected $1"
}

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

screen_size() { # prints "width height" of the X screen
    xdpyinfo | awk '/dimensions:/ { split($2, s, "x"); print s[1], s[2] }'
}

# Sound, with tests/xsession --sound: records what the private sound server plays, as raw 16-bit
# little-endian stereo at 44100 Hz.
record_pid=
start_recording() { # start_recording <file.raw>
    parec -d pieces.monitor --format=s16le --rate=44100 --channels=2 --latency-msec=20 --raw >"$1" &
    record_pid=$!
    wait_until 10 sh -c 'pactl list short source-outputs | grep -q .' || fail "the recorder did not attach"
    # An idle null sink sleeps and holds new streams back for up to 2 s: wake it up.
    pactl suspend-sink pieces 1
    pactl suspend-sink pieces 0
}

stop_recording() {
    [ -n "$record_pid" ] && kill "$record_pid" 2>/dev/null && wait "$record_pid" 2>/dev/null
    record_pid=
}

# The left channel of a recording from its first sample louder than 1000, for a number of
# seconds, as "<rising zero crossings per second> <peak>"; "0 0" when nothing is loud.
measure_tone() { # measure_tone <file.raw> <seconds>
    sox -t raw -r 44100 -e signed -b 16 -c 2 "$1" -t dat - 2>/dev/null | awk -v seconds="$2" '
        /^;/ { next }
        {
            v = $2 * 32768
            if (!started) { if (v > 1000 || v < -1000) { started = 1; start = n } else { n++; next } }
            if (n - start >= seconds * 44100) exit
            if (v < 0) neg = 1
            else if (neg) { neg = 0; if (crossings == 0) first = n; last = n; crossings++ }
            if (v > peak) peak = v
            if (-v > peak) peak = -v
            n++
        }
        END {
            if (crossings < 2) { print 0, int(peak); exit }
            printf "%.2f %d\n", (crossings - 1) * 44100 / (last - first), peak
        }'
}

# The largest sample magnitude of a whole recording.
peak_of() { # peak_of <file.raw>
    sox -t raw -r 44100 -e signed -b 16 -c 2 "$1" -n stat 2>&1 | awk '/Maximum amplitude/ { max = $3 } /Minimum amplitude/ { min = -$3 } END { m = max > min ? max : min; printf "%d\n", m * 32768 }'
}

# The text of a message box with the given title, as the box copies it (Ctrl+C); the box stays.
dialog_text() { # dialog_text <title>
    local box
    box=$(find_windows --onlyvisible --name "^$1$" | head -n 1)
    [ -n "$box" ] || return 1
    xdotool windowactivate --sync "$box" 2>/dev/null
    xdotool key ctrl+c
    sleep 0.3
    xclip -o -selection clipboard 2>/dev/null
}

# Waits for a message box with the given title, checks its text and dismisses it with Return.
expect_box() { # expect_box <title> <text> [seconds]
    local seen=
    wait_until "${3:-20}" find_windows --onlyvisible --name "^$1\$" >/dev/null 2>&1 || fail "no box titled \"$1\" (expected \"$2\")"
    seen=$(dialog_text "$1")
    [ "$seen" = "$2" ] || fail "the box \"$1\" reads \"$(printf '%s' "$seen" | od -c | head -5)\", expected \"$2\""
    xdotool key Return
    wait_until 10 eval '! find_windows --onlyvisible --name "^$1\$" >/dev/null 2>&1' || fail "the box \"$1\" stayed open"
}

# The geometry of a window as "x y width height".
window_geometry() { # window_geometry <window id>
    xdotool getwindowgeometry --shell "$1" | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print x, y, w, h}'
}

# The colour of one pixel of the screen now, as "r,g,b".
screen_pixel() { # screen_pixel <x> <y>
    "$XPIXEL" "$1" "$2"
}

# Waits until every listed pixel of the screen has its colour; polls fast enough to catch a state
# that lasts only a moment. A wait of 0 looks once.
wait_for_pixels() { # wait_for_pixels <seconds> <x> <y> <r,g,b> [<x> <y> <r,g,b> ...]
    "$XPIXEL" --wait "$@"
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
# first move), looks at it a number of times and fails unless every look finds it within a pixel
# of the circle and it took at least the given number of different places.
expect_cursor_on_circle() { # expect_cursor_on_circle <cx> <cy> <radius> <looks> <seconds between> <places>
    local cx=$1 cy=$2 radius=$3 looks=$4 pause=$5 places=$6 positions=() position x y look distinct
    wait_until 10 cursor_on_circle "$cx" "$cy" "$radius" || fail "the cursor at ($(mouse_position)) never reached the circle of radius $radius about ($cx, $cy)"
    for look in $(seq "$looks"); do
        positions+=("$(mouse_position)")
        sleep "$pause"
    done
    for position in "${positions[@]}"; do
        read -r x y <<<"$position"
        point_on_circle "$x" "$y" "$cx" "$cy" "$radius" \
            || fail "the cursor at ($x, $y) is off the circle of radius $radius about ($cx, $cy)"
    done
    distinct=$(printf '%s\n' "${positions[@]}" | sort -u | wc -l)
    [ "$distinct" -ge "$places" ] || fail "the cursor took only $distinct places in $looks looks"
}
