# Shell functions shared by letterfield's end-to-end tests.
source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e.sh"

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
