#!/usr/bin/env bash
# A contained run recorded with --record, on a test desktop with a sound server: each piece runs
# some seconds, ends one of the ways a run ends (the piece itself, the window closed, SIGTERM to
# the runner), and leaves FILE.mkv complete: FFV1 at 1024x768 and FLAC at 44100 Hz in stereo,
# decodable to its end, with pictures from its start on, the nested screen's pixel for pixel (the
# cursor the nested server draws, which its screenshots leave out, aside), its sound the piece's
# only, while the test desktop's output still hears it. Beside it, FILE.framemd5 is what FFmpeg
# makes of the file, FILE.report.json tells the run, the live capture is gone, and the file meets
# the MediaConch policy of the package; with --archive, the three are a BagIt bag that validates,
# and does no longer with one byte changed. A run killed outright leaves its live capture whole. A
# disk that fills up while recording, or while the archive file is made, stops it with a French
# message and status 4, what was recorded still playable. Then the refusals: no FFmpeg, no folder
# to write in, an earlier recording of the same name, a folder as the file, a bag's folder in use.
# With --web-copy, FILE.webm follows, in VP9 and Opus, as long as the recording.
# One row a case: piece | what happens during the run | how the run ends | runner options.
# e2e_record.sh <contained> <MediaConch policy>
source "$(dirname "$0")/../support/e2e.sh"
source "$(dirname "$0")/../support/catalogue.sh"
support=$(cd "$(dirname "$0")/../support" && pwd)
runner=$1
policy=$2

rows=(
    "stillpicture|still|click|--web-copy"
    "Kallo0|tone|term|--archive $e2e_work/sac"
    "letterfield|smaller|close|"
)

# What the recording holds, one stream a line: "ffv1,1024,768,bgr0" and "flac,44100,2".
streams_of() { # streams_of <file.mkv>
    ffprobe -v error -show_entries stream=codec_name,width,height,pix_fmt,sample_rate,channels -of csv=p=0 "$1" | sed 's/,*$//'
}

# Fails when the recording's pictures leave a second or more without one, from its start on: a
# busy machine may skip a few ticks, not the run's first seconds.
expect_pictures_throughout() { # expect_pictures_throughout <file.mkv>
    local gap
    gap=$(ffprobe -v error -select_streams v -show_entries packet=pts_time -of csv=p=0 "$1" \
        | awk 'NR == 1 && $1 >= 1 { printf "0 to %s\n", $1; exit } NR > 1 && $1 - last >= 1 { printf "%s to %s\n", last, $1; exit } { last = $1 }')
    [ -z "$gap" ] || fail "$1 has no picture from $gap s"
}

# The recording's sound as raw 16-bit stereo at 44100 Hz, as sound.sh measures it.
sound_of() { # sound_of <file.mkv> <file.raw>
    ffmpeg -v error -nostdin -i "$1" -map 0:a -f s16le -acodec pcm_s16le -ar 44100 -ac 2 -y "$2"
}

# The digest of each picture of the recording, one a line, with a box of 64x64 about a place
# painted black (where the nested server drew its cursor).
frame_digests() { # frame_digests <file.mkv> <x> <y>
    ffmpeg -v error -nostdin -i "$1" -map 0:v -vf "drawbox=x=$(($2 - 32)):y=$(($3 - 32)):w=64:h=64:color=black:t=fill" \
        -pix_fmt rgb24 -f framemd5 - | awk -F ', *' '!/^#/ { print $NF }'
}

# The digest of a screenshot of the nested screen as a picture of the recording shows it: in the
# middle of 1024x768 on black, with the box about the pointer painted black too.
screenshot_digest() { # screenshot_digest <shot.png> <x> <y>
    convert "$1" -background black -gravity center -extent 1024x768 +repage \
        -fill black -draw "rectangle $(($2 - 32)),$(($3 - 32)) $(($2 + 31)),$(($3 + 31))" -depth 8 rgb:- | md5sum | cut -d' ' -f1
}

# The nested pointer's place in the recording's pictures, "x y".
pointer_in_frame() {
    local x y width height
    read -r x y < <(DISPLAY=$nested mouse_position)
    IFS=x read -r width height < <(screen_size "$nested")
    echo $((x + (1024 - width) / 2)) $((y + (768 - height) / 2))
}

