#!/bin/sh
# A store that cannot keep the progress (here its path is a folder): the game plays on, the
# summary says so in one line naming the store and the reason, and the exit code is 3.
# Arguments: the busgame program and a scratch folder.
set -eu
busgame="$1"
store="$2/folder.db"
rm -rf "$store"
mkdir -p "$store"
for command in run campaign; do
    set +e
    if [ "$command" = run ]; then
        "$busgame" run --prefs "$store" --seconds 5 > "$2/out.txt" 2> "$2/err.txt"
    else
        "$busgame" --prefs "$store" > "$2/out.txt" 2> "$2/err.txt"
    fi
    code=$?
    set -e
    [ "$code" -eq 3 ] || { echo "$command: exit code $code, not 3" >&2; exit 1; }
    grep -qx "summary: progress not kept: store $store is not a regular file" "$2/out.txt"
    grep -qF "busgame: Preference store $store is not a regular file" "$2/err.txt"
done
grep -q "^summary: 10 of 10 levels complete" "$2/out.txt"
