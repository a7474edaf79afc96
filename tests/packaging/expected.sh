# shellcheck shell=bash
# What an install holds, for the packaging tests to source.
source "$(dirname "${BASH_SOURCE[0]}")/../support/catalogue.sh"
package="pieces-audiovisuelles"
# executable | command suffix, one row per piece
mapfile -t pieces < <(catalogue_columns piece id)
[ "${#pieces[@]}" -gt 0 ] || { echo "FAIL: no pieces read from $pieces_catalogue" >&2; exit 1; }
# The installed commands: the gallery's, then one per piece.
commands=("$package")
for row in "${pieces[@]}"; do commands+=("$package-${row#*|}"); done
# The web exhibition's command: a server, with no desktop entry.
web_command="$package-web"
# Every installed command, each with its manual page.
# shellcheck disable=SC2034 # read by the scripts that source this file
all_commands=("${commands[@]}" "$web_command")
