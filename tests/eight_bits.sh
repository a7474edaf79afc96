#!/usr/bin/env bash
# Every piece on a desktop of 8 bits per pixel, where the toolkit paints nothing: none shows a
# silent black screen. Each writes in French on standard error why it cannot run, and nothing
# else (no toolkit's complaint about what it could not paint), and shows the
# same in a plain window, drawn without the toolkit; closing that window ends the piece with its
# status. Run inside tests/xsession --depth 8 at 1024x768.
# eight_bits.sh <folder of the pieces' executables>
source "$(dirname "$0")/support/e2e.sh"
source "$(dirname "$0")/support/catalogue.sh"
bin=$1

# One row per piece: piece | the window's title | a line on standard error | exit status.
rows=(
    "hyperpages| Vantrisse|hyperpages : en 65536 couleurs minimum (non satisfait)|0"
    "letterfield|Avertissement|letterfield : Vous devez reconfigurer l'affichage : 65536 couleurs minimum (16 bits).*|0"
)
for piece in Kallo0 Kallo1 roundgrid cursororbit pictureswap stillpicture; do
    rows+=("$piece|$piece|$piece : Cet affichage n'a que 8 bits par pixel : ce programme en demande au moins 15 (32768 couleurs) pour se dessiner.|1")
done
for piece in $(catalogue_pieces); do
    printf '%s\n' "${rows[@]}" | grep -q "^$piece|" || fail "$piece has no row here"
done

# True when a region of a fresh screenshot holds many dark pixels: letters on the light message.
dark_text_in() { # dark_text_in <WxH+X+Y>
    screenshot "$e2e_work/shot.png"
    [ "$(count_pixels "$e2e_work/shot.png" "$1" "r + g + b < 200")" -gt 200 ]
}

for row in "${rows[@]}"; do
    IFS='|' read -r piece title line status <<<"$row"
    start_piece "$bin/$piece"
    window=$(wait_for_output 15 window_titled "$title") || fail "$piece: no window titled \"$title\""
    grep -qx "$line" "$e2e_work/piece.err" || fail "$piece: standard error lacks \"$line\""
    # Every line is the piece's own: the toolkit, asked to paint where it cannot, says nothing.
    ! grep -v "^$piece : " "$e2e_work/piece.err" || fail "$piece: standard error holds more than its own French lines"
    read -r x y width height < <(window_area "$window")
    wait_until 10 dark_text_in "${width}x$height+$x+$y" || fail "$piece: the message is not drawn"
    [ "$(count_pixels "$e2e_work/shot.png" "${width}x$height+$x+$y" "r + g + b > 400")" -gt 1000 ] \
        || fail "$piece: the message's window is dark"
    # The close box, as the window manager presses it.
    for _ in 1 2 3; do
        wmctrl -i -c "$window"
        wait_until 5 ! piece_running && break
    done
    expect_exit "$status"
    echo "$piece: ok"
done
echo "eight bits: ok"
