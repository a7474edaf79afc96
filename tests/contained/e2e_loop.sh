#!/usr/bin/env bash
# The unattended loop: `contained --loop stillpicture,pictureswap` shows the pieces one after the
# other in a presentation, for as long as nobody takes its way out. However a piece ends (a click
# on stillpicture, SIGKILL, SIGSEGV) the next in the list starts, the first again after the last,
# under the same black window and in the same nested display; a piece stopped by SIGSTOP answers
# no ping and is ended, then replaced. Each start and end is one dated French line on standard
# error. A request to close the presentation (the desktop's Alt+F4) is refused: nobody attends the
# loop. The presentation's own way out (Ctrl+Alt+Q held) ends the loop as SIGTERM does: with 0,
# the piece's end told as the loop's own, and nothing left running. A piece that shows no window
# for 30 s is ended too, and so is one whose box waits 30 s for an answer (Kallo1 without its
# sound file); one that fails as it starts comes back less and less often, told once.
# A nested server killed under a piece is started again, under the same black window.
# One row a case: the piece running | what happens to it | the piece next | whether the nested
# server is the same or a new one | the journal's lines about it, split by ";".
# e2e_loop.sh <contained>
source "$(dirname "$0")/../support/e2e.sh"
source "$(dirname "$0")/../support/catalogue.sh"
runner=$1

# The piece crashes; the sanitizers must not take the signal over and end the piece themselves.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:handle_segv=0" UBSAN_OPTIONS="${UBSAN_OPTIONS:-}:handle_segv=0"

still=$(catalogue_title stillpicture) || fail "stillpicture has no title in the catalogue"
swap=$(catalogue_title pictureswap) || fail "pictureswap has no title in the catalogue"

# A click anywhere on the nested screen, centred in the presentation, ends stillpicture.
click() {
    IFS=x read -r width height < <(screen_size)
    click_on_arrival $((width / 2)) $((height / 2))
}
kill_it() { kill -KILL "$nested_pid"; }
# Stopped, it reads no events: the ping the runner sends its window stays unanswered.
hang() { kill -STOP "$nested_pid"; }

# The journal's events, without their "contained : <date> <time> : ", each dated as it must be.
events() {
    sed -nE 's/^contained : [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} : //p' "$e2e_work/piece.err"
}

starts_told() { events | grep -c " démarre$"; }
started_at_least() { [ "$(starts_told)" -ge "$1" ]; }

# Fails unless each of the lines split by ";" is in the journal, after the ones looked at so far.
expect_events() { # expect_events <lines>
    local wanted line seen
    IFS=';' read -r -a wanted <<<"$1"
    for line in "${wanted[@]}"; do
        seen=$(events | tail -n +$((told + 1)) | grep -nxF -m 1 "$line")
        [ -n "$seen" ] || fail "the journal does not say \"$line\" after its first $told lines"
        told=$((told + ${seen%%:*}))
    done
}

# The processes of the run as they are now, added to those seen before.
note_processes() {
    mapfile -t -O "${#seen_pids[@]}" seen_pids < <(descendants_of "$runner_pid")
}

