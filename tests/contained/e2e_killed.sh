#!/usr/bin/env bash
# However the runner is ended, nothing it started outlives it: a signal it can handle ends the
# piece, the window manager and the nested server in order; after SIGKILL its guardian does, and
# once the piece has ended every other process of the run ends within three seconds, however
# slowly PID 1 collects orphans.
# letterfield (with a guardian of its own) gives the nested display its 1024x768 back before the
# nested server goes.
# One row a case: piece | signal.
# e2e_killed.sh <contained>
source "$(dirname "$0")/../support/e2e.sh"
source "$(dirname "$0")/support.sh"
runner=$1

rows=(
    "letterfield|KILL"
    "letterfield|TERM"
    "cursororbit|KILL"
    "hyperpages|TERM"
    "stillpicture|INT"
)
for row in "${rows[@]}"; do
    IFS='|' read -r piece signal <<<"$row"
    start_contained "$runner" "$piece"
    if [ "$piece" = letterfield ]; then
        DISPLAY=$nested stdbuf -oL xev -root -event randr >"$e2e_work/modes.txt" 2>/dev/null &
        watcher=$!
        wait_until 20 eval '[ "$(display_size "$nested")" = 800x600 ]' || fail "the nested display did not become 800x600"
    fi
    started=$(descendants_of "$runner_pid")
    [ "$(echo "$started" | wc -l)" -ge 4 ] || fail "expected a guardian, a nested server, a window manager and $piece; found: $started"
    server_pid=$(pgrep -P "$runner_pid" -x Xephyr)
    kill -"$signal" "$runner_pid"
    if [ "$signal" = KILL ]; then
        # The piece may take the guardian's grace (letterfield gives the display back first).
        expect_ended 10 "after SIGKILL of the runner" "$nested_pid"
        # shellcheck disable=SC2086
        expect_ended 3 "3 s after the end of $piece" $started
    fi
    wait "$runner_pid" 2>/dev/null
    piece_pid=
    # shellcheck disable=SC2086
    expect_gone 20 "after SIG$signal of the runner" $started
    expect_display_released "$nested" "$server_pid"
    if [ "$piece" = letterfield ]; then
        # The watcher ends with the nested server; the sizes the screen took from when it was
        # 800x600, in order:
        expect_gone 10 "the watcher of the nested display" "$watcher"
        sizes=$(awk '/^RRScreenChangeNotify/ { screen = 1 } screen && /width/ { print $1 $2 $3 $4; screen = 0 }' "$e2e_work/modes.txt" | uniq | tr '\n' ' ')
        [[ "$sizes" == *"width1024,height768, " ]] \
            || fail "after SIG$signal the nested display took the sizes $sizes, expected 1024x768 last"
    fi
    echo "$piece, SIG$signal: ok"
done
echo "contained killed: ok"
