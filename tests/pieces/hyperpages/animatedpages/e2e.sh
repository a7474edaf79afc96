#!/usr/bin/env bash
# hyperpages' pages 2, 4, 5 and 6 as a person sees them on 1024x768 at 96 dpi, each opened through
# its button on the strip: page 4's masked picture, milestone and blinking underlines; page 5's
# tall picture with highlight-coloured phrases piling up near rows 610 to 680; page 6's five
# pictures with a stroke and two brackets; page 2's pictures on a window that wanders once it has
# been opened.
# The cursor's shape is read by its name in the cursor theme. Pages 4 to 6 are one part, page 2
# (which may wander over the strip) the other.
# e2e.sh <hyperpages> <pictures folder> <cursor name reader> 4-5-6|2
source "$(dirname "$0")/../../../support/e2e.sh"
piece=$1 pictures=$2 cursor_name=$3 part=$4
highlight=198,231,222
silver=192,192,192

# Opens a content page (1 to 6) by its button on the strip (12 x 12, in a column centred on the
# strip), after a click between the buttons that hides any open page; clicks again when the strip
# was not ready yet.
open_page() { # open_page <n>
    for _ in 1 2 3 4; do
        xdotool mousemove 20 324 click 1
        wait_until 3 ! page_shown || fail "a page stays shown after a click on the strip"
        xdotool mousemove 20 $((309 + 30 * ($1 - 1))) click 1
        wait_until 3 page_shown && return 0
    done
    fail "page $1 did not open"
}

# "x y" of the visible page window (983 x 768) of the piece; nothing when none is shown.
page_position() {
    local window x y w h
    for window in $(find_windows --onlyvisible --pid "$piece_pid" 2>/dev/null); do
        read -r x y w h < <(window_geometry "$window")
        if [ "$w" -eq 983 ] && [ "$h" -eq 768 ]; then
            echo "$x $y"
            return 0
        fi
    done
    return 1
}
page_shown() { page_position >/dev/null; }

# Started, with the strip up over the backdrop and page 1 gone.
start_hyperpages() {
    start_piece "$piece"
    wait_until 20 strip_alone || fail "the strip did not come up alone"
}

# The strip is up over the backdrop, with no page shown.
strip_alone() {
    [ "$(find_windows --onlyvisible --pid "$piece_pid" | wc -l)" -ge 2 ] && ! page_shown
}

# A screenshot and the page's position taken while the piece is stopped, so that a moving page
# stands still between the two.
still_shot() { # still_shot <file>: sets page_x, page_y
    local position
    kill -STOP "$piece_pid"
    position=$(page_position)
    screenshot "$1"
    kill -CONT "$piece_pid"
    [ -n "$position" ] || fail "no page is shown"
    read -r page_x page_y <<<"$position"
}

# A picture with its transparent colour (our pictures' magenta ground) shown as the black beneath.
transparent_on_black() { # transparent_on_black <picture> <output>
    convert "$1" -fill black -opaque '#ff00ff' "$2"
}

# True when the part of a picture placed at (x, y) that lies on the screen shows in the screenshot.
shows_part() { # shows_part <screenshot> <x> <y> <picture>
    local w h left top right bottom
    read -r w h < <(identify -format '%w %h' "$4")
    left=$(($2 < 0 ? 0 : $2)) top=$(($3 < 0 ? 0 : $3))
    right=$(($2 + w > 1024 ? 1024 : $2 + w)) bottom=$(($3 + h > 768 ? 768 : $3 + h))
    [ "$right" -gt "$left" ] && [ "$bottom" -gt "$top" ] || return 0
    convert "$4" -crop "$((right - left))x$((bottom - top))+$((left - $2))+$((top - $3))" +repage \
        "$e2e_work/part.png"
    shows_picture "$1" "$((right - left))x$((bottom - top))+$left+$top" "$e2e_work/part.png" 0.02
}

# The cursor over a place of the screen: cross, hand or busy.
cursor_at() { # cursor_at <x> <y>
    xdotool mousemove "$1" "$2"
    sleep 0.3
    case "$("$cursor_name")" in
        cross | crosshair | tcross) echo cross ;;
        pointer | pointing_hand | hand1 | hand2) echo hand ;;
        progress | left_ptr_watch | half-busy) echo busy ;;
        *) echo other ;;
    esac
}
expect_cursor() { # expect_cursor <x> <y> <shape> <what>
    local seen
    seen=$(cursor_at "$1" "$2")
    [ "$seen" = "$3" ] || fail "the cursor over $4 is $seen, expected $3"
}

