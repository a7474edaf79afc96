#!/usr/bin/env bash
# The installed programs on a test desktop, run from the staging folder the build was installed
# into: roundgrid finds its sound beside it and plays it, with no error box; the gallery's command
# opens the gallery, which runs the chosen piece through the runner installed beside it; a
# piece's command runs the installed piece through that runner and takes everything it started
# down with it.
# installed_run.sh <stage>
source "$(dirname "$0")/../support/e2e.sh"
source "$(dirname "$0")/../contained/support.sh"
source "$(dirname "$0")/expected.sh"
root=$(cd "$1/root" && pwd -P)
programs=$root/usr/lib/$package

# Waits until the runner runs the installed piece in a nested display with a window there; sets
# nested_pid.
expect_installed_piece() { # expect_installed_piece <runner pid> <piece>
    local runner=$1 piece=$2 nested
    wait_until 60 eval 'nested_pid=$(piece_of "$runner" "$piece"); [ -n "$nested_pid" ]' || fail "no $piece was started"
    [ "$(readlink "/proc/$runner/exe")" = "$programs/contained" ] || fail "the runner is $(readlink "/proc/$runner/exe")"
    [ "$(readlink "/proc/$nested_pid/exe")" = "$programs/$piece" ] || fail "the piece is $(readlink "/proc/$nested_pid/exe")"
    wait_until 10 eval 'nested=$(nested_display_of "$nested_pid"); [ -n "$nested" ]' || fail "$piece has no DISPLAY"
    [ "$nested" != "$DISPLAY" ] || fail "$piece runs on the test desktop itself"
    wait_until 30 eval 'DISPLAY=$nested find_windows --onlyvisible --pid "$nested_pid" >/dev/null 2>&1' \
        || fail "no window of $piece appeared in its nested display"
}

start_recording "$e2e_work/sound.raw"
start_piece "$programs/roundgrid"
wait_until 30 eval '[ "$(peak_of "$e2e_work/sound.raw")" -gt 200 ]' || fail "the installed roundgrid plays nothing"
stop_recording
! find_windows --onlyvisible --name '^BASS Error$' >/dev/null 2>&1 || fail "the installed roundgrid shows a BASS Error box"
kill "$piece_pid"
wait "$piece_pid" 2>/dev/null
piece_pid=

start_piece "$root/usr/bin/$package"
gallery_window=$(find_windows --onlyvisible --name '^Galerie des pièces$' | head -n 1)
[ -n "$gallery_window" ] || fail "no window titled \"Galerie des pièces\""
# The last piece listed is stillpicture.
xdotool windowactivate --sync "$gallery_window" key End Return
wait_until 30 eval 'runner_pid=$(pgrep -P "$piece_pid" -x contained); [ -n "$runner_pid" ]' || fail "the gallery started no runner"
expect_installed_piece "$runner_pid" stillpicture
started=$(descendants_of "$runner_pid")
wait_until 30 eval 'window=$(nested_window stillpicture); [ -n "$window" ]' || fail "no nested window titled stillpicture"
give_keyboard_to_nested "$window"
xdotool key Escape
# shellcheck disable=SC2086
expect_gone 20 "after Escape in stillpicture" $started "$runner_pid"
wait_until 10 eval '[ "$(xdotool getactivewindow)" = "$gallery_window" ]' || fail "the gallery did not come back"
xdotool key Escape
expect_exit 0 10

"$root/usr/bin/$package-pictureswap" 2>"$e2e_work/piece.err" &
piece_pid=$!
expect_installed_piece "$piece_pid" pictureswap
started=$(descendants_of "$piece_pid")
kill -TERM "$piece_pid"
wait "$piece_pid" 2>/dev/null
piece_pid=
# shellcheck disable=SC2086
expect_gone 20 "after the command was ended" $started

echo "installed programs: ok"
