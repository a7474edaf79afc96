# shellcheck shell=bash
# Sound, with tests/xsession --sound: what the private sound server plays, recorded from the
# monitor of its null sink as raw 16-bit little-endian stereo at 44100 Hz. Sourced by e2e.sh.

record_pid=
# Records until stop_recording. The recorder's latency is 20 ms unless told: a recorder that may
# fall behind over a long run is given more, so that it loses nothing that was played.
start_recording() { # start_recording <file.raw> [latency in ms]
    parec -d pieces.monitor --format=s16le --rate=44100 --channels=2 --latency-msec="${2:-20}" --raw >"$1" &
    record_pid=$!
    wait_until 10 eval 'pactl list short source-outputs | grep -q .' || fail "the recorder did not attach"
    # An idle null sink sleeps and holds new streams back for up to 2 s: wake it up.
    pactl suspend-sink pieces 1
    pactl suspend-sink pieces 0
}

stop_recording() {
    [ -n "$record_pid" ] && kill "$record_pid" 2>/dev/null && wait "$record_pid" 2>/dev/null
    record_pid=
}

# The left channel of a recording from its first sample louder than 1000, for a number of
# seconds, as "<rising zero crossings per second> <peak>"; "0 0" when nothing is loud.
measure_tone() { # measure_tone <file.raw> <seconds>
    sox -t raw -r 44100 -e signed -b 16 -c 2 "$1" -t dat - 2>/dev/null | awk -v seconds="$2" '
        /^;/ { next }
        {
            v = $2 * 32768
            if (!started) { if (v > 1000 || v < -1000) { started = 1; start = n } else { n++; next } }
            if (n - start >= seconds * 44100) exit
            if (v < 0) neg = 1
            else if (neg) { neg = 0; if (crossings == 0) first = n; last = n; crossings++ }
            if (v > peak) peak = v
            if (-v > peak) peak = -v
            n++
        }
        END {
            if (crossings < 2) { print 0, int(peak); exit }
            printf "%.2f %d\n", (crossings - 1) * 44100 / (last - first), peak
        }'
}

# The largest sample magnitude of a whole recording.
peak_of() { # peak_of <file.raw>
    sox -t raw -r 44100 -e signed -b 16 -c 2 "$1" -n stat 2>&1 | awk '/Maximum amplitude/ { max = $3 } /Minimum amplitude/ { min = -$3 } END { m = max > min ? max : min; printf "%d\n", m * 32768 }'
}

# True when a recording holds a sample louder than the level.
heard() { # heard <file.raw> <level>
    [ "$(peak_of "$1")" -gt "$2" ]
}
