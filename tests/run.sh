#!/usr/bin/env bash
# ./run refuses bad use before it installs or builds anything: an unknown piece or option is named
# in French, after the command as typed, with status 2; piece names are taken in any case, each of
# a loop's; --web takes --port and --listen, and no piece. The build it configures makes the
# pieces, the runner, the gallery and the web exhibition, and neither the generators nor the
# benchmarks, and has nothing to do when nothing changed.
# run.sh <source folder>
source "$(dirname "$0")/support/e2e.sh"
source "$(dirname "$0")/support/catalogue.sh"
top=$1
copy=$e2e_work/copy

# run with the catalogue beside it, and an installing step that fails at once: status 1 says that
# run went past its checks towards installing and building.
mkdir -p "$copy/pieces" "$copy/tools"
cp "$top/run" "$copy/"
cp "$pieces_catalogue" "$copy/pieces/"
ln -s /bin/false "$copy/tools/install-packages"

names=$(catalogue_pieces | paste -sd, | sed 's/,/, /g')
# arguments | status | where the text goes | text it must hold
cases=(
    "nosuch|2|err|./run : pièce inconnue « nosuch ». Les pièces : $names."
    "--bogus|2|err|./run : option inconnue « --bogus »"
    "--present --bogus kallo0|2|err|./run : option inconnue « --bogus »"
    "--present|2|err|./run : quelle pièce"
    "Kallo0 Kallo1|2|err|./run : une seule pièce à la fois"
    "--help|0|out|Champ de lettres"
    "kallo0|1|err|"
    "--present STILLPICTURE|1|err|"
    "--direct letterfield|1|err|"
    "--record $e2e_work/nowhere/film stillpicture|4|err|./run : impossible d'enregistrer dans le dossier « $e2e_work/nowhere »"
    "--record|2|err|./run : --record s'écrit une fois, suivi du fichier"
    "--record --help stillpicture|2|err|./run : --record s'écrit une fois, suivi du fichier"
    "--web-copy stillpicture|2|err|./run : --web-copy va avec --record"
    "--direct --record $e2e_work/film letterfield|2|err|./run : --record enregistre une pièce dans son écran imbriqué"
    "--record $e2e_work/film --web-copy kallo0|1|err|"
    "--archive $e2e_work/sac stillpicture|2|err|./run : --archive va avec --record"
    "--record $e2e_work/film --archive|2|err|./run : --archive s'écrit une fois, suivi du dossier"
    "--record $e2e_work/film --archive $e2e_work/sac kallo0|1|err|"
    "--loop stillpicture,nosuch|2|err|./run : pièce inconnue « nosuch »"
    "--loop|2|err|./run : quelle pièce"
    "--loop --present kallo0|2|err|s'excluent"
    "--loop Kallo0,STILLPICTURE|1|err|"
    "--loop stillpicture --record $e2e_work/film|2|err|./run : --loop et --record ne vont pas ensemble"
    "--web kallo0|2|err|./run : --web sert toutes les pièces"
    "--port 9000|2|err|./run : --port et --listen vont avec --web"
    "--web --port|2|err|./run : il manque la valeur de --port"
    "--present --web|2|err|./run : --present, --direct, --loop et --web s'excluent"
    "--web --port 9000 --listen 0.0.0.0|1|err|"
)
for row in "${cases[@]}"; do
    IFS='|' read -r arguments status stream text <<<"$row"
    read -ra words <<<"$arguments"
    (cd "$copy" && ./run "${words[@]}") >"$e2e_work/out" 2>"$e2e_work/err"
    seen=$?
    [ "$seen" -eq "$status" ] || fail "./run $arguments: status $seen, expected $status; said: $(cat "$e2e_work/err")"
    [ -z "$text" ] || grep -qF -- "$text" "$e2e_work/$stream" || fail "./run $arguments: no \"$text\" in: $(cat "$e2e_work/$stream")"
    [ ! -e "$copy/build" ] || fail "./run $arguments made a build folder"
done

# The build ./run configures (without the tests): what a build of everything would link.
cmake -S "$top" -B "$e2e_work/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPIECES_TESTS=OFF \
    >"$e2e_work/configure.log" 2>&1 || fail "configuring as ./run does failed: $(tail -20 "$e2e_work/configure.log")"
# The commands themselves, not a dry run, which stops where ninja would first re-run cmake.
linked=$(ninja -C "$e2e_work/build" -t commands all | grep -o ' -o bin/[^ ]*' | sed 's| -o bin/||' | sort)
wanted=$({ catalogue_pieces; echo contained; echo gallery; echo exhibition; } | sort)
[ "$linked" = "$wanted" ] || fail "the first build links: $(echo "$linked" | tr '\n' ' '), expected: $(echo "$wanted" | tr '\n' ' ')"
# Nothing to do is nothing done: no folder is looked through again at each start, which would
# make every ./run say so.
! grep -q "Re-checking globbed directories" "$e2e_work/build/build.ninja" || fail "./run's build looks through globbed folders at every start"

echo "./run: ok"
