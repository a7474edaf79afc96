#!/usr/bin/env bash
# What recording a contained run costs, for each piece of the catalogue. Live, over 20 seconds of
# the run: the share of one core used by FFmpeg (the live lossless encoder) and by the runner
# (which takes the nested screen's pictures), both together (what the recording costs beside the
# piece), the pictures that decode from the file a second of its length (30 when the machine keeps
# up) and the live capture's size per minute. After the run: the archive file's size per minute,
# and the time and processor time (all its threads) its making and proving take per minute
# recorded; then the web copy's size per minute and the time it takes per minute recorded. Run
# inside a desktop that is not 1024x768, with a sound server, from the top folder:
#   tests/xsession --size 1920x1080 --sound -- bash bench/contained/recording.sh build/bin
source "$(dirname "$0")/../../tests/support/e2e.sh"
source "$(dirname "$0")/../../tests/support/catalogue.sh"
source "$(dirname "$0")/../support/cpu_share.sh"
bin=$1
seconds=20

# Size in MB per minute of a file lasting a number of seconds.
per_minute() { # per_minute <bytes> <seconds>
    awk -v bytes="$1" -v s="$2" 'BEGIN { printf "%.1f", bytes / 1e6 * 60 / s }'
}

# Seconds per minute recorded of a time in microseconds, for a recording lasting a number of
# seconds.
seconds_per_minute() { # seconds_per_minute <microseconds> <seconds>
    awk -v t="$1" -v d="$2" 'BEGIN { printf "%.0f", t / 1e6 * 60 / d }'
}

# The processor time, in microseconds, of the children a process has collected: the encoders
# it ran and waited for.
children_time() { # children_time <pid>
    awk -v hz="$(getconf CLK_TCK)" '{ printf "%d", ($16 + $17) * 1e6 / hz }' "/proc/$1/stat"
}

# Waits for a line of the runner's on its standard error.
said() { grep -qF "$1" "$e2e_work/piece.err"; }

printf "%-12s %9s %9s %9s %9s %9s %10s %10s %10s %9s %9s\n" piece "FFmpeg" "runner" "recorder" "pictures" \
    "live" "archive" "archive" "archive" "webm" "web copy"
printf "%-12s %9s %9s %9s %9s %9s %10s %10s %10s %9s %9s\n" "" "CPU" "CPU" "CPU" "a second" \
    "MB/min" "MB/min" "s/min" "CPU s/min" "MB/min" "s/min"
mapfile -t pieces < <(catalogue_pieces)
for piece in "${pieces[@]}"; do
    file=$e2e_work/$piece
    start_contained "$bin/contained" "$piece" --record "$file" --web-copy
    encoder=$(wait_for_output 10 pgrep -P "$runner_pid" -x ffmpeg) || fail "no FFmpeg under the runner"
    read -r encoder_share runner_share < <(core_shares "$seconds" "$encoder" "$runner_pid")
    kill -TERM "$runner_pid"
    wait_until 60 said "fichier d'archive FFV1" || fail "the archive file of $piece was not begun"
    live_bytes=$(stat -c %s "$file.live.mkv")
    archive_start=$(microseconds_now)
    archive_cpu_start=$(children_time "$runner_pid")
    wait_until 600 said "copie pour le web" || fail "the archive file of $piece was not made: $(cat "$e2e_work/piece.err")"
    archive_end=$(microseconds_now)
    archive_cpu_end=$(children_time "$runner_pid")
    wait_until 600 ! piece_running || fail "the web copy of $piece did not end"
    copy_end=$(microseconds_now)
    piece_pid=
    duration=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$file.mkv")
    pictures=$(grep -c '^0,' "$file.framemd5")
    printf "%-12s %7s %% %7s %% %7s %% %9s %9s %10s %10s %10s %9s %9s\n" "$piece" "$encoder_share" "$runner_share" \
        "$(awk -v a="$encoder_share" -v b="$runner_share" 'BEGIN { printf "%.1f", a + b }')" \
        "$(awk -v n="$pictures" -v d="$duration" 'BEGIN { printf "%.1f", n / d }')" \
        "$(per_minute "$live_bytes" "$duration")" "$(per_minute "$(stat -c %s "$file.mkv")" "$duration")" \
        "$(seconds_per_minute $((archive_end - archive_start)) "$duration")" \
        "$(seconds_per_minute $((archive_cpu_end - archive_cpu_start)) "$duration")" \
        "$(per_minute "$(stat -c %s "$file.webm")" "$duration")" \
        "$(seconds_per_minute $((copy_end - archive_end)) "$duration")"
    rm -f "$file".*
done
