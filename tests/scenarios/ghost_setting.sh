#!/bin/sh
# The settings' Ghost key decides whether the best run drives beside the bus: with a best run of
# the first level kept beside the store, a later attempt shows its ghost when the key is 1 or
# absent, and none when it is 0. Arguments: the busgame program and a scratch folder.
set -eu
busgame="$1"
dir="$2"
rm -rf "$dir/store"
mkdir -p "$dir/store"
here=$(dirname "$0")
store="$dir/store/prefs.db"
sed '/^expect/d' "$here/drive_level0.script" > "$dir/best.script"
"$busgame" run --prefs "$store" --script "$dir/best.script" --quiet
test -s "$dir/store/prefs-best-level01.replay"

attempt() {  # the Ghost key's value (or "absent"), then "shown" or "hidden"
    {
        if [ "$1" != absent ]; then echo "pref set Ghost int $1"; fi
        printf 'wait 3.1\nclick PlayBtn\nclick LevelBtn1\nclick SelBtn\nwait 1\n'
        printf 'expect scene InGame\nexpect %s Ghost\n' "$2"
    } > "$dir/ghost-$1.script"
    cp "$store" "$dir/store/attempt.db"
    cp "$dir/store/prefs-best-level01.replay" "$dir/store/attempt-best-level01.replay"
    "$busgame" run --prefs "$dir/store/attempt.db" --script "$dir/ghost-$1.script" --quiet
}
attempt absent shown
attempt 1 shown
attempt 0 hidden
