#!/usr/bin/env bash
# hyperpages on the display it requires (1024 x 768, 96 dpi), read through its strip as a person
# would: the cursor starts at (491, 384); the strip stands at the left with no page over the
# backdrop; the third button shows page 3 right of the strip; the black column brings it back and
# a click between the buttons hides it for good; the tour later shows the statistics page, whose
# grid counts that link from page 1 to page 3; the silver box shows the credits; Escape ends the
# program with status 0.
# e2e.sh <hyperpages> <pictures folder>
source "$(dirname "$0")/../../support/e2e.sh"
piece=$1 pictures=$2
silver=192,192,192 highlight=198,231,222

page_visible() { find_windows --onlyvisible --name "^$1" >/dev/null 2>&1; }

start_piece "$piece"
wait_until 5 prints "491 384" mouse_position || fail "the cursor is at $(mouse_position), not at 491 384"
wait_until 10 ! page_visible Form1 || fail "page 1 is still shown once the strip is up"
sleep 0.5

screenshot "$e2e_work/start.png"
expect_pixel "$e2e_work/start.png" 5 10 "$silver"  # the silver box at the top of the strip
[ "$(count_pixels "$e2e_work/start.png" 12x162+14+303 0,0,0)" -lt 1500 ] \
    || fail "the six buttons are not in the strip's column"
[ "$(count_pixels "$e2e_work/start.png" 983x768+41+0 0,0,0)" -eq $((983 * 768)) ] \
    || fail "something is drawn right of the strip at start"

# The third button: page 3 comes up right of the strip with its picture and its highlighted "x".
xdotool mousemove 20 369 click 1
wait_until 10 page_visible Form3 || fail "the third button did not show page 3"
sleep 0.5
screenshot "$e2e_work/page3.png"
convert "$pictures/Glaviole.bmp" -crop 318x150+0+90 +repage "$e2e_work/glaviole.png"
shows_picture "$e2e_work/page3.png" 318x150+356+337 "$e2e_work/glaviole.png" 0.02 \
    || fail "page 3's picture is not at 349, 247 right of the strip"
[ "$(count_pixels "$e2e_work/page3.png" 382x46+293+185 "$highlight")" -ge 10 ] \
    || fail "page 3's underlined x is not in the highlight colour"

# A click on the strip's black column hides the page, which comes back since the strip's tag is 3.
xdotool mousemove 20 600 click 1
sleep 0.5
wait_until 10 page_visible Form3 || fail "the black column did not bring page 3 back"

# A click on the strip between the buttons hides the page; the black area then opens nothing.
xdotool mousemove 20 320 click 1
wait_until 10 ! page_visible Form3 || fail "a click on the strip left page 3 on screen"
xdotool mousemove 20 600 click 1
sleep 0.5
screenshot "$e2e_work/hidden.png"
[ "$(count_pixels "$e2e_work/hidden.png" 983x768+41+0 0,0,0)" -eq $((983 * 768)) ] \
    || fail "a page is on screen after the strip was clicked with nothing to open"

# The glyph of each text line of memo j, top to bottom, as rows of 0 and 1.
memo_lines() { # memo_lines <j>
    # The counts are short and left-aligned: a band from 8 pixels before the memo's left to 30
    # after it holds them however the memos have shivered, and nothing of the next memo.
    local left=$((41 + 10 + 51 * ($1 - 1) - 8))
    convert "$e2e_work/statistics.png" -crop "38x200+${left}+570" +repage txt:- | awk -v want="$silver" '
        NR > 1 { split($1, at, /[,:]/); colour = $2; gsub(/[()]/, "", colour)
                 if (colour == want) { lit[at[1] "," at[2]] = 1; row[at[2]] = 1 } }
        END {
            y = 0
            while (y < 200) {
                if (!(y in row)) { y++; continue }
                top = y; while (y in row) y++; bottom = y - 1
                minx = 38; maxx = -1
                for (yy = top; yy <= bottom; yy++) for (x = 0; x < 38; x++)
                    if ((x "," yy) in lit) { if (x < minx) minx = x; if (x > maxx) maxx = x }
                glyph = ""
                for (yy = top; yy <= bottom; yy++) {
                    for (x = minx; x <= maxx; x++) glyph = glyph (((x "," yy) in lit) ? "1" : "0")
                    glyph = glyph "/"
                }
                print glyph
            }
        }'
}
# Whether every memo shows its number and six counts, most of them alike: a capture taken while
# the page was still being painted on a busy machine does not.
memos_complete() {
    local j line
    local -A seen_count
    for j in 1 2 3 4 5 6; do
        mapfile -t memo < <(memo_lines "$j")
        [ "${#memo[@]}" -eq 7 ] || return 1
        for line in "${memo[@]:1}"; do seen_count[$line]=$((${seen_count[$line]:-0} + 1)); done
    done
    for line in "${!seen_count[@]}"; do [ "${seen_count[$line]}" -ge 18 ] && return 0; done
    return 1
}

# The tour: wait for the statistics page and hold the piece while it is on screen.
click_while_stopped 20 740
seen=
deadline=$((SECONDS + 90))
while [ "$SECONDS" -lt "$deadline" ]; do
    if page_visible Form7; then
        sleep 0.05
        kill -STOP "$piece_pid"
        screenshot "$e2e_work/statistics.png"
        page_visible Form7 && held=1 || held=
        kill -CONT "$piece_pid"
        if [ -n "$held" ] && [ "$(count_pixels "$e2e_work/statistics.png" 320x40+41+575 "$silver")" -ge 20 ] \
            && memos_complete; then
            seen=1
            break
        fi
    fi
    sleep 0.02
done
[ -n "$seen" ] || fail "the tour did not show the statistics page within 90 s"

declare -A cell_glyph glyph_count
for j in 1 2 3 4 5 6; do
    mapfile -t lines < <(memo_lines "$j")
    [ "${#lines[@]}" -eq 7 ] || fail "memo $j shows ${#lines[@]} lines of text, expected its number and six counts"
    for i in 1 2 3 4 5 6; do
        cell_glyph[$i,$j]=${lines[i]}
        glyph_count[${lines[i]}]=$((${glyph_count[${lines[i]}]:-0} + 1))
    done
done
# Few links are made before the first showing, so most counts read "0".
zero='' most=0
for glyph in "${!glyph_count[@]}"; do
    if [ "${glyph_count[$glyph]}" -gt "$most" ]; then most=${glyph_count[$glyph]} zero=$glyph; fi
done
[ "$most" -ge 18 ] || fail "no count glyph dominates the grid ($most of 36)"
[ "${cell_glyph[1,3]}" != "$zero" ] || fail "the link from page 1 to page 3 is not counted in memo 3"
[ "$(count_pixels "$e2e_work/statistics.png" 340x200+41+570 "$highlight")" -ge 100 ] \
    || fail "no frame marks the column of the current page"

# The silver box ends the tour and shows the credits. A tour tick that falls due together with the
# click can open a page whose late activation hides the credits again (a page hides when it loses
# the activation); the tour has ended by then, so a second click shows them for good.
click_while_stopped 5 10
wait_until 5 page_visible FormCopyright || { click_while_stopped 5 10 && wait_until 10 page_visible FormCopyright; } \
    || fail "the silver box did not show the credits page"
sleep 0.5
screenshot "$e2e_work/credits.png"
[ "$(count_pixels "$e2e_work/credits.png" 285x66+390+480 "$silver")" -ge 50 ] \
    || fail "the credits are not at 349, 480 on the page"

xdotool key Escape
expect_exit 0
echo "hyperpages end to end: ok"
