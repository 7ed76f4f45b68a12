#!/bin/sh
# Two campaigns with the same seed play alike: the same progress lines and summary table. The
# only line that differs is the store each made for itself. Arguments: the busgame program and
# a scratch folder.
set -eu
busgame="$1"
dir="$2"
for run in a b; do
    rm -f "$dir/$run.db" "$dir/$run.db-wal" "$dir/$run.db-shm"
    "$busgame" --seed 11 --prefs "$dir/$run.db" --telemetry "$dir/$run.csv" | grep -v "^summary: store " > "$dir/$run.txt"
done
cmp "$dir/a.txt" "$dir/b.txt"
cmp "$dir/a.csv" "$dir/b.csv"
grep -q "^summary: 10 of 10 levels complete, " "$dir/a.txt"
head -1 "$dir/a.csv" | grep -q "^time,scene,x,y,z,"
