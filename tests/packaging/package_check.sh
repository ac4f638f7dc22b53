#!/usr/bin/env bash
# Packs a build into a Debian package in a scratch folder with cpack (a few
# seconds) and checks it with check_deb.sh.
# Usage: package_check.sh <build folder>
set -euo pipefail
build=$1
scratch=$(mktemp -d "${TMPDIR:-/tmp}/pictavo-deb-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1 || {
  cat "$scratch/cpack.log"; exit 1; }
"$(dirname "$0")/check_deb.sh" "$(ls "$scratch"/pictavo_3.1*.deb)"
