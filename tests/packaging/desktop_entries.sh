#!/usr/bin/env bash
# The installed desktop entries: one for the gallery in the menu, one per piece kept out of it and
# offered as the gallery's actions, named and described as the catalogue says; each passes
# desktop-file-validate without a word, starts an installed command by its absolute path, names
# an icon installed at every size and gives its command's name as its windows' X class.
# desktop_entries.sh <stage>
source "$(dirname "$0")/../support/e2e.sh"
source "$(dirname "$0")/expected.sh"
root=$1/root
applications=$root/usr/share/applications
icon_sizes=(16 32 48 64 128 256)

# The value of a key in an entry's main group, or in the group given.
value() { # value <entry> <key> [group]
    awk -v key="$2" -v group="${3:-Desktop Entry}" '
        /^\[/ { inside = ($0 == "[" group "]") ; next }
        inside && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }' "$1"
}

have=$(cd "$applications" && printf '%s\n' * | sort)
want=$(printf '%s.desktop\n' "${commands[@]}" | sort)
[ "$have" = "$want" ] || fail "the entries are: $(echo "$have" | tr '\n' ' ')"

for command in "${commands[@]}"; do
    entry=$applications/$command.desktop
    said=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate on $command.desktop: $said"
    [ -z "$said" ] || fail "desktop-file-validate on $command.desktop: $said"
    for key in Exec TryExec; do
        [ "$(value "$entry" "$key")" = "/usr/bin/$command" ] || fail "$command.desktop: $key=$(value "$entry" "$key")"
    done
    [ "$(value "$entry" StartupWMClass)" = "$command" ] || fail "$command.desktop: StartupWMClass=$(value "$entry" StartupWMClass)"
    { [ -n "$(value "$entry" Name)" ] && [ -n "$(value "$entry" Comment)" ]; } || fail "$command.desktop has no name or comment"
    icon=$(value "$entry" Icon)
    [ "$icon" = "$command" ] || fail "$command.desktop: Icon=$icon"
    for size in "${icon_sizes[@]}"; do
        png=$root/usr/share/icons/hicolor/${size}x$size/apps/$icon.png
        file "$png" | grep -q "PNG image data, $size x $size," || fail "no ${size}x$size icon $icon: $(file "$png")"
    done
done

gallery=$applications/$package.desktop
[ -z "$(value "$gallery" NoDisplay)" ] || fail "the gallery's entry is kept out of the menu"
actions=$(value "$gallery" Actions)
for row in "${pieces[@]}"; do
    suffix=${row#*|}
    [ "$(value "$applications/$package-$suffix.desktop" NoDisplay)" = true ] || fail "$package-$suffix.desktop shows in the menu"
    [[ ";$actions" == *";$suffix;"* ]] || fail "the gallery offers no action $suffix: Actions=$actions"
    [ "$(value "$gallery" Exec "Desktop Action $suffix")" = "/usr/bin/$package-$suffix" ] \
        || fail "the gallery's action $suffix starts $(value "$gallery" Exec "Desktop Action $suffix")"
done

while IFS='|' read -r suffix title comment; do
    entry=$applications/$package-$suffix.desktop
    [ "$(value "$entry" Name)" = "$title" ] || fail "$package-$suffix.desktop: Name=$(value "$entry" Name), expected $title"
    [ "$(value "$entry" Comment)" = "$comment" ] || fail "$package-$suffix.desktop: Comment=$(value "$entry" Comment), expected $comment"
    [ "$(value "$gallery" Name "Desktop Action $suffix")" = "$title" ] \
        || fail "the gallery's action $suffix is named $(value "$gallery" Name "Desktop Action $suffix")"
done < <(catalogue_columns id title comment)

echo "desktop entries: ok"
