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

# The memos' text as "<memo> <glyph>" lines, each memo's lines top to bottom, a glyph being the
# rows of 0 and 1 of one line. Every showing of the page shivers each memo by a pixel in x and y,
# and those steps add up over a long tour, so the memos are found where they are: columns of silver
# text right of the strip, apart by more than the gap between two digits.
memo_glyphs() { # memo_glyphs <screenshot>
    convert "$1" -crop 983x468+41+300 +repage -fill black +opaque "rgb($silver)" -transparent black \
        sparse-color:- | tr ' ' '\n' | awk -F, '
        NF >= 2 { lit[$1 "," $2] = 1; column[$1] = 1; row[$2] = 1 }
        END {
            memos = 0; x = 0
            while (x < 983) {
                if (!(x in column)) { x++; continue }
                memos++; left[memos] = x; gap = 0
                while (x < 983 && gap <= 4) { if (x in column) { right[memos] = x; gap = 0 } else gap++; x++ }
            }
            for (m = 1; m <= memos; m++) {
                y = 0
                while (y < 468) {
                    if (!lit_row(m, y)) { y++; continue }
                    top = y; while (lit_row(m, y)) y++; bottom = y - 1
                    minx = right[m]; maxx = left[m]
                    for (yy = top; yy <= bottom; yy++) for (xx = left[m]; xx <= right[m]; xx++)
                        if ((xx "," yy) in lit) { if (xx < minx) minx = xx; if (xx > maxx) maxx = xx }
                    glyph = ""
                    for (yy = top; yy <= bottom; yy++) {
                        for (xx = minx; xx <= maxx; xx++) glyph = glyph (((xx "," yy) in lit) ? "1" : "0")
                        glyph = glyph "/"
                    }
                    print m, glyph
                }
            }
        }
        function lit_row(m, y,   xx) {
            if (!(y in row)) return 0
            for (xx = left[m]; xx <= right[m]; xx++) if ((xx "," y) in lit) return 1
            return 0
        }'
}
# Whether the page shows six memos of seven lines each (a number and six counts), most counts
# alike: a capture taken while the page was still being painted on a busy machine does not.
memos_complete() { # memos_complete <screenshot>
    memo_glyphs "$1" | awk '
        { lines[$1]++; if (lines[$1] > 1) seen[$2]++; memos = $1 > memos ? $1 : memos }
        END {
            if (memos != 6) exit 1
            for (m = 1; m <= 6; m++) if (lines[m] != 7) exit 1
            for (g in seen) if (seen[g] >= 18) exit 0
            exit 1
        }'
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
        if [ -n "$held" ] && memos_complete "$e2e_work/statistics.png"; then
            seen=1
            break
        fi
    fi
    sleep 0.02
done
[ -n "$seen" ] || fail "the tour did not show the statistics page within 90 s"

declare -A cell_glyph glyph_count line_of
while read -r j glyph; do
    i=$((${line_of[$j]:-0}))
    line_of[$j]=$((i + 1))
    [ "$i" -ge 1 ] || continue
    cell_glyph[$i,$j]=$glyph
    glyph_count[$glyph]=$((${glyph_count[$glyph]:-0} + 1))
done < <(memo_glyphs "$e2e_work/statistics.png")
# Few links are made before the first showing, so most counts read "0".
zero='' most=0
for glyph in "${!glyph_count[@]}"; do
    if [ "${glyph_count[$glyph]}" -gt "$most" ]; then most=${glyph_count[$glyph]} zero=$glyph; fi
done
[ "$most" -ge 18 ] || fail "no count glyph dominates the grid ($most of 36)"
[ "${cell_glyph[1,3]}" != "$zero" ] || fail "the link from page 1 to page 3 is not counted in memo 3"
[ "$(count_pixels "$e2e_work/statistics.png" 400x268+41+500 "$highlight")" -ge 100 ] \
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
