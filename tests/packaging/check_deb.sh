#!/usr/bin/env bash
# Checks a built Debian package: its name and version, the files it holds,
# and the library dependencies dpkg-shlibdeps found for it.
# Usage: check_deb.sh <package.deb>
set -uo pipefail
deb=$1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

[ "$(dpkg-deb -f "$deb" Package)" = pictavo ] || fail "package name"
dpkg-deb -f "$deb" Version | grep -q '^3\.1' || fail "version $(dpkg-deb -f "$deb" Version)"

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
id=example.quorvane.Pictavo
for f in ./usr/bin/pictavo ./usr/lib/pictavo/pictavo-decor.so ./usr/lib/pictavo/pictavo-gui.so ./usr/share/pictavo/gfx/handdrawn.zip \
         ./usr/share/applications/$id.desktop ./usr/share/metainfo/$id.metainfo.xml \
         ./usr/share/icons/hicolor/scalable/apps/$id.svg \
         ./usr/share/icons/hicolor/256x256/apps/$id.png ./usr/share/icons/hicolor/16x16/apps/$id.png \
         ./usr/share/man/man1/pictavo.1 ./usr/share/doc/pictavo/manual.html \
         ./usr/share/bash-completion/completions/pictavo; do
  grep -qxF -- "$f" <<<"$contents" || fail "the package lacks $f"
done

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libfreeimage3 libcairo2 libpango-1.0-0 libpangocairo-1.0-0 liblcms2-2 libarchive13 \
           'libwxgtk3.2-1' fonts-liberation; do
  grep -qE "(^|, )$lib( |,|$)" <<<"$depends" || fail "Depends lacks $lib: $depends"
done

[ "$failures" -eq 0 ] && echo "$deb: contents and dependencies as expected"
exit $((failures > 0))
