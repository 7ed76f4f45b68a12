#!/bin/sh
# One process per store: a second busgame on a store that another one has open stops at once
# with exit code 2 and a message naming the store; once the first is gone, even killed, the
# store opens again. Every name of the store shares the one lock: a symbolic link and a hard link
# to the file are the same store. Arguments: the busgame program and a scratch folder.
set -eu
busgame="$1"
store="$2/one_process.db"
rm -f "$store" "$store-wal" "$store-shm" "$store.lock" "$2/symlink.db" "$2/hardlink.db"
"$busgame" run --prefs "$store" --seconds 0 --quiet
ln -s "$store" "$2/symlink.db"
ln "$store" "$2/hardlink.db"
"$busgame" run --prefs "$store" --seconds 100000 --quiet &
first=$!
# The first holds the store once its lock file is there.
tries=0
while [ ! -e "$store.lock" ]; do
    tries=$((tries + 1))
    [ "$tries" -lt 600 ] || { kill -9 "$first"; echo "the first run never opened its store" >&2; exit 1; }
    sleep 0.1
done
set +e
"$busgame" run --prefs "$store" --seconds 1 --quiet 2> "$2/second.txt"
code=$?
"$busgame" --prefs "$store" --quiet 2>> "$2/second.txt"
campaign=$?
"$busgame" run --prefs "$2/symlink.db" --seconds 1 --quiet 2>> "$2/second.txt"
symlink=$?
"$busgame" run --prefs "$2/hardlink.db" --seconds 1 --quiet 2>> "$2/second.txt"
hardlink=$?
set -e
kill -9 "$first"
wait "$first" || true
[ "$code" -eq 2 ] || { echo "a second run on the store: exit code $code, not 2" >&2; exit 1; }
[ "$campaign" -eq 2 ] || { echo "a campaign on the store: exit code $campaign, not 2" >&2; exit 1; }
[ "$symlink" -eq 2 ] || { echo "a run through a symbolic link: exit code $symlink, not 2" >&2; exit 1; }
[ "$hardlink" -eq 2 ] || { echo "a run through a hard link: exit code $hardlink, not 2" >&2; exit 1; }
grep -qF "busgame: Preference store $store is open in another process" "$2/second.txt"
grep -qF "busgame: Preference store $2/hardlink.db is open in another process" "$2/second.txt"
# The killed holder has let go.
"$busgame" run --prefs "$store" --seconds 1 --quiet
