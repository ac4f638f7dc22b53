#!/bin/sh
# Times the window's list import of 100,000 entries, the drop of a folder of
# 20,000 files, deleting and exporting long lists, with the longest pause of
# the window's thread meanwhile. Runs on $DISPLAY, or on its own Xvfb when
# none is set. Run from the repository root after building in build/.
set -eu

root=$(pwd)
build=${BUILD:-$root/build}
work=$(mktemp -d "${TMPDIR:-/tmp}/pictavo-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

c++ -std=c++20 -O2 -I"$root/src" $(wx-config --cxxflags) \
  "$root/bench/input_list_bench.cpp" \
  "$build/src/gui/libpictavo_gui_wx.a" "$build/src/gui/libpictavo_gui_plain.a" \
  "$build/libpictavo_core.a" $(wx-config --libs) -lfreeimage -llcms2 -lz \
  $(pkg-config --libs cairo pangocairo pango fontconfig libarchive) -lpthread \
  -o "$work/input_list_bench"

mkdir -p "$work/config" "$work/data" "$work/files"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
if [ -n "${DISPLAY:-}" ]; then
  "$work/input_list_bench" "$work/files/"
else
  xvfb-run -a "$work/input_list_bench" "$work/files/"
fi
