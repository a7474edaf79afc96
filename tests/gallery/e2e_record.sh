#!/usr/bin/env bash
# "Enregistrer…" in the gallery, as a person uses it, with a sound server: Alt+E on the chosen
# piece (stillpicture) opens a file dialog titled after it; Escape there starts nothing; a file
# name typed and Enter run the piece recorded into that file; the piece ended by a click, the
# gallery comes back, says where the run was recorded and where its checksums and report are, and
# the file holds the run, in FFV1 and FLAC. The same file chosen again is replaced only once the person says so.
# e2e_record.sh <gallery>
source "$(dirname "$0")/../support/e2e.sh"
source "$(dirname "$0")/../support/catalogue.sh"
gallery=$1
title=$(catalogue_title stillpicture) || fail "stillpicture has no title in the catalogue"
dialog_title="Enregistrer « $title »"

start_piece "$gallery"
gallery_window=$(window_titled "Galerie des pièces") || fail "no window titled \"Galerie des pièces\""

# Asked, then cancelled: nothing runs.
xdotool windowactivate --sync "$gallery_window" key End alt+e
dialog=$(wait_for_output 20 window_titled "$dialog_title") || fail "Alt+E opened no dialog titled \"$dialog_title\""
xdotool windowactivate --sync "$dialog" key Escape
wait_until 10 ! window_shown "$dialog" || fail "Escape did not close the file dialog"
! pgrep -P "$piece_pid" -x contained >/dev/null || fail "a cancelled recording started a run"

file=$e2e_work/galerie.mkv
# Chooses the file in the dialog Alt+E opens.
choose_file() {
    xdotool windowactivate --sync "$gallery_window" key alt+e
    dialog=$(wait_for_output 20 window_titled "$dialog_title") || fail "Alt+E opened no dialog"
    xdotool windowactivate --sync "$dialog" key ctrl+a type "$file"
    xdotool key Return
}
# Waits for the run the dialog's file started, recorded into it, and ends it with a click.
record_run() {
    runner_pid=$(wait_for_output 30 pgrep -P "$piece_pid" -x contained) || fail "the dialog's file did not start a run"
    tr '\0' '\n' <"/proc/$runner_pid/cmdline" | grep -qxF -- "--record" || fail "the run is not recorded: $(tr '\0' ' ' <"/proc/$runner_pid/cmdline")"
    tr '\0' '\n' <"/proc/$runner_pid/cmdline" | grep -qxF -- "$file" || fail "the run records elsewhere: $(tr '\0' ' ' <"/proc/$runner_pid/cmdline")"
    wait_for_contained_piece "$runner_pid" stillpicture
    sleep 2
    DISPLAY=$nested xdotool mousemove 512 384 click 1
    # The archive file is made after the run, at the lowest priority: slow on a busy machine.
    wait_until 300 ! kill -0 "$runner_pid" || fail "stillpicture, clicked, did not end its recorded run"
    wait_until 10 prints "$gallery_window" xdotool getactivewindow || fail "the gallery did not come back"
    streams=$(ffprobe -v error -show_entries stream=codec_name -of csv=p=0 "$file" | paste -sd,)
    [ "$streams" = ffv1,flac ] || fail "$file holds \"$streams\", expected ffv1,flac"
}
choose_file
record_run
grep -qxF "gallery : « $title » a été enregistrée dans « $file »." "$e2e_work/piece.err" || fail "the gallery did not say where it recorded: $(cat "$e2e_work/piece.err")"
grep -qxF "gallery : À côté, ses sommes de contrôle image par image « ${file%.mkv}.framemd5 » et le rapport de l'enregistrement « ${file%.mkv}.report.json »." "$e2e_work/piece.err" \
    || fail "the gallery did not say where the checksums and the report are: $(cat "$e2e_work/piece.err")"
for beside in framemd5 report.json; do
    [ -s "${file%.mkv}.$beside" ] || fail "no ${file%.mkv}.$beside beside $file"
done
first=$(md5sum <"$file")

# The same file again: the gallery asks; kept, nothing runs and the file is as it was.
replace_title="Remplacer l'enregistrement"
choose_file
question=$(wait_for_output 20 window_titled "$replace_title") || fail "choosing an existing file asked nothing"
xdotool windowactivate --sync "$question" key Escape
wait_until 10 ! window_shown "$question" || fail "Escape did not close the question"
! pgrep -P "$piece_pid" -x contained >/dev/null || fail "a recording kept by the person started a run over it"
[ "$(md5sum <"$file")" = "$first" ] || fail "a recording kept by the person was changed"
# Replaced, as the person says: a new run in its place.
choose_file
question=$(wait_for_output 20 window_titled "$replace_title") || fail "choosing an existing file again asked nothing"
xdotool windowactivate --sync "$question" key alt+r
record_run
[ "$(md5sum <"$file")" != "$first" ] || fail "the replaced recording is still the first one"

xdotool key Escape
expect_exit 0 10
echo "gallery recording: ok"
