#!/usr/bin/env bash
# Installs the build into <stage>/root with the prefix /usr, as a package build does.
# install.sh <build folder> <stage>
set -eu
build=$1 stage=$2
rm -rf "$stage"
mkdir -p "$stage"
DESTDIR="$stage/root" cmake --install "$build" --prefix /usr >"$stage/install.log"
echo "installed into $stage/root"
