#!/usr/bin/env bash
# The installed commands: each answers --help in French and exits 0, refuses an unknown argument
# with a French message and status 2, and says in French that its program is missing when it
# stands alone, instead of a shell error.
# commands.sh <stage>
source "$(dirname "$0")/../support/e2e.sh"
source "$(dirname "$0")/expected.sh"
root=$1/root
work=$e2e_work

# argument | status | where the text goes | text it must hold
cases=(
    "--help|0|out|usage : COMMAND"
    "--help|0|out|affiche cette aide"
    "--nimporte|2|err|COMMAND : argument inattendu « --nimporte »"
    "seul|2|err|argument inattendu « seul »"
)
for command in "${all_commands[@]}"; do
    for row in "${cases[@]}"; do
        IFS='|' read -r argument status stream text <<<"$row"
        text=${text//COMMAND/$command}
        "$root/usr/bin/$command" "$argument" >"$work/out" 2>"$work/err"
        seen=$?
        [ "$seen" -eq "$status" ] || fail "$command $argument: status $seen, expected $status"
        grep -qF -- "$text" "$work/$stream" || fail "$command $argument: no \"$text\" in: $(cat "$work/$stream")"
    done
    cp "$root/usr/bin/$command" "$work/$command"
    "$work/$command" >"$work/out" 2>"$work/err"
    seen=$?
    { [ "$seen" -eq 127 ] && grep -q "introuvable ; réinstallez le paquet $package" "$work/err"; } \
        || fail "$command without its programs: status $seen, said: $(cat "$work/err")"
done

echo "installed commands: ok"
