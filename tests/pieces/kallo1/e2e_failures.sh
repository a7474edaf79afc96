#!/usr/bin/env bash
# Kallo1 with a sound file it cannot play (missing, empty, only a header, garbage) shows one
# "Can't play stream" box, draws no trace and still moves (by itself and by its arrows) and closes; without a sound server it
# shows the start-up box, then the stream box. Nothing reaches standard error.
# e2e_failures.sh <Kallo1> <Data.mp3> <case...>, cases: missing empty header-only garbage no-server
source "$(dirname "$0")/../../support/e2e.sh"
kallo1=$1 data=$2
shift 2
play_box=$(printf "Can't play stream\r\n(Error code : 5)")

run_case() { # run_case <name> <prepare the folder...>
    local name=$1 folder="$e2e_work/$1"
    shift
    mkdir -p "$folder"
    cp "$kallo1" "$folder/Kallo1"
    "$@" "$folder/Data.mp3"
    start_piece "$folder/Kallo1"
    if [ "$name" = no-server ]; then
        expect_box "BASS Error" "$(printf "Can't initialize digital sound system\r\n(Error code : 3)")"
        expect_box "BASS Error" "$(printf "Can't play stream\r\n(Error code : 1)")"
    else
        expect_box "BASS Error" "$play_box"
    fi
    sleep 1.5
    window_titled "BASS Error" >/dev/null && fail "$name: a further box appeared"
    piece_running || fail "$name: Kallo1 ended"
    local window x y black
    window=$(window_titled Orvane)
    # The window leaves the middle by itself 2 s after it was made, and then stays 30 s or more:
    # clicked before that move, the arrow could be gone from under the pointer.
    wait_until 10 ! window_at "$window" 384 343 || fail "$name: the window did not move by itself"
    read -r x y _ < <(window_geometry "$window")
    screenshot "$e2e_work/shot.png"
    black=$(count_pixels "$e2e_work/shot.png" "181x56+$((x + 75))+$((y + 25))" 0,0,0)
    [ "$black" -eq 0 ] || fail "$name: a trace is drawn"
    click_while_stopped $((x + 18)) $((y + 40))
    wait_until 5 window_at "$window" $((x - 129)) || fail "$name: the left arrow did not move the window"
    click_while_stopped $((x - 129 + 231 + 12)) $((y + 12))
    expect_exit 0
    # The box is the whole report: the decoder, given what it cannot read, prints nothing.
    [ ! -s "$e2e_work/piece.err" ] || fail "$name: Kallo1 wrote on standard error: $(head -c 300 "$e2e_work/piece.err")"
}

missing() { :; }
empty() { : >"$1"; }
header_only() { head -c 200 "$data" >"$1"; }
garbage() { head -c 20000 /dev/urandom >"$1"; }

for name in "$@"; do
    case "$name" in
        missing) run_case missing missing ;;
        empty) run_case empty empty ;;
        header-only) run_case header-only header_only ;;
        garbage) run_case garbage garbage ;;
        no-server) PULSE_SERVER="unix:$e2e_work/no-sound-server" run_case no-server cp "$data" ;;
        *) fail "unknown case $name" ;;
    esac
done
echo "Kallo1 failures ($*): ok"
