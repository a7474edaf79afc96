#!/usr/bin/env bash
# Without an X display every piece says so in one line on standard error and exits with a
# non-zero status of its own (not a signal, not a core).
# no_display.sh <piece executable...>
source "$(dirname "$0")/support/e2e.sh"

for piece in "$@"; do
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$piece" 2>"$e2e_work/err.txt"
    status=$?
    lines=$(wc -l <"$e2e_work/err.txt")
    if [ "$status" -eq 0 ] || [ "$status" -ge 128 ] || [ "$lines" -ne 1 ]; then
        fail "$(basename "$piece"): status $status, $lines lines on stderr: $(cat "$e2e_work/err.txt")"
    fi
done
echo "no display: ok"
