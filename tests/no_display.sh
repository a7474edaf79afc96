#!/usr/bin/env bash
# Without an X display every piece says so in one line on standard error and exits with a
# non-zero status of its own (not a signal, not a core).
set -u
failed=0
for piece in "$@"; do
    err=$(mktemp)
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$piece" 2>"$err"
    status=$?
    lines=$(wc -l <"$err")
    if [ "$status" -eq 0 ] || [ "$status" -ge 128 ] || [ "$lines" -ne 1 ]; then
        echo "FAIL $(basename "$piece"): status $status, $lines lines on stderr:"
        cat "$err"
        failed=1
    fi
    rm -f "$err"
done
exit "$failed"
