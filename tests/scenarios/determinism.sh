#!/bin/sh
# Two runs with the same script, seed and frame time write the same log, telemetry and store.
set -eu
busgame="$1"
dir="$2"
for run in a b; do
    rm -f "$dir/$run.db" "$dir/$run.db-wal" "$dir/$run.db-shm" "$dir/$run.log"
    "$busgame" run --script "$(dirname "$0")/level_fall.script" --seed 7 --prefs "$dir/$run.db" \
        --log "$dir/$run.log" --telemetry "$dir/$run.csv" --quiet
done
cmp "$dir/a.log" "$dir/b.log"
cmp "$dir/a.csv" "$dir/b.csv"
cmp "$dir/a.db" "$dir/b.db"
