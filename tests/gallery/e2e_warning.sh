#!/usr/bin/env bash
# A piece that flashes (hyperpages, by the catalogue's analysis) is not started from the gallery
# before its warning has been read: Enter on it shows the box "Avertissement", which says how many
# sequences of flashes, how often and how fast, and no run starts; Escape there cancels, and still
# nothing runs; Enter on it again and then on « Commencer » runs the piece contained.
# e2e_warning.sh <gallery>
source "$(dirname "$0")/../support/e2e.sh"
source "$(dirname "$0")/../support/catalogue.sh"
gallery=$1
title=$(catalogue_title hyperpages) || fail "hyperpages has no title in the catalogue"
[ "$(catalogue_columns piece | head -n 1)" = hyperpages ] || fail "hyperpages is not the gallery's first piece"
gallery_runs() { pgrep -P "$piece_pid" -x contained | wc -l; }

start_piece "$gallery"
gallery_window=$(window_titled "Galerie des pièces") || fail "no window titled \"Galerie des pièces\""

xdotool windowactivate --sync "$gallery_window" key Home Return
box=$(wait_for_output 20 window_titled "Avertissement") || fail "Enter on $title showed no warning"
text=$(wait_for_output 5 dialog_text "Avertissement") || fail "the warning's text cannot be read"
[[ $text == "« $title » : Attention : cette pièce montre des éclairs rapides"* ]] || fail "the warning reads \"$text\""
for said in "séquences de plus de trois éclairs par seconde" "une toutes les" "éclairs par seconde."; do
    [[ $text == *"$said"* ]] || fail "the warning does not say \"$said\": $text"
done
[ "$(gallery_runs)" -eq 0 ] || fail "$title started before its warning was read"

xdotool windowactivate --sync "$box" key Escape
wait_until 10 ! window_shown "$box" || fail "Escape did not close the warning"
sleep 1
[ "$(gallery_runs)" -eq 0 ] || fail "$title started though its warning was cancelled"

xdotool windowactivate --sync "$gallery_window" key Return
box=$(wait_for_output 20 window_titled "Avertissement") || fail "Enter on $title again showed no warning"
xdotool windowactivate --sync "$box" key Return
window=$(wait_for_output 60 window_titled "$title") || fail "« Commencer » did not open the nested window \"$title\""
runner_pid=$(pgrep -P "$piece_pid" -x contained) || fail "« Commencer » started no run"
wait_for_contained_piece "$runner_pid" hyperpages
wmctrl -i -c "$window"
wait_until 30 process_ended "$runner_pid" || fail "closing the nested window did not end $title"
wait_until 10 prints "$gallery_window" xdotool getactivewindow || fail "the gallery did not come back"
xdotool key Escape
expect_exit 0 10
echo "gallery warning: ok"
