#!/usr/bin/env bash
# Served over VNC (--vnc), the runner needs no desktop of its own: the piece runs on an Xvnc
# screen of 1024x768, 24 bits, 96 dpi, that takes the sizes letterfield switches to, and viewers
# reach it through the runner's Unix socket alone (owner only, no TCP port), which greets them as
# an RFB 3.8 server does. SIGTERM to the runner ends the piece, its window manager and the
# server, and removes the socket.
# One row a case: piece | the screen size while it runs.
# e2e_vnc.sh <contained>
source "$(dirname "$0")/../support/e2e.sh"
runner=$1

rows=(
    "stillpicture|1024x768"
    "letterfield|800x600"
)
for row in "${rows[@]}"; do
    IFS='|' read -r piece size <<<"$row"
    socket=$e2e_work/$piece.vnc
    # env leaves the runner the process that start_contained watches; it runs with no DISPLAY.
    start_contained env "$piece" -u DISPLAY "$runner" --vnc "$socket"
    server_pid=$(pgrep -P "$runner_pid" -x Xvnc) || fail "$piece: no Xvnc among the runner's children"
    wait_until 20 screen_is "$size" "$nested" || fail "$piece: the screen is $(screen_size "$nested"), not $size"
    [ "$(DISPLAY=$nested xdpyinfo | awk '/resolution:/ { print $2 }')" = 96x96 ] || fail "$piece: the screen is not at 96 dpi"
    DISPLAY=$nested xdpyinfo | grep -q 'depth of root window: *24 planes' || fail "$piece: the screen is not 24 bits deep"
    [ -S "$socket" ] || fail "$piece: no socket at $socket"
    [ "$(stat -c %a "$socket")" = 600 ] || fail "$piece: the socket's mode is $(stat -c %a "$socket"), not 600"
    [ "$(rfb_greeting "$socket")" = "RFB 003.008" ] || fail "$piece: the socket does not greet as RFB 3.8"
    ! ss -H -ltnp | grep -q "pid=$server_pid," || fail "$piece: Xvnc listens on TCP: $(ss -H -ltnp | grep "pid=$server_pid,")"
    mapfile -t started < <(descendants_of "$runner_pid")
    kill -TERM "$runner_pid"
    wait "$runner_pid"
    status=$?
    piece_pid=
    [ "$status" -eq 0 ] || fail "$piece: the runner ended with $status after SIGTERM"
    expect_gone 20 "$piece: after SIGTERM of the runner" "${started[@]}"
    [ ! -e "$socket" ] || fail "$piece: the socket is left behind"
    expect_display_released "$nested" "$server_pid"
    echo "$piece over VNC: ok"
done
echo "contained over VNC: ok"