# Holds the nested screen still (the piece stopped), takes its screenshot, and lets the recording
# take a second of it.
still_screenshot() { # still_screenshot <shot.png>
    kill -STOP "$nested_pid"
    DISPLAY=$nested timeout 20 import -window root "$1" || fail "no screenshot of the nested screen"
    read -r pointer_x pointer_y < <(pointer_in_frame)
    sleep 1
    kill -CONT "$nested_pid"
}

# The picture held still is in the recording, pixel for pixel, for at least a number of pictures.
expect_screenshot_recorded() { # expect_screenshot_recorded <file.mkv> <shot.png> <pictures>
    local wanted found
    wanted=$(screenshot_digest "$2" "$pointer_x" "$pointer_y")
    found=$(frame_digests "$1" "$pointer_x" "$pointer_y" | grep -c "^$wanted\$")
    [ "$found" -ge "$3" ] || fail "$found pictures of $(basename "$1") show the nested screenshot, expected $3 or more"
}

# The file is complete: its length is known, and it decodes to its end without an error, each
# picture on the grid of 30 a second (a busy machine may leave gaps).
expect_playable() { # expect_playable <file.mkv> <least seconds>
    local duration counts
    duration=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$1")
    awk -v d="$duration" -v least="$2" 'BEGIN { exit !(d >= least) }' || fail "$(basename "$1") lasts ${duration:-nothing}, expected $2 s or more"
    ffmpeg -v error -nostdin -i "$1" -f null - 2>"$e2e_work/decode.err" || fail "$(basename "$1") does not decode: $(cat "$e2e_work/decode.err")"
    [ ! -s "$e2e_work/decode.err" ] || fail "decoding $(basename "$1") says: $(cat "$e2e_work/decode.err")"
    counts=$(ffprobe -v error -count_frames -count_packets -select_streams v -show_entries stream=nb_read_frames,nb_read_packets -of csv=p=0 "$1")
    [ "${counts%,*}" = "${counts#*,}" ] || fail "$(basename "$1"): only ${counts%,*} of its ${counts#*,} pictures decode"
    [ "${counts%,*}" -ge 4 ] || fail "$(basename "$1") holds only ${counts%,*} pictures"
    # Matroska keeps milliseconds: a 30th of a second is 33 or 34 of them.
    ffprobe -v error -select_streams v -show_entries packet=pts_time -of csv=p=0 "$1" | awk '
        NR > 1 { ticks = ($1 - last) * 30; if (ticks < 0.95 || ticks - int(ticks + 0.5) > 0.05 || int(ticks + 0.5) - ticks > 0.05) { print "a step of " $1 - last " s at " $1; exit 1 } }
        { last = $1 }' >"$e2e_work/steps.txt" || fail "$(basename "$1") is off the grid of 30 pictures a second: $(cat "$e2e_work/steps.txt")"
}

# What proves the file: its framemd5 is FFmpeg's of it, picture and sound; MediaConch passes it
# against the policy; the report names the piece and counts what the framemd5 lists; the live
# capture it was made from is gone.
expect_proved() { # expect_proved <base> <piece>
    local name
    name=$(basename "$1")
    ffmpeg -v error -nostdin -i "$1.mkv" -map 0 -f framemd5 - >"$e2e_work/remade.framemd5" || fail "no framemd5 of $name.mkv"
    cmp -s "$e2e_work/remade.framemd5" "$1.framemd5" || fail "$name.framemd5 is not the framemd5 of $name.mkv"
    grep -q '^1,' "$1.framemd5" || fail "$name.framemd5 lists no sound"
    mediaconch -p "$policy" "$1.mkv" >"$e2e_work/policy.txt"
    grep -qxF "pass! $1.mkv" "$e2e_work/policy.txt" || fail "$name.mkv does not meet the policy: $(cat "$e2e_work/policy.txt")"
    python3 - "$1.report.json" "$2" "$(grep -c '^0,' "$1.framemd5")" <<'PYTHON' || fail "$name.report.json: $(cat "$1.report.json")"
import json, sys
report = json.load(open(sys.argv[1], encoding="utf-8"))
assert report["piece"] == sys.argv[2], report["piece"]
assert report["pictures"] == int(sys.argv[3]), report["pictures"]
assert report["samples"] > 0 and report["sample_rate"] == 44100
assert report["started"] < report["ended"]
assert report["screen_sizes"] and report["ending"]["how"]
assert any(version.startswith("ffmpeg version") for version in report["versions"])
PYTHON
    [ ! -e "$1.live.mkv" ] || fail "the live capture $name.live.mkv is left beside $name.mkv"
}

