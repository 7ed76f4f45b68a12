#!/bin/sh
# The consent page and the first interstitial come on the first launch only: a second launch on
# the same store shows neither. Arguments: the busgame program and a scratch folder.
set -eu
busgame="$1"
store="$2/first_run.db"
rm -f "$store" "$store-wal" "$store-shm"
cat > "$2/first_launch.script" <<'SCRIPT'
wait 3.1
expect shown AcceptPage
wait 6
expect ads admob shows 1
SCRIPT
cat > "$2/second_launch.script" <<'SCRIPT'
wait 3.1
expect scene Menu
expect hidden AcceptPage
expect pref FirstRun 3
wait 6
expect no-log "----- Show Admobe Interstitial Ad"
expect ads admob shows 0
SCRIPT
"$busgame" run --prefs "$store" --script "$2/first_launch.script" --quiet
"$busgame" run --prefs "$store" --script "$2/second_launch.script" --quiet
