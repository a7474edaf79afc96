# shellcheck shell=bash
# The catalogue of the pieces (pieces/catalogue.tsv), for the tests to source.
pieces_catalogue=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../pieces" && pwd)/catalogue.tsv

# The named columns of every piece joined by "|", one piece a line in the gallery's order:
# catalogue_columns piece id prints "Kallo0|kallo0" among its lines.
catalogue_columns() { # catalogue_columns <column...>
    awk -F '\t' -v wanted="$*" '
        NR == 1 {
            for (i = 1; i <= NF; i++) position[$i] = i
            count = split(wanted, names, " ")
            for (j = 1; j <= count; j++)
                if (!(names[j] in position)) { print "the catalogue has no column " names[j] > "/dev/stderr"; exit 1 }
            next
        }
        {
            line = $position[names[1]]
            for (j = 2; j <= count; j++) line = line "|" $position[names[j]]
            print line
        }' "$pieces_catalogue"
}

# The pieces' executables, one a line in the gallery's order.
catalogue_pieces() { catalogue_columns piece; }

# The French title of a piece, as its windows and the gallery show it.
catalogue_title() { # catalogue_title <piece>
    catalogue_columns piece title | awk -F '|' -v piece="$1" '$1 == piece { print $2; found = 1 } END { exit !found }'
}
