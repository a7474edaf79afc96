#!/usr/bin/env bash
# roundgrid heard for a while (10 minutes unless told) beside a busy loop on one core: the gaps in
# what the sound server played, the server's own count of roundgrid's stream running dry, and the
# latency of that stream. Run inside a desktop with a private sound server, from the top folder:
#   tests/xsession --sound -- bash bench/roundgrid/sound_gaps.sh build/bin/roundgrid build/bin/sound_gaps [seconds]
source "$(dirname "$0")/../../tests/support/e2e.sh"
piece=$1 gaps=$2 seconds=${3:-600}

# The server writes each underrun of a stream to its log at the debug level; its log is the file
# tests/xsession gave it, beside the runtime folder that holds its socket.
pactl load-module module-cli-protocol-unix >/dev/null || exit 1
pacmd set-log-level 4 && pacmd set-log-time 1 || exit 1
server_log=$(dirname "$(dirname "${PULSE_SERVER#unix:}")")/pulseaudio.log
[ -f "$server_log" ] || fail "sound_gaps: no server log at $server_log"

( while :; do :; done ) &
busy_pid=$!
trap 'kill "$busy_pid"; e2e_cleanup' EXIT
start_recording "$e2e_work/sound.raw" 200
log_start=$(wc -l <"$server_log")
start_piece "$piece"

# The stream's latency as the server sees it, every 10 s: its buffer and the sink's (roundgrid's is
# the only stream played).
latencies=()
for ((elapsed = 0; elapsed < seconds; elapsed += 10)); do
    sleep 10
    piece_running || fail "sound_gaps: roundgrid ended early"
    latencies+=("$(pactl list sink-inputs | awk '/Buffer Latency:/ { buffer = $3 } /Sink Latency:/ { sink = $3 }
        END { if (buffer != "") printf "%.1f\n", (buffer + sink) / 1000 }')")
done
log_end=$(wc -l <"$server_log")
stop_piece TERM
stop_recording

# SDL names its stream "Audio Stream"; the log's times are seconds since the server started.
sed -n "$((log_start + 1)),${log_end}p" "$server_log" | grep "nderrun of 'Audio Stream'" >"$e2e_work/underruns.txt"
underruns=$(wc -l <"$e2e_work/underruns.txt")
echo "roundgrid for $seconds s beside a busy loop:"
"$gaps" "$e2e_work/sound.raw"
echo "underruns of roundgrid's stream in the server's log: $underruns"
sed 's/^/  /' "$e2e_work/underruns.txt"
printf '%s\n' "${latencies[@]}" | awk 'NF { n++; sum += $1; if ($1 > most) most = $1 }
    END { if (n) printf "latency (server buffer + sink): %.1f ms on average, %.1f ms at most, over %d looks\n", sum / n, most, n }'
