#!/bin/sh
# A store removed while the game plays on it: the game says so, the summary says the progress
# was not kept, and the exit code is 3. Arguments: the busgame program and a scratch folder.
set -eu
busgame="$1"
store="$2/removed.db"
rm -f "$store" "$store-wal" "$store-shm" "$store.lock"
set +e
"$busgame" run --prefs "$store" --seconds 60000 > "$2/out.txt" 2> "$2/err.txt" &
game=$!
tries=0
while [ ! -e "$store.lock" ]; do
    tries=$((tries + 1))
    [ "$tries" -lt 600 ] || { kill -9 "$game"; echo "the run never opened its store" >&2; exit 1; }
    sleep 0.05
done
sleep 0.3
rm -f "$store" "$store-wal" "$store-shm"
wait "$game"
code=$?
set -e
[ "$code" -eq 3 ] || { echo "exit code $code, not 3" >&2; cat "$2/out.txt" "$2/err.txt" >&2; exit 1; }
grep -qx "summary: progress not kept: store $store was removed while the game ran: none of its progress is kept" "$2/out.txt"
grep -qF "busgame: Preference store $store was removed while the game ran" "$2/err.txt"