# A copy of the runner in a folder of its own, beside the pieces given: a stand-in's script, or a
# real piece's executable (copied without its data files); prints the copy's path.
runner_beside() { # runner_beside <folder name> <piece> [script]
    local folder=$e2e_work/$1
    mkdir -p "$folder"
    cp "$runner" "$folder/contained"
    if [ $# -gt 2 ]; then
        printf '#!/bin/sh\n%s\n' "$3" >"$folder/$2"
        chmod +x "$folder/$2"
    else
        cp "$(dirname "$runner")/$2" "$folder/"
    fi
    echo "$folder/contained"
}

# Starts a loop of a runner on its pieces, without waiting for anything, its journal read afresh.
start_loop_of() { # start_loop_of <runner> <pieces>
    "$1" --loop "$2" 2>"$e2e_work/piece.err" &
    runner_pid=$!
    piece_pid=$runner_pid
    told=0
}

# Starts the loop on the pieces and waits until the first shows a window in the nested display.
start_loop() { # start_loop <pieces> <first piece>
    start_loop_of "$runner" "$1"
    wait_for_contained_piece "$runner_pid" "$2"
}

rows=(
    "stillpicture|click|pictureswap|same|« $still » s'est terminée (code 0), place à « $swap »;« $swap » démarre"
    "pictureswap|kill_it|stillpicture|same|« $swap » s'est arrêtée sur le signal 9 (SIGKILL), place à « $still »;« $still » démarre"
    "stillpicture|crash|pictureswap|same|« $still » s'est arrêtée sur le signal 11 (SIGSEGV), place à « $swap »;« $swap » démarre"
    "pictureswap|hang|stillpicture|same|« $swap » ne répond plus au gestionnaire de fenêtres depuis 6 s : arrêt;« $swap » s'est arrêtée sur le signal 15 (SIGTERM), place à « $still »;« $still » démarre"
    "stillpicture|kill_server|pictureswap|new|l'écran imbriqué s'est arrêté sous « $still », relance de l'écran;« $swap » démarre"
)
start_loop stillpicture,pictureswap stillpicture
presentation=$(window_titled "$still") || fail "no presentation window titled \"$still\""
server_pid=$(pgrep -P "$runner_pid" -x Xephyr) || fail "the loop runs no nested server"
seen_pids=()
told=0
expect_events "« $still » démarre"
for row in "${rows[@]}"; do
    IFS='|' read -r piece happening following server lines <<<"$row"
    ended=$nested_pid
    note_processes
    "$happening"
    expect_gone 30 "$piece after $happening" "$ended"
    wait_for_contained_piece "$runner_pid" "$following"
    [ "$nested_pid" != "$ended" ] || fail "$piece after $happening: still the same process"
    window_shown "$presentation" || fail "$piece after $happening: the presentation window went away"
    if [ "$server" = same ]; then
        [ "$(pgrep -P "$runner_pid" -x Xephyr)" = "$server_pid" ] || fail "$piece after $happening: the nested server was started again"
    else
        new_server=$(pgrep -P "$runner_pid" -x Xephyr) || fail "$piece after $happening: no nested server"
        [ "$new_server" != "$server_pid" ] || fail "$piece after $happening: the same nested server"
        server_pid=$new_server
    fi
    expect_events "$lines"
    echo "$piece, $happening: $following follows"
done

# A piece that answers its pings stays, however long it runs: nothing to wait for, it must simply
# outlive the time an answer may take, and a few pings more.
staying=$nested_pid
sleep 10
[ "$(piece_of "$runner_pid" pictureswap)" = "$staying" ] || fail "a piece that answers its pings was ended: $(events | tail -n 3)"

# Closing the presentation's window, as the desktop's Alt+F4 asks, is refused and said.
wmctrl -i -c "$presentation"
wait_until 20 grep -qF "fermeture de la présentation refusée" "$e2e_work/piece.err" || fail "the refused close request is not in the journal: $(events | tail -n 3)"
[ "$(piece_of "$runner_pid" pictureswap)" = "$staying" ] || fail "a close request on the presentation ended its piece: $(events | tail -n 3)"
window_shown "$presentation" || fail "a close request closed the presentation"
echo "close request refused: ok"

# The way out, held a second.
note_processes
xdotool keydown ctrl+alt+q
wait_until 20 ! piece_running
xdotool keyup ctrl+alt+q
expect_exit 0
expect_gone 10 "after the loop's way out" "${seen_pids[@]}"
expect_display_released "$nested" "$server_pid"
expect_events "« $swap » arrêtée pour finir la boucle;fin de la boucle"
echo "way out: ok"

# Asked to end from outside, as a service manager does; the piece's name in any case.
start_loop PictureSwap pictureswap
told=0
expect_events "« $swap » démarre"
seen_pids=()
note_processes
server_pid=$(pgrep -P "$runner_pid" -x Xephyr)
kill -TERM "$runner_pid"
expect_exit 0 20
expect_gone 10 "after SIGTERM to the loop" "${seen_pids[@]}"
expect_display_released "$nested" "$server_pid"
expect_events "« $swap » arrêtée pour finir la boucle;fin de la boucle"
echo "SIGTERM: ok"

# A piece that shows no window: after 30 s it is ended, and comes back. The runner beside a
# stillpicture that only waits.
start_loop_of "$(runner_beside windowless stillpicture 'exec sleep 600')" stillpicture
first=$(wait_for_output 30 piece_of "$runner_pid" sleep) || fail "the loop did not start the windowless piece"
wait_until 60 grep -qF "ne montre aucune fenêtre" "$e2e_work/piece.err" || fail "a piece without a window was left running: $(events)"
expect_gone 10 "the windowless piece" "$first"
wait_until 10 prints 2 starts_told || fail "the windowless piece did not come back: $(events)"
expect_events "« $still » démarre;« $still » ne montre aucune fenêtre depuis 30 s : arrêt;« $still » s'est arrêtée sur le signal 15 (SIGTERM), relance;« $still » démarre"
kill -TERM "$runner_pid"
expect_exit 0 20
echo "windowless: ok"

# A piece that waits on its error box: Kallo1 beside no sound file. After 30 s it is ended, and
# comes back.
scope=$(catalogue_title Kallo1) || fail "Kallo1 has no title in the catalogue"
start_loop_of "$(runner_beside boxed Kallo1)" Kallo1
first=$(wait_for_output 30 piece_of "$runner_pid" Kallo1) || fail "the loop did not start Kallo1"
wait_until 90 grep -qF "la réponse à une boîte de message" "$e2e_work/piece.err" || fail "a piece waiting on its box was left running: $(events)"
expect_gone 10 "Kallo1 waiting on its box" "$first"
wait_until 30 started_at_least 2 || fail "Kallo1 did not come back after its box: $(events)"
expect_events "« $scope » démarre;« $scope » attend depuis 30 s la réponse à une boîte de message : arrêt;« $scope » s'est arrêtée sur le signal 15 (SIGTERM), relance;« $scope » démarre"
kill -TERM "$runner_pid"
expect_exit 0 20
echo "box unanswered: ok"

# A piece that fails as it starts: it comes back after half a second, then a second, two, four…
# and the journal says so once, not at every start.
start_loop_of "$(runner_beside failing stillpicture 'exit 1')" stillpicture
wait_until 60 started_at_least 5 || fail "the failing piece did not come back four times: $(events)"
expect_events "« $still » démarre;« $still » s'est terminée (code 1), relance;« $still » démarre;« $still » s'est terminée (code 1), relance"
backing_off=$(events | grep -c "échoue dès son départ")
[ "$backing_off" = 1 ] || fail "the journal told the failing piece's back-off $backing_off times: $(events)"
kill -TERM "$runner_pid"
expect_exit 0 20
echo "failing at once: ok"
echo "contained loop: ok"