# The bag holds the file, its framemd5 and its report, and validates; a copy with one byte
# changed does not.
expect_bag() { # expect_bag <bag> <base>
    local name
    name=$(basename "$2")
    for made in mkv framemd5 report.json; do
        cmp -s "$1/data/$name.$made" "$2.$made" || fail "the bag does not hold $name.$made"
    done
    python3 "$support/bagit_check.py" "$1" >"$e2e_work/bag.txt" 2>&1 || fail "the bag does not validate: $(cat "$e2e_work/bag.txt")"
    rm -rf "$e2e_work/damaged-bag"
    cp -r "$1" "$e2e_work/damaged-bag"
    printf 'X' | dd of="$e2e_work/damaged-bag/data/$name.mkv" bs=1 seek=4000 conv=notrunc 2>/dev/null
    ! python3 "$support/bagit_check.py" "$e2e_work/damaged-bag" >"$e2e_work/bag.txt" 2>&1 || fail "a bag with a byte changed validates"
}

for row in "${rows[@]}"; do
    IFS='|' read -r piece during ending options <<<"$row"
    # A user's name for a file, which neither FFmpeg nor a shell may read as more than a name.
    file="$e2e_work/$piece : l'essai"
    # shellcheck disable=SC2086 # the options are words
    start_contained "$runner" "$piece" --record "$file" $options
    toplevel=$(wait_for_output 20 window_titled "$(catalogue_title "$piece")") || fail "no window of the runner for $piece"
    case "$during" in
    still)
        # A sound played on the desktop beside the piece is not the piece's.
        sox -n -r 44100 -c 2 "$e2e_work/other.wav" synth 3 sine 1000 vol 0.5
        paplay "$e2e_work/other.wav" &
        other_pid=$!
        sleep 4
        still_screenshot "$e2e_work/shot.png"
        wait "$other_pid"
        ;;
    tone)
        # Kallo0 hums and falls silent at random, for up to 11 s: the run goes on until its tone
        # has been heard and a second after, so that the recording holds it, and for 5 s at least.
        started=$SECONDS
        start_recording "$e2e_work/heard.raw"
        wait_until 60 heard "$e2e_work/heard.raw" 15000 || fail "Kallo0 hummed nothing in a minute"
        sleep 1
        [ $((SECONDS - started)) -ge 5 ] || sleep $((5 - (SECONDS - started)))
        stop_recording
        ;;
    smaller)
        wait_until 20 screen_is 800x600 "$nested" || fail "letterfield did not switch the nested screen to 800x600"
        # The piece starts as soon as the recording has its first picture: 3 s more after the
        # switch make a file of 4 s or more, however quickly the piece switched.
        sleep 3
        still_screenshot "$e2e_work/shot.png"
        ;;
    esac
    case "$ending" in
    # The web copy is made after the run: slow on a busy machine.
    click) DISPLAY=$nested xdotool mousemove 512 384 click 1 && expect_exit 0 300 ;;
    # The archive file is made after the run, at the lowest priority: slow on a busy machine.
    term) kill -TERM "$runner_pid" && expect_exit 0 300 ;;
    close) wmctrl -i -c "$toplevel" && expect_exit 0 300 ;;
    esac
    grep -qF "enregistré dans « $file.mkv »" "$e2e_work/piece.err" || fail "the runner did not say where $piece was recorded: $(cat "$e2e_work/piece.err")"
    [ "$(streams_of "$file.mkv")" = "$(printf 'ffv1,1024,768,bgr0\nflac,44100,2')" ] || fail "$piece.mkv holds: $(streams_of "$file.mkv")"
    expect_playable "$file.mkv" 4
    expect_pictures_throughout "$file.mkv"
    sound_of "$file.mkv" "$e2e_work/recorded.raw" || fail "no sound in $piece.mkv"
    case "$during" in
    still)
        expect_screenshot_recorded "$file.mkv" "$e2e_work/shot.png" 1
        ! heard "$e2e_work/recorded.raw" 100 || fail "the desktop's own sound is in $piece.mkv (peak $(peak_of "$e2e_work/recorded.raw"))"
        ;;
    tone)
        read -r frequency peak < <(measure_tone "$e2e_work/recorded.raw" 0.05)
        awk -v f="$frequency" 'BEGIN { exit !(f >= 74 && f <= 76) }' || fail "Kallo0's tone is recorded at $frequency Hz, expected 75"
        [ "$peak" -ge 19000 ] || fail "Kallo0's tone is recorded at a peak of $peak, expected about 20000"
        # Passed on through a loopback, which may bend its first periods while it settles.
        heard "$e2e_work/heard.raw" 15000 || fail "the desktop's output did not hear Kallo0 (peak $(peak_of "$e2e_work/heard.raw"))"
        ;;
    smaller) expect_screenshot_recorded "$file.mkv" "$e2e_work/shot.png" 1 ;;
    esac
    expect_proved "$file" "$piece"
    if [[ "$options" == --archive* ]]; then
        expect_bag "${options#--archive }" "$file"
    fi
    if [[ "$options" == *--web-copy* ]]; then
        [ "$(ffprobe -v error -show_entries stream=codec_name -of csv=p=0 "$file.webm" | paste -sd,)" = vp9,opus ] \
            || fail "$piece.webm holds: $(ffprobe -v error -show_entries stream=codec_name -of csv=p=0 "$file.webm" | paste -sd,)"
        expect_playable "$file.webm" 4
    fi
    pactl list short modules | grep -q "pieces-enregistrement" && fail "the run's sink is left on the sound server after $piece"
