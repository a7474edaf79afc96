#!/usr/bin/env bash
# roundgrid heard for a while (10 minutes unless told) beside a busy loop on one core: the gaps in
# what the sound server played, the server's own count of roundgrid's stream running dry, and the
# latency of that stream. Run inside a desktop with a private sound server, from the top folder:
#   tests/xsession --sound -- bash bench/roundgrid/sound_gaps.sh build/bin/roundgrid build/bin/sound_gaps [seconds]
set -u
piece=$1 gaps=$2 seconds=${3:-600}
work=$(mktemp -d "${TMPDIR:-/tmp}/sound_gaps.XXXXXX")
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# The server writes each underrun of a stream to its log at the debug level; its log is the file
# tests/xsession gave it, beside the runtime folder that holds its socket.
pactl load-module module-cli-protocol-unix >/dev/null || exit 1
pacmd set-log-level 4 && pacmd set-log-time 1 || exit 1
server_log=$(dirname "$(dirname "${PULSE_SERVER#unix:}")")/pulseaudio.log
[ -f "$server_log" ] || { echo "sound_gaps: no server log at $server_log" >&2; exit 1; }

( while :; do :; done ) &
pids+=($!)
# A roomy recording latency: a recorder that falls behind must not lose what was played.
parec -d pieces.monitor --format=s16le --rate=44100 --channels=2 --latency-msec=200 --raw >"$work/sound.raw" &
pids+=($!)
until pactl list short source-outputs | grep -q .; do sleep 0.1; done
pactl suspend-sink pieces 1
pactl suspend-sink pieces 0
log_start=$(wc -l <"$server_log")
"$piece" 2>"$work/piece.err" &
piece_pid=$!
pids+=("$piece_pid")

# The stream's latency as the server sees it, every 10 s: its buffer and the sink's (roundgrid's is
# the only stream played).
latencies=()
for ((elapsed = 0; elapsed < seconds; elapsed += 10)); do
    sleep 10
    kill -0 "$piece_pid" 2>/dev/null || { echo "sound_gaps: roundgrid ended early" >&2; cat "$work/piece.err" >&2; exit 1; }
    latencies+=("$(pactl list sink-inputs | awk '/Buffer Latency:/ { buffer = $3 } /Sink Latency:/ { sink = $3 }
        END { if (buffer != "") printf "%.1f\n", (buffer + sink) / 1000 }')")
done
log_end=$(wc -l <"$server_log")
kill "$piece_pid"
wait "$piece_pid" 2>/dev/null
kill "${pids[1]}"
wait "${pids[1]}" 2>/dev/null

# SDL names its stream "Audio Stream"; the log's times are seconds since the server started.
sed -n "$((log_start + 1)),${log_end}p" "$server_log" | grep "nderrun of 'Audio Stream'" >"$work/underruns.txt"
underruns=$(wc -l <"$work/underruns.txt")
echo "roundgrid for $seconds s beside a busy loop:"
"$gaps" "$work/sound.raw"
echo "underruns of roundgrid's stream in the server's log: $underruns"
sed 's/^/  /' "$work/underruns.txt"
printf '%s\n' "${latencies[@]}" | awk 'NF { n++; sum += $1; if ($1 > most) most = $1 }
    END { if (n) printf "latency (server buffer + sink): %.1f ms on average, %.1f ms at most, over %d looks\n", sum / n, most, n }'
