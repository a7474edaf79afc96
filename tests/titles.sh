#!/usr/bin/env bash
# Window and box titles of every piece as the X server holds them: each window's _NET_WM_NAME and
# WM_NAME are exactly its caption (no application title glued on), and its class (WM_CLASS) is the
# application's title where the piece has one. Run inside tests/xsession --sound at 1024x768, 96 dpi.
# titles.sh <folder of the pieces' executables>
source "$(dirname "$0")/support/e2e.sh"
source "$(dirname "$0")/support/catalogue.sh"
bin=$1

# One row per window: piece | sound (yes: the private server; no: none reachable) | title | class.
# The class "-" is not checked (pieces without an application title).
rows=(
    "hyperpages|yes| Vantrisse|Vantrisse"
    "hyperpages|yes| |Vantrisse"
    "hyperpages|yes|Form1|Vantrisse"
    "hyperpages|yes|Form3|Vantrisse"
    "roundgrid|yes|roundgrid|Quimbo"
    "roundgrid|yes|Oscillo|Quimbo"
    "roundgrid|yes|SplashForm|Quimbo"
    "roundgrid|no|BASS Error|Quimbo"
    "cursororbit|yes|Form1|Zwirrel"
    "Kallo0|yes|Orvane - Kallo 0|Pelmorn"
    "Kallo0|yes|Form2|Pelmorn"
    "Kallo0|no|BASS Error|Pelmorn"
    "Kallo1|yes|Orvane|-"
    "Kallo1|yes|Form2|-"
    "letterfield|yes|Fenetre|letterfield"
    "letterfield|yes|Test|letterfield"
    "pictureswap|yes|Form1|-"
    "stillpicture|yes|Form1|-"
)
for piece in $(catalogue_pieces); do
    printf '%s\n' "${rows[@]}" | grep -q "^$piece|" || fail "$piece: none of its windows is listed here"
done

# The value of a text property of a window, without quotes; empty when it is not set.
text_property() { # text_property <window> <property>
    xprop -id "$1" "$2" 2>/dev/null | sed -n 's/^[^=]*= "\(.*\)"$/\1/p'
}
# The window of the piece whose _NET_WM_NAME is exactly the title, shown or not.
piece_window_named() { # piece_window_named <title>
    local window
    for window in $(find_windows --pid "$piece_pid" 2>/dev/null); do
        if [ "$(text_property "$window" _NET_WM_NAME)" = "$1" ]; then
            echo "$window"
            return 0
        fi
    done
    return 1
}

server=$PULSE_SERVER
running=
checked=0
for row in "${rows[@]}"; do
    IFS='|' read -r piece sound title class <<<"$row"
    if [ "$running" != "$piece|$sound" ]; then
        stop_piece TERM
        if [ "$sound" = yes ]; then
            export PULSE_SERVER=$server
        else
            # A server named but absent: the sound library neither finds nor starts one.
            export PULSE_SERVER="unix:$e2e_work/no-sound-server"
        fi
        start_piece "$bin/$piece"
        running="$piece|$sound"
        # hyperpages' page 3 comes up through the strip's third button.
        [ "$piece" = hyperpages ] && { sleep 1; xdotool mousemove 20 369 click 1; }
    fi
    wait_until 15 piece_window_named "$title" || {
        seen=$(for w in $(find_windows --pid "$piece_pid"); do printf ' "%s"' "$(text_property "$w" _NET_WM_NAME)"; done)
        fail "$piece: no window titled \"$title\" (the piece's windows are titled$seen)"
    }
    window=$(piece_window_named "$title")
    wm_name=$(text_property "$window" WM_NAME)
    [ "$wm_name" = "$title" ] || fail "$piece: the window \"$title\" has WM_NAME \"$wm_name\""
    if [ "$class" != - ]; then
        seen_class=$(class_of "$window")
        [ "$seen_class" = "$class" ] || fail "$piece: the window \"$title\" has the class \"$seen_class\", expected \"$class\""
    fi
    checked=$((checked + 1))
done
stop_piece TERM
echo "titles of $checked windows: ok"
