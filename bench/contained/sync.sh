#!/usr/bin/env bash
# How far apart picture and sound are in a recording: a stand-in piece (flash_click, shown as
# stillpicture by a copy of the runner beside it) turns white and clicks at the same moment every
# two seconds; the run is recorded for some seconds, then each flash's first picture and each
# click's first sample are found in the file. Prints each offset (the click's time less the
# flash's, in ms: above 0 the sound comes late), their median and the worst. A picture lasts
# 33 ms and the flash is seen at the first tick after it, so a click in step lands up to a
# picture before it; the engine's device block (23 ms) adds its own spread. The recording times
# the pictures later by what the sound server reports it holds of the piece's sound, to the
# nearest whole picture.
# Run with a sound server, from the top folder, on a
# release build with the benches:
#   tests/xsession --size 1920x1080 --sound -- bash bench/contained/sync.sh build-rel/bin [seconds]
source "$(dirname "$0")/../../tests/support/e2e.sh"
bin=$1
seconds=${2:-20}

stand_in=$e2e_work/stand-in
mkdir -p "$stand_in"
cp "$bin/contained" "$stand_in/contained"
cp "$bin/flash_click" "$stand_in/stillpicture"
file=$e2e_work/sync

# Each flash's first picture in the file: "seconds" a line.
flash_times() { # flash_times <file.mkv>
    ffprobe -v error -f lavfi -i "movie=$1,signalstats" -show_entries frame=pts_time:frame_tags=lavfi.signalstats.YAVG \
        -of csv=p=0 | awk -F, '{ white = $2 > 128 } white && !was { print $1 } { was = white }'
}

# Each click's first sample in the file, after a third of a second of quiet: "seconds" a line.
click_times() { # click_times <file.mkv>
    local start
    start=$(ffprobe -v error -select_streams a -show_entries stream=start_time -of csv=p=0 "$1")
    ffmpeg -v error -nostdin -i "$1" -map 0:a:0 -ac 1 -f s16le -acodec pcm_s16le - | od -An -v -td2 -w2 |
        awk -v start="$start" '{ loud = $1 > 3000 || $1 < -3000 } loud && quiet >= 14700 { printf "%.6f\n", start + (NR - 1) / 44100 } { quiet = loud ? 0 : quiet + 1 }'
}

start_contained "$stand_in/contained" stillpicture --record "$file"
sleep "$seconds"
kill -TERM "$runner_pid"
wait_until 60 ! piece_running || fail "the recording did not end"
piece_pid=
flash_times "$file.mkv" >"$e2e_work/flashes.txt"
click_times "$file.mkv" >"$e2e_work/clicks.txt"
[ -s "$e2e_work/flashes.txt" ] || fail "no flash in the recording"
[ -s "$e2e_work/clicks.txt" ] || fail "no click in the recording"
# Each flash with the click nearest to it, a second either way at most.
awk 'NR == FNR { clicks[n++] = $1; next }
    { best = ""; for (i = 0; i < n; i++) { d = clicks[i] - $1; if (d > -1 && d < 1 && (best == "" || d * d < best * best)) best = d }
      if (best != "") printf "%.1f\n", best * 1000 }' "$e2e_work/clicks.txt" "$e2e_work/flashes.txt" >"$e2e_work/offsets.txt"
echo "flashes $(wc -l <"$e2e_work/flashes.txt"), clicks $(wc -l <"$e2e_work/clicks.txt"), paired $(wc -l <"$e2e_work/offsets.txt")"
echo "offsets (ms): $(paste -sd' ' "$e2e_work/offsets.txt")"
sort -g "$e2e_work/offsets.txt" | awk '{ v[NR] = $1; a = $1 < 0 ? -$1 : $1; if (a > worst) { worst = a; signed = $1 } }
    END { if (NR == 0) exit 1; m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "median %.1f ms, worst %.1f ms\n", m, signed }' \
    || fail "no flash with a click beside it"
