#!/usr/bin/env bash
# The desktop is always given back: SIGTERM, SIGINT and SIGHUP take the piece's normal way out
# (status 0); after SIGKILL, a crash (SIGSEGV), the loss of its X connection (xkill) or a SIGKILL of
# its whole process group (GROUP) its guardian restores the desktop. Each time the screen is back
# at 1024x768 within 2 seconds and the guardian is gone. With --warning, on a desktop of 8 bits,
# the signal comes while the colour warning (drawn without the toolkit) waits for OK: the piece
# ends with status 0 all the same, the desktop untouched.
# e2e_signals.sh <letterfield> [--warning] <TERM|INT|HUP|KILL|SEGV|XKILL|GROUP>...
source "$(dirname "$0")/../../support/e2e.sh"
piece=$1
shift
warning=0
if [ "${1:-}" = --warning ]; then
    warning=1
    shift
fi

for signal in "$@"; do
    screen_is 1024x768 || fail "the desktop is $(screen_size) before the SIG$signal run"
    if [ "$warning" = 1 ]; then
        start_piece "$piece"
        wait_until 15 window_titled Avertissement || fail "no warning titled Avertissement"
        kill -"$signal" "$piece_pid"
        expect_exit 0 5
        continue
    fi
    # Started as a shell starts a job: leading a process group of its own.
    [ "$signal" = GROUP ] && set -m
    if [ "$signal" = SEGV ]; then
        # The SIGSEGV sent here is not a fault of the piece: it dies of it as it would without the
        # sanitizers, which would otherwise report it as a crash.
        ASAN_OPTIONS="${ASAN_OPTIONS:-}:handle_segv=0" start_piece "$piece"
    else
        start_piece "$piece"
    fi
    set +m
    wait_until 10 screen_is 800x600 || fail "the desktop did not become 800x600"
    # The splash closes once the desktop has switched: the animation window is the one that stays.
    animation=$(wait_for_output 10 window_titled Fenetre) || fail "no animation window came up"
    mapfile -t guardians < <(pgrep -P "$piece_pid")
    [ "${#guardians[@]}" -gt 0 ] || fail "no guardian runs beside the piece"
    if [ "$signal" = XKILL ]; then
        xkill -id "$animation" >/dev/null
    elif [ "$signal" = GROUP ]; then
        kill -KILL -- -"$piece_pid"
    else
        kill -"$signal" "$piece_pid"
    fi
    wait_until 2 screen_is 1024x768 || fail "after SIG$signal the desktop is $(screen_size)"
    case "$signal" in
    TERM | INT | HUP) expect_exit 0 5 ;;
    *)
        wait_until 10 ! piece_running || fail "the piece outlived SIG$signal"
        wait "$piece_pid" 2>/dev/null
        piece_pid=
        ;;
    esac
    expect_gone 2 "the guardian after SIG$signal" "${guardians[@]}"
done
echo "letterfield signals: ok"
