#!/usr/bin/env bash
# The Debian package of this build: its control data (name, the changelog's version, section,
# maintainer, both parts of the description, the programs the runner starts and the libraries
# computed from the binaries among its dependencies, what the web exhibition runs among its
# recommendations), its files (all under /usr, owned by root,
# exactly what cmake --install puts in a staging folder), and lintian's verdict: no error and no
# warning.
# deb.sh <build folder> <stage> <source folder>
source "$(dirname "$0")/../support/e2e.sh"
source "$(dirname "$0")/expected.sh"
build=$1 stage=$2 source=$3

out=$stage/deb
rm -rf "$out"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$stage/cpack.log" 2>&1 \
    || fail "cpack -G DEB failed: $(cat "$stage/cpack.log")"
debs=("$out"/*.deb)
{ [ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ]; } || fail "cpack made: ${debs[*]}"
deb=${debs[0]}
version=$(dpkg-parsechangelog -l "$source/packaging/debian/changelog" -S Version)
[ "$(basename "$deb")" = "${package}_${version}_$(dpkg --print-architecture).deb" ] || fail "the package file is $(basename "$deb"), the changelog's version $version"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = "$package" ] || fail "Package: $(field Package)"
[ "$(field Section)" = x11 ] || fail "Section: $(field Section)"
[[ "$(field Maintainer)" == *@example.org\> ]] || fail "Maintainer: $(field Maintainer)"
description=$(field Description)
[ "$(echo "$description" | wc -l)" -ge 3 ] || fail "no long description: $description"
[ -n "$(echo "$description" | head -n 1)" ] || fail "no short description"
long=$(awk 'length($0) > 80' <<<"$description")
[ -z "$long" ] || fail "description lines longer than 80 characters: $long"

depends=$(field Depends | tr ',' '\n' | sed -E 's/^ +//; s/ .*//')
for wanted in xserver-xephyr openbox fonts-liberation libc6 libqt6widgets6 libsdl2-2.0-0 libsndfile1 libx11-6 libqt6httpserver6; do
    grep -qx "$wanted" <<<"$depends" || fail "Depends lacks $wanted: $(field Depends)"
done
# What the web exhibition's sessions run and send their sound with.
recommends=$(field Recommends | tr ',' '\n' | sed -E 's/^ +//; s/ .*//')
for wanted in tigervnc-standalone-server novnc bubblewrap gstreamer1.0-plugins-base gstreamer1.0-plugins-bad gstreamer1.0-nice; do
    grep -qx "$wanted" <<<"$recommends" || fail "Recommends lacks $wanted: $(field Recommends)"
done

contents=$(dpkg-deb --contents "$deb")
# The path of each line of the listing, without a link's target (paths may hold spaces).
paths() { sed -E 's/^([^ ]+ +){5}//; s/ -> .*//'; }
outside=$(paths <<<"$contents" | grep -vE '^\./(usr(/.*)?)?$')
[ -z "$outside" ] || fail "the package holds files outside /usr: $outside"
owners=$(awk '$2 != "root/root"' <<<"$contents")
[ -z "$owners" ] || fail "files not owned by root: $owners"
packaged=$(grep -v '^d' <<<"$contents" | paths | sed 's|^\.||' | sort)
installed=$(cd "$stage/root" && find . ! -type d | sed 's|^\.||' | sort)
[ "$packaged" = "$installed" ] || fail "the package and the install differ: $(diff <(echo "$installed") <(echo "$packaged") | grep '^[<>]' | head -20)"

lintian --fail-on error,warning "$deb" >"$stage/lintian.log" 2>&1 || fail "lintian: $(cat "$stage/lintian.log")"

echo "Debian package: ok"
