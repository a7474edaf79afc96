#!/usr/bin/env bash
# The installed tree: everything under the prefix; the pieces, the runner and the data they read
# from their own folder together, the link Kallo0 starts as its sibling; no build-tree search path
# in any program; the commands, entries and icons where desktops look; the one French manual page,
# which man finds for every command, naming each piece by its title beside its command and telling
# how to leave the pieces, the presentation and the loop; the exhibition's example service; the
# recordings' MediaConch policy.
# layout.sh <stage> <source folder> <build folder>
source "$(dirname "$0")/../support/e2e.sh"
source "$(dirname "$0")/expected.sh"
stage=$1 source=$2 build=$3
root=$stage/root

top=$(cd "$root" && find . -mindepth 1 -maxdepth 1 | sort | tr '\n' ' ')
[ "$top" = "./usr " ] || fail "the install wrote outside the prefix: $top"

programs=$root/usr/lib/$package
# The runner, the gallery and the web exhibition's server, beside the pieces.
runners=(contained gallery exhibition)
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

for command in "${all_commands[@]}"; do
    [ -x "$root/usr/bin/$command" ] || fail "no command $command"
done

# The exhibition's example service starts the installed runner's loop on pieces it knows.
service=$root/usr/share/doc/$package/examples/$package-boucle.service
start=$(sed -n 's/^ExecStart=//p' "$service" 2>/dev/null)
read -r runner option looped <<<"$start"
{ [ "$runner" = "/usr/lib/$package/contained" ] && [ "$option" = --loop ]; } \
    || fail "the example service starts \"$start\", not /usr/lib/$package/contained --loop"
for looped_piece in ${looped//,/ }; do
    [ -x "$programs/$looped_piece" ] || fail "the example service loops $looped_piece, which is not installed"
done

# The MediaConch policy that recordings meet, for an archive to check them by.
cmp -s "$root/usr/share/$package/mediaconch-policy.xml" "$source/packaging/mediaconch-policy.xml" \
    || fail "the MediaConch policy is not installed as /usr/share/$package/mediaconch-policy.xml"

manuals=$root/usr/share/man
# French readers find it under fr/, everyone else in the default place.
for row in "fr|fr/man6" "C|man6"; do
    IFS='|' read -r language folder <<<"$row"
    page=$manuals/$folder/$package.6.gz
    zcat "$page" 2>/dev/null | grep -q '^\.SH NOM$' || fail "no French manual page $folder/$package.6.gz"
    warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man warns about $folder: $warnings"
    # Also where no locale is set, as on a service's or a bare machine's terminal.
    warnings=$(env -u LANG -u LANGUAGE LC_ALL=C MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man warns about $folder without a locale: $warnings"
    for command in "${all_commands[@]}"; do
        found=$(MANPATH=$manuals man -L "$language" -w 6 "$command" 2>&1)
        [ "$found" = "$page" ] || fail "man 6 $command in $language finds: $found"
    done
done

# The page as man shows it, on lines wide enough for no paragraph to be broken.
shown=$(MANPATH=$manuals MANWIDTH=2000 man -L fr 6 "$package" 2>&1)
while IFS='|' read -r suffix title; do
    grep -qF "$title, commande $package-$suffix" <<<"$shown" || fail "the manual does not name $package-$suffix \"$title\""
done < <(catalogue_columns id title)
# what it tells | text that tells it
told=(
    "how to leave the presentation|Pour quitter : maintenir Ctrl+Alt+Q une seconde."
    "the loop|contained --loop stillpicture,pictureswap"
    "the loop's way out|Seuls Ctrl+Alt+Q maintenu une seconde, ou les signaux SIGTERM et SIGINT, arrêtent la boucle."
    "letterfield's closing phase|Échap ne l'arrête pas d'un coup : la pièce entre dans sa phase de clôture."
    "Kallo0's and Kallo1's way out|chacune se ferme par le bouton de fermeture"
    "Kallo1 pushed off the screen|se ferme aussi quand on la pousse hors de l'écran"
    "the display problem status|problème d'affichage"
    "the signal status|la pièce ou le lanceur s'est arrêté sur le signal n"
    "the web exhibition|pieces-audiovisuelles-web sert les pièces aux navigateurs web"
)
for row in "${told[@]}"; do
    grep -qF "${row#*|}" <<<"$shown" || fail "the manual does not tell ${row%%|*}: no \"${row#*|}\""
done

echo "install layout: ok"
