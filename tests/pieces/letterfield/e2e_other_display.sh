#!/usr/bin/env bash
# Run by e2e_single.sh inside a second test desktop while a letterfield runs on the first: a start
# here is not refused, switches this desktop to 800x600, and gives it back on SIGTERM.
# e2e_other_display.sh <letterfield>
source "$(dirname "$0")/../../support/e2e.sh"
piece=$1

screen_is 1024x768 || fail "the second desktop is $(screen_size) before the start"
start_piece "$piece"
wait_until 10 screen_is 800x600 || fail "a start on a second display did not switch it ($(screen_size))"
[ -z "$(window_titled letterfield)" ] || fail "a start on a second display was refused"
kill -TERM "$piece_pid"
expect_exit 0 10
wait_until 2 screen_is 1024x768 || fail "the second desktop is $(screen_size) after the end"
