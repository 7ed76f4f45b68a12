#!/bin/sh
# --plots writes one top view per level: a well-formed SVG document holding the course and the
# bus's path. A folder that cannot be made fails the run with exit code 2. Arguments: the busgame
# program and a scratch folder.
set -eu
busgame="$1"
dir="$2/plots"
rm -rf "$dir"
"$busgame" --prefs "$2/plots.db" --plots "$dir" --quiet
test "$(ls "$dir" | grep -c '^level[0-9][0-9]\.svg$')" -eq 10
for svg in "$dir"/level*.svg; do
    head -1 "$svg" | grep -q '^<?xml '
    grep -q '^<svg xmlns="http://www.w3.org/2000/svg"' "$svg"
    tail -1 "$svg" | grep -qx '</svg>'
    # Every element opened is closed: self-closing elements only, besides svg and title.
    test "$(grep -c '<path .*d="M[0-9]' "$svg")" -ge 3
    grep -q 'stroke-width="2.5" d="M' "$svg"
    grep -q '<title>Level [0-9]*, bus [0-9]*, complete</title>' "$svg"
    test "$(grep -c '<' "$svg")" -eq "$(grep -c '/>\|</\|<?xml\|<svg' "$svg")"
done
rm -f "$2/plots.db"*
touch "$2/not-a-folder"
status=0
"$busgame" --prefs "$2/plots2.db" --plots "$2/not-a-folder/inside" --quiet 2>/dev/null || status=$?
rm -f "$2/plots2.db"* "$2/not-a-folder"
test "$status" -eq 2