pages_4_5_6() {
    start_hyperpages

    # Page 4: the panel of the masked picture at 152, 230 on the page, 193, 230 on the screen.
    open_page 4
    sleep 0.5
    still_shot "$e2e_work/page4.png"
    [ "$page_x $page_y" = "41 0" ] || fail "page 4 stands at $page_x, $page_y"
    shows_part "$e2e_work/page4.png" 201 236 "$pictures/Borne.bmp" || fail "page 4 does not show its milestone"
    # The picture itself shows only right of the milestone's panel and above the small black panel.
    convert "$pictures/Esac.bmp" -crop 167x207+226+0 +repage "$e2e_work/esac-open.png"
    shows_part "$e2e_work/page4.png" 405 230 "$e2e_work/esac-open.png" || fail "page 4 does not show the open part of its picture"
    [ "$(count_pixels "$e2e_work/page4.png" 102x48+428+437 0,0,0)" -eq 4896 ] || fail "the small black panel does not mask the picture"
    [ "$(count_pixels "$e2e_work/page4.png" 89x22+572+465 "$silver")" -ge 40 ] || fail "the words of page 4 are not shown"
    # The underlines change every 500 to 1499 ms: the words look different within a few seconds.
    wait_for_change 5 89x22+572+465 || fail "the words' underlines never changed in 5 s"
    # The picture's band 336..352 x 6..183 (screen 515..531 x 236..413) shows the hand.
    expect_cursor 700 600 cross "page 4's empty area"
    expect_cursor 515 236 hand "the top-left corner of page 4's band"
    expect_cursor 531 413 hand "the bottom-right corner of page 4's band"
    expect_cursor 514 300 cross "page 4's picture left of the band"
    expect_cursor 532 300 cross "page 4's picture right of the band"
    expect_cursor 520 414 cross "page 4's picture below the band"
    expect_cursor 300 330 hand "page 4's milestone"
    expect_cursor 600 475 hand "page 4's words"

    # Page 5: the tall picture at 366 on the page, which slides right from start-up; the phrases in the
    # highlight colour to its left, at rows 610 to 680.
    open_page 5
    sleep 1.2
    still_shot "$e2e_work/page5.png"
    { [ "$page_x" -gt 41 ] && [ "$page_x" -le 450 ] && [ "$page_y" -eq 0 ]; } || fail "page 5 stands at $page_x, $page_y"
    shows_part "$e2e_work/page5.png" $((page_x + 366)) 0 "$pictures/Oeuf.bmp" || fail "page 5 does not show its tall picture"
    phrases=$(count_pixels "$e2e_work/page5.png" "193x90+$((page_x + 173))+600" "$highlight")
    [ "$phrases" -ge 100 ] || fail "only $phrases highlight pixels where page 5's phrases go"
    [ "$(count_pixels "$e2e_work/page5.png" "193x590+$((page_x + 173))+0" "$highlight")" -eq 0 ] || fail "page 5 draws phrases above row 590"
    sleep 0.6
    x_before=$page_x
    still_shot "$e2e_work/page5.png"
    [ "$page_x" -gt "$x_before" ] || fail "page 5 did not slide right ($x_before, then $page_x)"
    expect_cursor $((page_x + 366 + 67)) 100 hand "page 5's tall picture"
    expect_cursor 1000 100 cross "page 5's empty area"

    # Page 6: five pictures from 250, 247 on the screen, 117 apart; a stroke under the second and
    # two brackets, above and below the row.
    open_page 6
    sleep 0.5
    still_shot "$e2e_work/page6.png"
    # The row as the panel shows it: five pictures, their transparent ground black, 117 apart.
    transparent_on_black "$pictures/Coquille.bmp" "$e2e_work/coquille.png"
    convert -size 577x89 xc:black \
        "$e2e_work/coquille.png" -geometry +0+0 -composite "$e2e_work/coquille.png" -geometry +117+0 -composite \
        "$e2e_work/coquille.png" -geometry +234+0 -composite "$e2e_work/coquille.png" -geometry +351+0 -composite \
        "$e2e_work/coquille.png" -geometry +468+0 -composite "$e2e_work/row.png"
    shows_part "$e2e_work/page6.png" 250 247 "$e2e_work/row.png" || fail "page 6 does not show its five pictures"
    [ "$(count_pixels "$e2e_work/page6.png" 1x52+420+336 "$highlight")" -eq 52 ] || fail "page 6 has no stroke under its second picture"
    [ "$(count_pixels "$e2e_work/page6.png" 1024x1+0+229 "$highlight")" -ge 118 ] || fail "page 6 has no bracket above its pictures"
    [ "$(count_pixels "$e2e_work/page6.png" 1024x1+0+353 "$highlight")" -ge 118 ] || fail "page 6 has no bracket below its pictures"
    [ "$(count_pixels "$e2e_work/page6.png" 1024x89+0+247 "$highlight")" -eq 0 ] || fail "page 6 draws over its pictures"
    expect_cursor 304 291 hand "page 6's first picture"
    expect_cursor 363 291 cross "the gap between page 6's pictures"
    expect_cursor 900 600 cross "page 6's empty area"
    xdotool key Escape
    expect_exit 0
}

