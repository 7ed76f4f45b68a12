#!/bin/sh
# A store on disk keeps each level's best completed run beside it, replaced only by a faster one,
# and drives it as a ghost in later attempts without changing anything of the game: the same
# drive on the same store gives the same log, telemetry and output with and without the ghost.
# Arguments: the busgame program and a scratch folder.
set -eu
busgame="$1"
dir="$2"
rm -rf "$dir/a" "$dir/b"
mkdir -p "$dir/a" "$dir/b"
here=$(dirname "$0")
# The first level driven to its finish on held pedals, fast and (setting off two seconds later)
# slow; without the expectations, which hold for a fresh store only.
sed '/^expect/d' "$here/drive_level0.script" > "$dir/fast.script"
sed '0,/^wait 0.5$/s//wait 2.5/' "$dir/fast.script" > "$dir/slow.script"
best="$dir/a/prefs-best-level01.replay"
drive() {  # store script log telemetry
    "$busgame" run --prefs "$1" --script "$2" --log "$3" --telemetry "$4" > "$3.out"
}

drive "$dir/a/prefs.db" "$dir/slow.script" "$dir/a/1.log" "$dir/a/1.csv"
test -s "$best"
cp "$best" "$dir/slow.replay"
grep -q '"outcome":"complete"' "$best"

# The ghost of the slow run rides along on store a; store b, a copy, has none.
cp "$dir/a/prefs.db" "$dir/b/prefs.db"
drive "$dir/a/prefs.db" "$dir/fast.script" "$dir/a/2.log" "$dir/a/2.csv"
drive "$dir/b/prefs.db" "$dir/fast.script" "$dir/b/2.log" "$dir/b/2.csv"
cmp "$dir/a/2.log" "$dir/b/2.log"
cmp "$dir/a/2.csv" "$dir/b/2.csv"
test "$(grep -v '^summary: store' "$dir/a/2.log.out")" = "$(grep -v '^summary: store' "$dir/b/2.log.out")"
# The faster run is the best now; a slower one again leaves it.
! cmp -s "$best" "$dir/slow.replay"
cp "$best" "$dir/fast.replay"
drive "$dir/a/prefs.db" "$dir/slow.script" "$dir/a/3.log" "$dir/a/3.csv"
cmp "$best" "$dir/fast.replay"
# The kept run replays to the same end.
"$busgame" run --replay "$best" --quiet