done

# A run killed outright: its guardian ends the encoder as Ctrl+C would, and the live capture is
# whole and readable, though no archive file could be made of it.
file=$e2e_work/killed
start_contained "$runner" cursororbit --record "$file"
encoder=$(wait_for_output 20 pgrep -P "$runner_pid" -x ffmpeg) || fail "no FFmpeg under the recorded runner"
wait_until 30 test -s "$file.live.mkv" || fail "nothing was captured live into $file.live.mkv"
sleep 3
kill -KILL "$runner_pid"
wait "$runner_pid" 2>/dev/null
piece_pid=
expect_gone 20 "after SIGKILL of the recorded runner" "$encoder"
expect_playable "$file.live.mkv" 2
[ ! -e "$file.mkv" ] || fail "a killed run left an archive file that was never proved"

# A disk that fills up (a small file system of the test's own, mounted where only the run sees
# it), while the run is captured live or while the archive file is made after it: the recording
# stops with a French message and status 4, early enough, whatever the pace of writing, for the
# live capture to end whole and the disk to keep a quarter of itself free; no half archive file is
# left. The live capture is copied out before the file system goes.
# One row a case: piece | the disk's size in MiB | seconds the run lasts (0: until the disk is
# full) | the least of it the live capture fills, in MiB | what stops for the disk.
small_disks=(
    "cursororbit|6|0|1|live"
    "cursororbit|32|6|0|archive"
)
declare -A stopped=(
    [live]="l'enregistrement s'est arrêté au bout de [0-9]+,[0-9] s ; ce qui a été enregistré reste lisible"
    [archive]="le fichier d'archive n'a pas pu être fait ; l'enregistrement reste lisible"
)
small=$e2e_work/small
mkdir -p "$small"
if [ "$(id -u)" -eq 0 ]; then
    mounter=(unshare --mount)
elif unshare -Urm true 2>/dev/null; then
    mounter=(unshare -Urm)
else
    mounter=()
    echo "contained record: SKIPPED the full disk, as neither root nor a user namespace may mount a small file system here"
fi
for row in "${small_disks[@]}"; do
    [ "${#mounter[@]}" -gt 0 ] || break
    IFS='|' read -r piece size seconds least stage <<<"$row"
    rm -f "$e2e_work/plein.live.mkv" "$e2e_work/archive-left"
    # shellcheck disable=SC2016 # expanded by the inner shell
    "${mounter[@]}" sh -c 'mount -t tmpfs -o size="$4"m tmpfs "$1" || exit 99
        if [ "$6" -gt 0 ]; then
            timeout --preserve-status -s TERM "$6" "$2" --record "$1/plein" "$5"
        else
            "$2" --record "$1/plein" "$5"
        fi
        status=$?
        cp "$1/plein.live.mkv" "$3/plein.live.mkv"
        if [ -e "$1/plein.mkv" ] || [ -e "$1/plein.mkv.part" ]; then touch "$3/archive-left"; fi
        df -B1 --output=avail "$1" | tail -n 1 >"$3/left"
        exit "$status"' sh "$small" "$runner" "$e2e_work" "$size" "$piece" "$seconds" 2>"$e2e_work/piece.err" &
    piece_pid=$!
    expect_exit 4 300
    grep -qxE "contained : le disque est presque plein : ${stopped[$stage]} dans « $small/plein.live.mkv »." "$e2e_work/piece.err" \
        || fail "a full disk under $piece ($stage) was told as: $(cat "$e2e_work/piece.err")"
    expect_playable "$e2e_work/plein.live.mkv" 0.1
    [ ! -e "$e2e_work/archive-left" ] || fail "a half archive file of $piece was left on the full disk"
    [ "$(cat "$e2e_work/left")" -ge $((size * 1024 * 1024 / 4)) ] || fail "$piece left only $(cat "$e2e_work/left") bytes free on a disk of $size MiB"
    [ "$(stat -c %s "$e2e_work/plein.live.mkv")" -ge $((least * 1024 * 1024)) ] || fail "only $(stat -c %s "$e2e_work/plein.live.mkv") bytes of $piece were recorded on a disk of $size MiB"
    echo "$piece on a disk of $size MiB, full during the $stage: ok"
