#!/bin/sh
# `cmake --install` into a scratch prefix gives a game that runs from any folder: the program,
# its data and fonts, the desktop entry, icon, AppStream entry, man page and licences; the
# program finds its data beside itself, BUSGAME_DATA points it elsewhere, and a missing file is
# named with where the data was looked for. Arguments: the build folder, a scratch folder and
# the project's version.
set -eu
build="$1"
scratch="$2"
version="$3"
prefix="$scratch/prefix"
rm -rf "$prefix" "$scratch/elsewhere"
cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/busgame share/busgame/buses.json share/busgame/courses/level10.json \
    share/busgame/fonts/Inter-SemiBold.otf share/busgame/fonts/Inter-ExtraBold.otf \
    share/busgame/fonts/fontawesome-webfont.ttf share/applications/busgame.desktop \
    share/icons/hicolor/scalable/apps/busgame.svg share/metainfo/busgame.metainfo.xml \
    share/man/man6/busgame.6 share/doc/busgame/LICENSE share/doc/busgame/THIRD-PARTY-NOTICES.md \
    share/doc/busgame/fonts-inter.copyright share/doc/busgame/fonts-font-awesome.copyright; do
    test -f "$prefix/$file" || { echo "not installed: $file"; exit 1; }
done
grep -q "<release version=\"$version\" date=" "$prefix/share/metainfo/busgame.metainfo.xml"

mkdir -p "$scratch/elsewhere"
cd "$scratch/elsewhere"
test "$("$prefix/bin/busgame" --version)" = "busgame $version"
"$prefix/bin/busgame" --quiet --prefs "$scratch/elsewhere/prefs.db"
"$prefix/bin/busgame" run --memory-prefs --seconds 5 --quiet

# The data is the installed one: a course taken away from it is missed, and named.
mv "$prefix/share/busgame/courses/level03.json" "$scratch/level03.json"
code=0
"$prefix/bin/busgame" run --memory-prefs --seconds 1 --quiet 2>"$scratch/missing.txt" || code=$?
mv "$scratch/level03.json" "$prefix/share/busgame/courses/level03.json"
test "$code" -eq 2 || { echo "a missing course gave exit code $code"; exit 1; }
grep -q "$prefix/share/busgame/courses/level03.json: " "$scratch/missing.txt" ||
    { cat "$scratch/missing.txt"; exit 1; }

# BUSGAME_DATA names another folder; one without the data is said to be so.
code=0
BUSGAME_DATA="$scratch/nowhere" "$prefix/bin/busgame" run --memory-prefs --seconds 1 --quiet \
    2>"$scratch/nowhere.txt" || code=$?
test "$code" -eq 2 || { echo "a BUSGAME_DATA without data gave exit code $code"; exit 1; }
grep -q "$scratch/nowhere/courses/level01.json: .*(the game's data folder, from BUSGAME_DATA)" \
    "$scratch/nowhere.txt" || { cat "$scratch/nowhere.txt"; exit 1; }
cp -r "$prefix/share/busgame" "$scratch/data-copy"
BUSGAME_DATA="$scratch/data-copy" "$prefix/bin/busgame" run --memory-prefs --seconds 1 --quiet
rm -rf "$scratch/data-copy"
