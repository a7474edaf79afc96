# shellcheck shell=bash
# What an install holds, for the packaging tests to source.
package="pieces-audiovisuelles"
# executable | command suffix
pieces=(
    "hyperpages|hyperpages"
    "letterfield|letterfield"
    "Kallo0|kallo0"
    "Kallo1|kallo1"
    "roundgrid|roundgrid"
    "cursororbit|cursororbit"
    "pictureswap|pictureswap"
    "stillpicture|stillpicture"
)
# The installed commands: the gallery's, then one per piece.
commands=("$package")
for row in "${pieces[@]}"; do commands+=("$package-${row#*|}"); done
