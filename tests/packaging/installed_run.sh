#!/usr/bin/env bash
# The installed programs on a test desktop, run from the staging folder the build was installed
# into: roundgrid finds its sound beside it and plays it, with no error box; the gallery's command
# opens the gallery, which runs the chosen piece through the runner installed beside it; a
# piece's command runs the installed piece through that runner and takes everything it started
# down with it. The gallery's and the runner's windows have the X class their desktop entries
# name, so that docks match them. The web exhibition's command serves the gallery and the viewer
# installed with the novnc package, and its sessions run the installed runner and pieces.
# installed_run.sh <stage>
source "$(dirname "$0")/../support/e2e.sh"
source "$(dirname "$0")/expected.sh"
root=$(cd "$1/root" && pwd -P)
programs=$root/usr/lib/$package

# The X class a desktop entry names for its windows.
entry_window_class() { # entry_window_class <entry's name>
    sed -n 's/^StartupWMClass=//p' "$root/usr/share/applications/$1.desktop"
}

# Waits until the runner runs the installed piece in a nested display with a window there.
expect_installed_piece() { # expect_installed_piece <runner pid> <piece>
    wait_for_contained_piece "$1" "$2"
    [ "$(readlink "/proc/$1/exe")" = "$programs/contained" ] || fail "the runner is $(readlink "/proc/$1/exe")"
    [ "$(readlink "/proc/$nested_pid/exe")" = "$programs/$2" ] || fail "the piece is $(readlink "/proc/$nested_pid/exe")"
}

start_recording "$e2e_work/sound.raw"
start_piece "$programs/roundgrid"
wait_until 30 heard "$e2e_work/sound.raw" 200 || fail "the installed roundgrid plays nothing"
stop_recording
! window_titled "BASS Error" >/dev/null || fail "the installed roundgrid shows a BASS Error box"
stop_piece TERM

start_piece "$root/usr/bin/$package"
gallery_window=$(window_titled "Galerie des pièces") || fail "no window titled \"Galerie des pièces\""
[ "$(class_of "$gallery_window")" = "$(entry_window_class "$package")" ] \
    || fail "the gallery's window has the class \"$(class_of "$gallery_window")\", its entry names \"$(entry_window_class "$package")\""
# The last piece listed is stillpicture.
xdotool windowactivate --sync "$gallery_window" key End Return
runner_pid=$(wait_for_output 30 pgrep -P "$piece_pid" -x contained) || fail "the gallery started no runner"
expect_installed_piece "$runner_pid" stillpicture
mapfile -t started < <(descendants_of "$runner_pid")
title=$(catalogue_title stillpicture)
window=$(wait_for_output 30 window_titled "$title") || fail "no nested window titled \"$title\""
[ "$(class_of "$window")" = "$(entry_window_class "$package-stillpicture")" ] \
    || fail "stillpicture's window has the class \"$(class_of "$window")\", its entry names \"$(entry_window_class "$package-stillpicture")\""
give_keyboard_to_nested "$window"
xdotool key Escape
expect_gone 20 "after Escape in stillpicture" "${started[@]}" "$runner_pid"
wait_until 10 prints "$gallery_window" xdotool getactivewindow || fail "the gallery did not come back"
xdotool key Escape
expect_exit 0 10

"$root/usr/bin/$package-pictureswap" 2>"$e2e_work/piece.err" &
piece_pid=$!
expect_installed_piece "$piece_pid" pictureswap
mapfile -t started < <(descendants_of "$piece_pid")
stop_piece TERM
expect_gone 20 "after the command was ended" "${started[@]}"

# True when the installed runner and stillpicture run among a process's descendants.
session_runs() { # session_runs <server pid>
    local pid programs_run=" "
    for pid in $(descendants_of "$1"); do programs_run+="$(readlink "/proc/$pid/exe") "; done
    [[ "$programs_run" == *" $programs/contained "* && "$programs_run" == *" $programs/stillpicture "* ]]
}

# The sessions' folders, which their processes reach as another user when the test runs as root.
chmod 755 "$e2e_work"
sessions=$e2e_work/sessions
mkdir -m 1777 "$sessions"
TMPDIR=$sessions "$root/usr/bin/$web_command" --port 0 --sessions 1 >"$e2e_work/web.out" 2>"$e2e_work/piece.err" &
piece_pid=$!
address=$(wait_for_output 30 sed -n "s|^$web_command : ouvrez \\(http://[^/]*/\\) .*|\\1|p" "$e2e_work/web.out") \
    || fail "the installed web exhibition announced no address: $(cat "$e2e_work/web.out")"
gallery=$(curl -sf "$address") || fail "the installed web exhibition serves no gallery at $address"
while IFS='|' read -r id title; do
    { grep -qF "<a href=\"/piece/$id\">" <<<"$gallery" && grep -qF "<h2>$title</h2>" <<<"$gallery"; } \
        || fail "the installed web exhibition's gallery does not list $title"
done < <(catalogue_columns id title)
curl -sf "${address}novnc/core/rfb.js" | cmp -s - /usr/share/novnc/core/rfb.js \
    || fail "the installed web exhibition does not serve the installed viewer"
curl -sf --data stillpicture "${address}sessions" | grep -qE '"token":"[0-9a-f]{32}"' \
    || fail "the installed web exhibition started no session"
mapfile -t started < <(wait_until 60 session_runs "$piece_pid" && descendants_of "$piece_pid")
[ "${#started[@]}" -gt 0 ] || fail "the installed web exhibition's session runs no installed runner and piece"
stop_piece TERM
expect_gone 20 "after the web exhibition was ended" "${started[@]}"
[ -z "$(ls -A "$sessions")" ] || fail "the web exhibition left $(ls -A "$sessions")"

echo "installed programs: ok"
