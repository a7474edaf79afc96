#!/usr/bin/env bash
# Our shell scripts pass shellcheck, following the files they source, and no function is defined
# twice among them. The scripts are the files of the tree (those git tracks, in a checkout; in a
# copy without git's folder, all but the build folders') that start with a shell's #! line, that
# name their shell to shellcheck (the sourced ones), or whose name ends in .sh.
# shell_lint.sh <source folder>
source "$(dirname "$0")/support/e2e.sh"
top=$1

cd "$top" || fail "no source folder $top"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z >"$e2e_work/files" || fail "git cannot list the files of $top"
else
    find . \( -path ./.git -o -path './build*' \) -prune -o -type f -printf '%P\0' >"$e2e_work/files"
fi
scripts=()
while IFS= read -r -d '' file; do
    [ -f "$file" ] || continue
    case "$file" in
    *.sh) scripts+=("$file") ;;
    *) head -n 1 "$file" | grep -qE '^#!(/usr)?/bin/(env )?(ba)?sh\b|^# shellcheck shell=' && scripts+=("$file") ;;
    esac
done <"$e2e_work/files"
printf '%s\n' "${scripts[@]}" | grep -qx tests/support/e2e.sh || fail "the scripts found do not include tests/support/e2e.sh: ${scripts[*]}"

shellcheck --external-sources --source-path=SCRIPTDIR "${scripts[@]}" || fail "shellcheck found the above in ${#scripts[@]} scripts"

twice=$(grep -hoE '^[[:space:]]*[A-Za-z_][A-Za-z0-9_]*\(\)' "${scripts[@]}" | tr -d ' \t' | sort | uniq -d)
[ -z "$twice" ] || fail "functions defined more than once: $(echo "$twice" | tr '\n' ' ')"
echo "${#scripts[@]} shell scripts: ok"
