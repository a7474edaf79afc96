#!/usr/bin/env bash
# Kallo0 starts its sibling from a program folder whose name holds spaces, quotes and a command
# substitution: the sibling starts, nothing in the name is run; without "Kallo 1.exe" a click on
# the label does nothing.
# e2e_folder.sh <Kallo0> <Kallo1>
source "$(dirname "$0")/../../support/e2e.sh"
kallo0=$1 kallo1=$2
folder="$e2e_work/a b 'c' \"d\" \$(touch $e2e_work/ran) \`touch $e2e_work/ran2\`"
mkdir -p "$folder"
cp "$kallo0" "$folder/Kallo0"
cp "$kallo1" "$folder/Kallo 1.exe"
cp "$(dirname "$kallo1")/Data.mp3" "$folder/Data.mp3"
siblings=()
trap 'for pid in "${siblings[@]}"; do kill "$pid" 2>/dev/null; done; e2e_cleanup' EXIT

start_piece "$folder/Kallo0"
sleep 0.5
click_while_stopped $((384 + 110)) $((343 + 3))
wait_until 20 pgrep -x "Kallo 1.exe" || fail "the sibling did not start from the folder"
mapfile -t siblings < <(wait_for_output 5 our_siblings "$DISPLAY")
[ "${#siblings[@]}" -gt 0 ] || fail "the sibling did not start on this desktop"
[ "$(readlink "/proc/${siblings[0]}/exe")" = "$folder/Kallo 1.exe" ] || fail "the sibling runs $(readlink "/proc/${siblings[0]}/exe")"
if [ -e "$e2e_work/ran" ] || [ -e "$e2e_work/ran2" ]; then fail "a command in the folder's name was run"; fi
kill "${siblings[@]}"
wait_until 10 prints "" our_siblings "$DISPLAY" || fail "the sibling did not end"
siblings=()

rm "$folder/Kallo 1.exe"
xdotool windowactivate --sync "$(window_titled "Orvane - Kallo 0")" 2>/dev/null
click_while_stopped $((384 + 110)) $((343 + 3))
sleep 2
[ -z "$(our_siblings "$DISPLAY")" ] || fail "a click started something without \"Kallo 1.exe\""
window_titled "BASS Error" >/dev/null && fail "a box appeared"
piece_running || fail "Kallo0 ended"
click_while_stopped $((384 + 231 + 12)) $((343 + 12))
expect_exit 0
echo "Kallo0 from an odd folder: ok"
