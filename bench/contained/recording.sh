#!/usr/bin/env bash
# What recording a contained run costs, for stillpicture, cursororbit and roundgrid: the share of
# one core used over 20 seconds by FFmpeg (the lossless encoder) and by the runner (which takes
# the nested screen's pictures), the pictures that decode from the file a second of its length
# (30 when the machine keeps up),
# the lossless file's size per minute, then the web copy's size per
# minute and the time it takes per minute recorded. Run inside a desktop that is not 1024x768,
# with a sound server, from the top folder:
#   tests/xsession --size 1920x1080 --sound -- bash bench/contained/recording.sh build/bin
source "$(dirname "$0")/../../tests/support/e2e.sh"
source "$(dirname "$0")/../support/cpu_share.sh"
bin=$1
seconds=20

# Size in MB per minute of a file lasting a number of seconds.
per_minute() { # per_minute <file> <seconds>
    awk -v bytes="$(stat -c %s "$1")" -v s="$2" 'BEGIN { printf "%.1f", bytes / 1e6 * 60 / s }'
}

printf "%-12s %12s %12s %12s %14s %14s %16s\n" piece "FFmpeg CPU" "runner CPU" "pictures/s" "mkv MB/min" "webm MB/min" "web copy s/min"
for piece in stillpicture cursororbit roundgrid; do
    file=$e2e_work/$piece
    start_contained "$bin/contained" "$piece" --record "$file" --web-copy
    encoder=$(wait_for_output 10 pgrep -P "$runner_pid" -x ffmpeg) || fail "no FFmpeg under the runner"
    read -r encoder_share runner_share < <(core_shares "$seconds" "$encoder" "$runner_pid")
    kill -TERM "$runner_pid"
    wait_until 60 test -e "$file.webm" || fail "no web copy of $piece"
    copy_start=$(microseconds_now)
    wait_until 600 ! piece_running || fail "the web copy of $piece did not end"
    copy_end=$(microseconds_now)
    piece_pid=
    duration=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$file.mkv")
    pictures=$(ffprobe -v error -count_frames -select_streams v -show_entries stream=nb_read_frames -of csv=p=0 "$file.mkv")
    printf "%-12s %10s %% %10s %% %12s %14s %14s %16s\n" "$piece" "$encoder_share" "$runner_share" \
        "$(awk -v n="$pictures" -v d="$duration" 'BEGIN { printf "%.1f", n / d }')" \
        "$(per_minute "$file.mkv" "$duration")" "$(per_minute "$file.webm" "$duration")" \
        "$(awk -v t=$((copy_end - copy_start)) -v d="$duration" 'BEGIN { printf "%.0f", t / 1e6 * 60 / d }')"
    rm -f "$file.mkv" "$file.webm"
done