page_2() {
    # Page 2: its pictures where the wandering window has taken them, the small picture under
    # the mouse gone. A step of 0 (one draw in 15) keeps it still, and it may have taken the small
    # pictures off the screen, so such a run is started again, a few times at most.
    transparent_on_black "$pictures/Pennoc.bmp" "$e2e_work/pennoc.png"
    convert "$pictures/Goutte.bmp" -transparent '#ff00ff' "$e2e_work/goutte.png"
    convert "$e2e_work/pennoc.png" -crop 536x448+0+0 +repage "$e2e_work/goutte.png" -geometry +64+385 \
        -composite "$e2e_work/pennoc.png"
    convert "$pictures/Pubis1.bmp" "$pictures/Pubis1.bmp" "$pictures/Pubis1.bmp" "$pictures/Pubis1.bmp" \
        "$pictures/Pubis1.bmp" "$pictures/Pubis1.bmp" "$pictures/Pubis1.bmp" +append "$e2e_work/pubis.png"
    # The row with picture 3, or 5, gone: the black panel in its place.
    convert "$e2e_work/pubis.png" -fill black -draw "rectangle 96,0 143,44" "$e2e_work/pubis-3.png"
    convert "$e2e_work/pubis.png" -fill black -draw "rectangle 192,0 239,44" "$e2e_work/pubis-5.png"
    # Small picture k (1 to 7) of page 2 at the page's last still position.
    pubis_x() { echo $((page_x + 182 + 48 * ($1 - 1))); }
    pubis_y() { echo $((page_y + 137)); }
    pubis_on_screen() { # pubis_on_screen <k>...
        local k
        for k in "$@"; do
            [ "$(pubis_x "$k")" -ge 0 ] && [ "$(pubis_x "$k")" -le $((1024 - 48)) ] \
                && [ "$(pubis_y)" -ge 0 ] && [ "$(pubis_y)" -le $((768 - 45)) ] || return 1
        done
    }
    pubis_hidden() { # pubis_hidden <screenshot> <k>: only the black panel where it stands
        [ "$(count_pixels "$1" "48x45+$(pubis_x "$2")+$(pubis_y)" 0,0,0)" -eq 2160 ]
    }
    # Touches small picture k: the mouse moves onto it while the page stands still, then goes away to
    # a corner where no picture can be; the screenshot after it is taken still.
    touch_pubis() { # touch_pubis <k> <screenshot>
        kill -STOP "$piece_pid"
        read -r page_x page_y < <(page_position)
        xdotool mousemove $(($(pubis_x "$1") + 24)) $(($(pubis_y) + 22))
        kill -CONT "$piece_pid"
        sleep 0.3
        xdotool mousemove 1023 767
        sleep 0.2
        still_shot "$2"
    }

    moved='' touched=''
    for _ in 1 2 3 4; do
        start_hyperpages
        open_page 2
        still_shot "$e2e_work/page2.png"
        first="$page_x $page_y"
        # Away from the pictures, so that none is touched and hidden.
        xdotool mousemove 1023 767
        shows_part "$e2e_work/page2.png" $((page_x + 182)) $((page_y + 137)) "$e2e_work/pubis.png" || fail "page 2 does not show its seven small pictures"
        shows_part "$e2e_work/page2.png" $((page_x + 136)) $((page_y + 257)) "$e2e_work/pennoc.png" || fail "page 2 does not show its large pictures"
        sleep 0.5
        still_shot "$e2e_work/page2.png"
        [ "$first" != "$page_x $page_y" ] && moved=yes

        # The touched picture vanishes and stays away when the mouse leaves it; touching another one
        # brings it back. Done on a run where the pictures are on the screen.
        if [ -z "$touched" ] && pubis_on_screen 1 7; then
            touch_pubis 3 "$e2e_work/touch3.png"
            if pubis_on_screen 1 7; then
                pubis_hidden "$e2e_work/touch3.png" 3 || fail "the touched third small picture of page 2 is shown"
                shows_part "$e2e_work/touch3.png" "$(pubis_x 1)" "$(pubis_y)" "$e2e_work/pubis-3.png" \
                    || fail "other small pictures of page 2 vanished when the third was touched"
                touch_pubis 5 "$e2e_work/touch5.png"
                if pubis_on_screen 1 7; then
                    pubis_hidden "$e2e_work/touch5.png" 5 || fail "the touched fifth small picture of page 2 is shown"
                    shows_part "$e2e_work/touch5.png" "$(pubis_x 1)" "$(pubis_y)" "$e2e_work/pubis-5.png" \
                        || fail "the third small picture of page 2 did not come back when the fifth was touched"
                    touched=yes
                fi
            fi
        fi
        xdotool key Escape
        expect_exit 0
        [ -n "$moved" ] && [ -n "$touched" ] && break
    done
    [ -n "$moved" ] || fail "page 2 never moved after its activation"
    [ -n "$touched" ] || fail "page 2's small pictures were never on the screen to be touched"
}

case "$part" in
    4-5-6) pages_4_5_6 ;;
    2) page_2 ;;
    *) fail "unknown part $part" ;;
esac
echo "hyperpages page(s) $part end to end: ok"
