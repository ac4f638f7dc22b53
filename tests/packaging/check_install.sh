#!/usr/bin/env bash
# Installs a build into a scratch prefix and checks what the installation
# holds: every file, the desktop entry and AppStream data through their
# validators, the man page (every long option of the option table in it), the
# bash completion, and a conversion by the installed executable.
# Usage: check_install.sh <build folder> <source folder> <docgen> <gui built: 0|1>
set -uo pipefail
build=$1 source=$2 docgen=$3 gui=$4
id=example.quorvane.Pictavo
scratch=$(mktemp -d "${TMPDIR:-/tmp}/pictavo-install-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 || {
  cat "$scratch/install.log"; fail "cmake --install"; exit 1; }

files=(bin/pictavo lib/pictavo/pictavo-decor.so
       share/applications/$id.desktop share/metainfo/$id.metainfo.xml
       share/icons/hicolor/scalable/apps/$id.svg
       share/man/man1/pictavo.1 share/doc/pictavo/manual.html
       share/bash-completion/completions/pictavo)
for size in 16 22 24 32 48 64 128 256; do
  files+=(share/icons/hicolor/${size}x${size}/apps/$id.png)
done
[ "$gui" = 1 ] && files+=(lib/pictavo/pictavo-gui.so share/pictavo/gfx/handdrawn.zip)
for f in "${files[@]}"; do
  [ -s "$prefix/$f" ] || fail "missing $f"
done
[ -x "$prefix/bin/pictavo" ] || fail "bin/pictavo is not executable"

# The icons are PNGs of their stated size.
for size in 16 256; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
  file "$png" | grep -q "PNG image data, $size x $size" || fail "icon $size: $(file -b "$png")"
done

desktop=$prefix/share/applications/$id.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate"
grep -qx 'Exec=pictavo %F' "$desktop" || fail "Exec line"
grep -qx 'MimeType=image/vnd.adobe.photoshop;' "$desktop" || fail "MimeType line"
grep -qx 'Categories=Graphics;RasterGraphics;' "$desktop" || fail "Categories line"

metainfo=$prefix/share/metainfo/$id.metainfo.xml
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
grep -q '<release version="3.1"' "$metainfo" || fail "release 3.1"
grep -q '<mediatype>image/vnd.adobe.photoshop</mediatype>' "$metainfo" || fail "media type"
grep -q '<image>https://quorvane.example/pictavo/main-window.png</image>' "$metainfo" ||
  fail "screenshot"

# The manual carries its screenshot and its scripting section.
manual=$prefix/share/doc/pictavo/manual.html
grep -q 'data:image/png;base64,' "$manual" || fail "manual without its screenshot"
grep -q 'exit-status' "$manual" || fail "manual without --exit-status"

# The man page names every long option of the option table.
man -l "$prefix/share/man/man1/pictavo.1" >/dev/null 2>"$scratch/man.err" || fail "man -l"
LC_ALL=C MANWIDTH=200 man -l "$prefix/share/man/man1/pictavo.1" 2>/dev/null >"$scratch/man.txt"
[ -s "$scratch/man.txt" ] || fail "man -l rendered nothing"
"$docgen" --list-options >"$scratch/options.txt" || fail "docgen --list-options"
[ "$(wc -l <"$scratch/options.txt")" -gt 80 ] || fail "too few options listed"
while read -r option; do
  grep -qF -- "$option" "$scratch/man.txt" || fail "man page lacks $option"
done <"$scratch/options.txt"
grep -qF -- "lanczos" "$scratch/man.txt" || fail "man page lacks the resize keywords"

# The completion, driven as bash drives it.
# bash's own word breaks, "=" among them.
default_breaks=$' \t\n"\'><=;|&(:'
complete_line() {
  bash --norc --noprofile -c '
    source "$1"; line=$2; COMP_WORDBREAKS=$3
    COMP_LINE=$line; COMP_POINT=${#line}
    read -ra COMP_WORDS <<<"$line"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _pictavo pictavo
    printf "%s\n" "${COMPREPLY[@]}"' _ "$prefix/share/bash-completion/completions/pictavo" \
    "$1" "${2:-$default_breaks}"
}
got=$(complete_line "pictavo --jpg-q")
[ "$got" = "--jpg-quality=" ] || fail "--jpg-q completes to '$got'"
got=$(complete_line "pictavo --resize-algorithm=l")
[ "$got" = "lanczos" ] || fail "--resize-algorithm=l completes to '$got'"
got=$(complete_line "pictavo --exit")
[ "$got" = "--exit-status" ] || fail "--exit completes to '$got'"
got=$(complete_line "pictavo --colour-management=")
[ "$(echo $got)" = "embed srgb off" ] || fail "--colour-management= completes to '$got'"
# Where "=" does not break words, the reply carries the option.
got=$(complete_line "pictavo --resize-algorithm=l" $' \t\n')
[ "$got" = "--resize-algorithm=lanczos" ] || fail "without = as a break: '$got'"

# The installed executable converts a sample, from a folder of its own.
mkdir -p "$scratch/out" "$scratch/run"
cp "$source/samples/rgb-8bit-layered.psd" "$scratch/in.psd"
XDG_RUNTIME_DIR=$scratch/run XDG_CONFIG_HOME=$scratch/config \
  "$prefix/bin/pictavo" -q --exit-status -i "$scratch/in.psd" -o "$scratch/out/" ||
  fail "the installed pictavo did not convert (exit $?)"
# Pixel for pixel what the build tree's executable writes.
mkdir -p "$scratch/built"
XDG_RUNTIME_DIR=$scratch/run XDG_CONFIG_HOME=$scratch/config \
  "$build/pictavo" -q -i "$scratch/in.psd" -o "$scratch/built/" || fail "the build tree's pictavo"
differing=$(compare -metric AE "$scratch/out/in.jpg" "$scratch/built/in.jpg" null: 2>&1) ||
  fail "the installed conversion differs from the build tree's ($differing pixels)"

# The window, in screenshot mode, takes its theme from the installation: the
# same capture without the installed theme looks different.
if [ "$gui" = 1 ] && command -v xvfb-run >/dev/null; then
  shoot() {
    mkdir -p "$scratch/$1"
    HOME=$scratch/home XDG_DATA_HOME=$scratch/data XDG_RUNTIME_DIR=$scratch/run \
      XDG_CONFIG_HOME=$scratch/config xvfb-run -a "$prefix/bin/pictavo" -T "$scratch/$1/" \
      >/dev/null 2>&1
    [ -s "$scratch/$1/vexlo1.jpg" ] || fail "screenshot mode wrote no capture into $1"
  }
  shoot themed
  mv "$prefix/share/pictavo/gfx/handdrawn.zip" "$scratch/handdrawn.zip"
  shoot plain
  mv "$scratch/handdrawn.zip" "$prefix/share/pictavo/gfx/handdrawn.zip"
  changed=$(compare -metric AE "$scratch/themed/vexlo1.jpg" "$scratch/plain/vexlo1.jpg" null: 2>&1)
  [ "${changed%% *}" != 0 ] || fail "the capture does not show the installed theme"
fi

[ "$failures" -eq 0 ] && echo "installation complete and valid"
exit $((failures > 0))
