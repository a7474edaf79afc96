#!/usr/bin/env bash
# Kallo0 without a sound server: the start-up box, then the stream box at activation, each with
# its exact text; afterwards the window keeps counting and moving, and no further box comes;
# standard error stays empty. Started with a key held, neither box is answered by it.
# e2e_no_sound.sh <Kallo0>
source "$(dirname "$0")/../../support/e2e.sh"
piece=$1
# A server named but absent: the sound library neither finds nor starts one.
export PULSE_SERVER="unix:$e2e_work/no-sound-server"

start_piece "$piece"
expect_box "BASS Error" "$(printf "Can't initialize digital sound system\r\n(Error code : 3)")"
expect_box "BASS Error" "$(printf "Could not create user stream\r\n(Error code : 1)")"
sleep 1.5
window_titled "BASS Error" >/dev/null && fail "a third box appeared"
piece_running || fail "Kallo0 ended after the sound failures"

window=$(window_titled "Orvane - Kallo 0") || fail "no window titled \"Orvane - Kallo 0\""
# The label counts: its pixels change from one half second to the next.
wait_for_change 2 80x10+473+343 || fail "the label did not change"
click_while_stopped $((384 + 18)) $((343 + 40))
wait_until 5 window_at "$window" 255 343 || fail "the left arrow did not move the window"
click_while_stopped $((255 + 231 + 12)) $((343 + 12))
expect_exit 0
# The boxes are the whole report: nothing reaches standard error, from the sound library's fallbacks
# either.
[ ! -s "$e2e_work/piece.err" ] || fail "Kallo0 wrote to standard error"

# Started with Return held (the Return that started it from a terminal, held a little long): the
# key's repeats and its release answer neither box; a new Return does.
trap 'xdotool keyup Return; e2e_cleanup' EXIT
xdotool keydown Return
start_piece "$piece"
box=$(wait_for_output 20 window_titled "BASS Error") || fail "no box with the Return held"
expect_box_outlasts_held_key "$box" Return
xdotool windowactivate --sync "$box" key Return
wait_until 10 ! window_shown "$box" || fail "a new Return did not answer the start-up box"
expect_box "BASS Error" "$(printf "Could not create user stream\r\n(Error code : 1)")"
stop_piece TERM
echo "Kallo0 without sound: ok"
