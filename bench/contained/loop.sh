#!/usr/bin/env bash
# The loop's runner over many restarts, as an exhibition's would go through in days: stillpicture,
# looped alone, is killed as soon as its window shows, again and again. Every tenth of the way
# (and after the first restart), a line: the runner's memory (resident set), its open descriptors,
# threads and processes (its guardian, the nested server, the window manager and the piece), the
# X resources its windows' client holds on the desktop's display, as xrestop counts them (windows,
# pixmaps, GCs, fonts, cursors and the rest), and the number of X clients on the desktop's display
# and in the nested one (the runner's own connections there hold no resources of their own). Figures that stay flat are a runner that can run for weeks. At
# the end, the time from a kill to the next piece's process (the runner's share: it waits for the
# killed piece's windows to go) and to its window (the piece's own start-up added). Run inside a
# desktop, from the top folder:
#   tests/xsession --size 1920x1080 -- bash bench/contained/loop.sh build/bin [restarts, 1000]
source "$(dirname "$0")/../../tests/support/e2e.sh"
bin=$1
restarts=${2:-1000}
# The waits are timed.
poll_seconds=0.02

# "clients resources windows pixmaps" on a display: how many X clients it has, and what those of a
# process hold.
x_resources() { # x_resources <display> <pid>
    DISPLAY=$1 xrestop -b -m 1 2>/dev/null | awk -v pid="$2" '
        /^[0-9]+ - / {
            clients++
            # "0 - Its window name ( PID:1234 ):", or "( PID:  ?   ):" when the server cannot tell.
            id = match($0, /PID: *[0-9]+ *\):$/) ? substr($0, RSTART, RLENGTH) : ""
            gsub(/[^0-9]/, "", id)
            mine = id != "" && id + 0 == pid
            next
        }
        mine {
            split($0, field, ":")
            name = field[1]; gsub(/^[ \t]+|[ \t]+$/, "", name)
            value = field[2] + 0
            if (name ~ /bytes|res_/) next
            resources += value
            if (name == "windows") windows += value
            if (name == "pixmaps") pixmaps += value
        }
        END { print clients + 0, resources + 0, windows + 0, pixmaps + 0 }'
}

# A line of figures about the runner after so many restarts.
report() { # report <restarts>
    local rss fds threads processes desktop nested_figures
    rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$runner_pid/status")
    threads=$(awk '/^Threads:/ { print $2 }' "/proc/$runner_pid/status")
    fds=$(find "/proc/$runner_pid/fd" -mindepth 1 | wc -l)
    processes=$(descendants_of "$runner_pid" | wc -l)
    read -ra desktop < <(x_resources "$DISPLAY" "$runner_pid")
    read -ra nested_figures < <(x_resources "$nested" "$runner_pid")
    printf "%9d %9d kB %5d %8d %10d   %7d %9d %7d %7d   %7d\n" "$1" "$rss" "$fds" "$threads" "$processes" \
        "${desktop[@]}" "${nested_figures[0]}"
}

# The stillpicture the runner has started in place of the one given.
next_piece() { # next_piece <pid of the one killed>
    local now
    now=$(piece_of "$runner_pid" stillpicture)
    [ -n "$now" ] && [ "$now" != "$1" ] && echo "$now"
}

"$bin/contained" --loop stillpicture 2>"$e2e_work/piece.err" &
runner_pid=$!
piece_pid=$runner_pid
wait_for_contained_piece "$runner_pid" stillpicture

printf "%9s %12s %5s %8s %10s   %-34s   %s\n" restarts "runner RSS" fds threads processes \
    "desktop: clients res. windows pixmaps" "nested: clients"
times=()
process_times=()
for ((done = 1; done <= restarts; done++)); do
    killed=$nested_pid
    start=$(microseconds_now)
    kill -KILL "$killed"
    nested_pid=$(wait_for_output 30 next_piece "$killed") || fail "stillpicture did not come back after restart $done"
    process_times+=($((($(microseconds_now) - start) / 1000)))
    wait_until 30 has_window "$nested_pid" "$nested" || fail "stillpicture showed no window after restart $done"
    times+=($((($(microseconds_now) - start) / 1000)))
    if [ "$done" -eq 1 ] || [ $((done % (restarts / 10 > 0 ? restarts / 10 : 1))) -eq 0 ]; then
        report "$done"
    fi
done
# "median, mean, slowest over N restarts" of the times given, in milliseconds.
spread() { # spread <ms...>
    printf '%s\n' "$@" | sort -n | awk '{ t[NR] = $1; sum += $1 }
        END { printf "median %d ms, mean %d ms, slowest %d ms over %d restarts\n", t[int((NR + 1) / 2)], sum / NR, t[NR], NR }'
}
echo "kill to the next piece's process: $(spread "${process_times[@]}")"
echo "kill to the next window: $(spread "${times[@]}")"
kill -TERM "$runner_pid"
wait "$runner_pid"
piece_pid=
grep -c "démarre$" "$e2e_work/piece.err" | xargs printf "journal: %d starts told\n"
