#!/usr/bin/env bash
# The installed tree: everything under the prefix; the pieces, the runner and the data they read
# from their own folder together, the link Kallo0 starts as its sibling; no build-tree search path
# in any program; the commands, entries, icons and manual pages where desktops and man look.
# layout.sh <stage> <source folder> <build folder>
source "$(dirname "$0")/../support/e2e.sh"
source "$(dirname "$0")/expected.sh"
stage=$1 source=$2 build=$3
root=$stage/root

top=$(cd "$root" && find . -mindepth 1 -maxdepth 1 | sort | tr '\n' ' ')
[ "$top" = "./usr " ] || fail "the install wrote outside the prefix: $top"

programs=$root/usr/lib/$package
# The runner and the gallery, beside the pieces.
runners=(contained gallery)
expected=(Alphabet.bmp Data.mp3 Data.wav "Kallo 1.exe" "${runners[@]}")
for row in "${pieces[@]}"; do expected+=("${row%%|*}"); done
want=$(printf '%s\n' "${expected[@]}" | sort)
have=$(cd "$programs" && find . -mindepth 1 | sed 's|^\./||' | sort)
[ "$have" = "$want" ] || fail "the program folder holds: $(echo "$have" | tr '\n' ',') expected: $(echo "$want" | tr '\n' ',')"

{ [ -L "$programs/Kallo 1.exe" ] && [ "$(readlink "$programs/Kallo 1.exe")" = Kallo1 ]; } \
    || fail "\"Kallo 1.exe\" is not a link to Kallo1 beside it"

# data file | its source
data=(
    "Data.mp3|pieces/kallo1/data/Data.mp3"
    "Data.wav|pieces/roundgrid/data/Data.wav"
    "Alphabet.bmp|pieces/letterfield/Alphabet.bmp"
)
for row in "${data[@]}"; do
    cmp -s "$programs/${row%%|*}" "$source/${row#*|}" || fail "${row%%|*} differs from ${row#*|}"
done

for program in "${runners[@]}" $(printf '%s\n' "${pieces[@]}" | cut -d'|' -f1); do
    [ -x "$programs/$program" ] || fail "$program is not an executable"
    paths=$(readelf -d "$programs/$program" | grep -E 'R(UN)?PATH') && fail "$program keeps a search path: $paths"
done

# Scripts and entries name no place of the build or the sources.
leaks=$(grep -rlI -e "$build" -e "$source" "$root" 2>/dev/null)
[ -z "$leaks" ] || fail "installed files name the build or source folder: $leaks"

for command in "${commands[@]}"; do
    [ -x "$root/usr/bin/$command" ] || fail "no command $command"
done

for manual in share/man/fr/man6 share/man/man6; do
    page=$root/usr/$manual/$package.6.gz
    zcat "$page" 2>/dev/null | grep -q '^\.SH NOM$' || fail "no French manual page $manual/$package.6.gz"
    # man renders it without complaint.
    warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man warns about $manual: $warnings"
done

echo "install layout: ok"
