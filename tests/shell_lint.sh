#!/usr/bin/env bash
# Our shell scripts pass shellcheck, following the files they source, and no function is defined
# twice among them. The scripts are the tracked files that start with a shell's #! line, that
# name their shell to shellcheck (the sourced ones), or whose name ends in .sh.
# shell_lint.sh <source folder>
source "$(dirname "$0")/support/e2e.sh"
top=$1

cd "$top" || fail "no source folder $top"
git ls-files -z >"$e2e_work/files" || fail "$top is not a git checkout"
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
