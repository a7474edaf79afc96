#!/usr/bin/env bash
# What the runner writes on its standard error: its own French lines and the piece's, never what
# the toolkit, the X library or a sound decoder write in passing. A piece that stops on a signal
# by itself is named with the signal, and the run ends with 128 + its number; Kallo1 reading a
# damaged Data.mp3 (its decoder complains) ends quietly when its window is closed; a nested server
# killed under a piece (whose X connection then breaks) is said, with 3. Nothing is left running.
# One row a case: piece | what happens to it | the status | what the runner says, if anything.
# e2e_stopped.sh <contained>
source "$(dirname "$0")/../support/e2e.sh"
source "$(dirname "$0")/../support/catalogue.sh"
runner=$1

# The runner with Kallo1 beside it, whose Data.mp3 is damaged early on by bytes that are no sound.
damaged=$e2e_work/damaged
mkdir -p "$damaged"
cp "$runner" "$(dirname "$runner")/Kallo1" "$(dirname "$runner")/Data.mp3" "$damaged/"
head -c 600 /dev/zero | tr '\0' x | dd of="$damaged/Data.mp3" bs=1 seek=2000 conv=notrunc 2>/dev/null

# The piece crashes; the sanitizers must not take the signal over and end the piece themselves.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:handle_segv=0" UBSAN_OPTIONS="${UBSAN_OPTIONS:-}:handle_segv=0"
# Once Kallo1's decoder has read well past the damage, the user closes the window.
close_past_damage() {
    wait_until 30 read_past "$nested_pid" "$damaged/Data.mp3" 8000 || fail "Kallo1 did not read its Data.mp3 past the damage"
    wmctrl -i -c "$toplevel"
}

# True when a process holds a file open and has read it past the given offset.
read_past() { # read_past <pid> <file> <bytes>
    local fd
    for fd in /proc/"$1"/fd/*; do
        [ "$(readlink "$fd")" = "$2" ] || continue
        awk -v bytes="$3" '/^pos:/ { exit !($2 >= bytes) }' "/proc/$1/fdinfo/${fd##*/}" && return 0
    done
    return 1
}

mapfile -t names < <(catalogue_pieces)
printf -v speakers '%s|' contained "${names[@]}"
own_line="^(${speakers%|}) : "

rows=(
    "$runner|pictureswap|crash|139|la pièce « Échange d'images » s'est arrêtée sur le signal 11 (SIGSEGV)."
    "$damaged/contained|Kallo1|close_past_damage|0|"
    "$runner|stillpicture|kill_server|3|le serveur X imbriqué s'est arrêté pendant que la pièce « Image immobile » tournait."
)
for row in "${rows[@]}"; do
    IFS='|' read -r contained piece happening status words <<<"$row"
    start_contained "$contained" "$piece"
    title=$(catalogue_title "$piece") || fail "$piece has no title in the catalogue"
    toplevel=$(window_titled "$title") || fail "no window titled \"$title\" on the test desktop"
    mapfile -t started < <(descendants_of "$runner_pid")
    server_pid=$(pgrep -P "$runner_pid" -x Xephyr)

    "$happening"
    expect_exit "$status" 20
    expect_gone 10 "after $piece ($happening)" "${started[@]}"
    if [ -n "$words" ]; then
        grep -qxF "contained : $words" "$e2e_work/piece.err" || fail "$piece ($happening): the runner did not say \"$words\""
    fi
    foreign=$(grep -vE "$own_line" "$e2e_work/piece.err")
    [ -z "$foreign" ] || fail "$piece ($happening): foreign lines on standard error: $foreign"
    echo "$piece, $happening: ok"
done
echo "contained stopped: ok"