done

# Refused before anything starts: no nested server is left behind, nothing is written, and an
# earlier recording of the same name is kept as it was.
mkdir -p "$e2e_work/no-ffmpeg" "$e2e_work/a folder"
for tool in Xephyr openbox; do ln -s "$(command -v "$tool")" "$e2e_work/no-ffmpeg/$tool"; done
echo "an earlier recording" >"$e2e_work/kept.mkv"
echo "an earlier web copy" >"$e2e_work/copied.webm"
echo "an earlier report" >"$e2e_work/reported.report.json"
mkdir -p "$e2e_work/full_bag"
echo "an earlier bag" >"$e2e_work/full_bag/bagit.txt"
refusals=(
    "env PATH=$e2e_work/no-ffmpeg|$e2e_work/out||FFmpeg est introuvable, l'enregistrement est impossible ; installez le paquet ffmpeg."
    "env|$e2e_work/nowhere/out||le dossier « $e2e_work/nowhere » où enregistrer n'existe pas."
    "env|$e2e_work/kept||« $e2e_work/kept.mkv » existe déjà et ne sera pas remplacé : choisissez un autre nom, ou supprimez d'abord l'ancien enregistrement."
    "env|$e2e_work/copied.mkv|--web-copy|« $e2e_work/copied.webm » existe déjà et ne sera pas remplacé : choisissez un autre nom, ou supprimez d'abord l'ancien enregistrement."
    "env|$e2e_work/a folder||« $e2e_work/a folder » est un dossier : donnez le nom du fichier où enregistrer."
    "env|$e2e_work/reported||« $e2e_work/reported.report.json » existe déjà et ne sera pas remplacé : choisissez un autre nom, ou supprimez d'abord l'ancien enregistrement."
    "env|$e2e_work/out|--archive $e2e_work/full_bag|le dossier « $e2e_work/full_bag » n'est pas vide : l'archive se fait dans un dossier nouveau ou vide."
)
for row in "${refusals[@]}"; do
    IFS='|' read -r prefix file options words <<<"$row"
    read -ra prefix_words <<<"$prefix"
    before=$(cat "${file%.mkv}".mkv "${file%.mkv}".webm 2>/dev/null | md5sum)
    # shellcheck disable=SC2086 # the options are words
    "${prefix_words[@]}" "$runner" --record "$file" $options stillpicture 2>"$e2e_work/refused.err"
    seen=$?
    [ "$seen" -eq 4 ] || fail "--record $file ended with $seen, expected 4: $(cat "$e2e_work/refused.err")"
    grep -qxF "contained : $words" "$e2e_work/refused.err" || fail "--record $file said \"$(cat "$e2e_work/refused.err")\", expected \"$words\""
    [ "$(cat "${file%.mkv}".mkv "${file%.mkv}".webm 2>/dev/null | md5sum)" = "$before" ] || fail "a refused recording to $file wrote or changed a file"
done
# An option where the file's name should be is refused as bad use, and names no file.
(cd "$e2e_work" && "$runner" --record --help stillpicture 2>"$e2e_work/refused.err")
seen=$?
[ "$seen" -eq 2 ] || fail "--record --help ended with $seen, expected 2: $(cat "$e2e_work/refused.err")"
[ ! -e "$e2e_work/--help.mkv" ] || fail "--record --help recorded into --help.mkv"
echo "contained record: ok"
