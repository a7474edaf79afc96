#!/usr/bin/env bash
# The runner refuses what it cannot do with a French message and a non-zero status, and leaves
# nothing running: an unknown piece, a piece missing from its folder (looked for by its
# executable's name, whatever the case it was typed in), no nested server to be found, no
# display to show the nested screen on, a nested server that cannot start, a stray argument, no
# Xvnc to serve the screen over VNC, options that do not go together; a loop with one unknown piece
# among its own, or whose nested server cannot start.
# One row a case: what to run | the status | words the message holds.
# e2e_failures.sh <contained>
source "$(dirname "$0")/../support/e2e.sh"
source "$(dirname "$0")/../support/catalogue.sh"
runner=$1

mkdir -p "$e2e_work/alone" "$e2e_work/nothing" "$e2e_work/broken"
cp "$runner" "$e2e_work/alone/contained"
printf '#!/bin/sh\necho "Xephyr cannot start here" >&2\nexit 1\n' >"$e2e_work/broken/Xephyr"
chmod +x "$e2e_work/broken/Xephyr"

rows=(
    "$runner nosuchpiece|2|pièce inconnue « nosuchpiece »"
    "$e2e_work/alone/contained stillpicture|2|la pièce « stillpicture » est introuvable dans $e2e_work/alone"
    "$e2e_work/alone/contained kallo0|2|la pièce « Kallo0 » est introuvable dans $e2e_work/alone"
    "env PATH=$e2e_work/nothing $runner stillpicture|3|Xephyr est introuvable ; installez le paquet xserver-xephyr"
    "env DISPLAY=:4999 $runner stillpicture|3|impossible d'ouvrir l'affichage X « :4999 » où montrer l'écran imbriqué"
    "env PATH=$e2e_work/broken:$PATH $runner stillpicture|3|le serveur X imbriqué n'a pas pu démarrer sur l'affichage « $DISPLAY »"
    "env -u DISPLAY $runner stillpicture|3|DISPLAY n'est pas défini"
    "$runner --fullscreen stillpicture|2|argument inattendu « --fullscreen »"
    "$runner --loop stillpicture,nosuch|2|pièce inconnue « nosuch »"
    "$runner --loop|2|argument inattendu « --loop »"
    "$runner --loop stillpicture kallo0|2|argument inattendu « kallo0 »"
    "env PATH=$e2e_work/broken:$PATH $runner --loop stillpicture|3|le serveur X imbriqué n'a pas pu démarrer sur l'affichage « $DISPLAY »"
    "env PATH=$e2e_work/nothing $runner --vnc $e2e_work/vnc stillpicture|3|Xvnc est introuvable ; installez le paquet tigervnc-standalone-server"
    "$runner --vnc|2|argument inattendu « --vnc »"
    "$runner --present --vnc $e2e_work/vnc stillpicture|2|--present et --vnc ne vont pas ensemble"
)
# Other tests may run nested servers beside this one: only those started under this script's mark
# (the runner passes its environment on) count.
export CONTAINED_FAILURES_MARK=$$
our_servers() {
    local pid count=0
    for pid in $(pgrep -x Xephyr); do
        [ "$(environment_of "$pid" CONTAINED_FAILURES_MARK)" = $$ ] && count=$((count + 1))
    done
    echo "$count"
}
for row in "${rows[@]}"; do
    IFS='|' read -r command status words <<<"$row"
    read -ra words_of_command <<<"$command"
    "${words_of_command[@]}" >"$e2e_work/out.txt" 2>"$e2e_work/err.txt"
    seen=$?
    [ "$seen" -eq "$status" ] || fail "\"$command\" ended with $seen, expected $status: $(cat "$e2e_work/err.txt")"
    grep "^contained : " "$e2e_work/err.txt" | grep -qF -- "$words" || fail "\"$command\" said \"$(cat "$e2e_work/err.txt")\", expected \"$words\""
    [ "$(our_servers)" -eq 0 ] || fail "\"$command\" left a nested server running"
done

"$runner" --help >"$e2e_work/help.txt" || fail "--help ended with $?"
grep -qF "usage : contained [--present | --vnc <prise>] <pièce>" "$e2e_work/help.txt" || fail "--help printed: $(cat "$e2e_work/help.txt")"
grep -qF "contained --loop <pièce>[,<pièce>…]" "$e2e_work/help.txt" || fail "--help does not tell the loop: $(cat "$e2e_work/help.txt")"
mapfile -t names < <(catalogue_pieces)
printf -v listed '%s, ' "${names[@]}"
grep -qF "Les pièces : ${listed%, }." "$e2e_work/help.txt" || fail "--help does not list the pieces: $(cat "$e2e_work/help.txt")"
echo "contained failures: ok"
