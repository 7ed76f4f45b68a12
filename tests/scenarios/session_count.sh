#!/bin/sh
# "SessionCount" grows by one per launch on the same store file, and the menu round trip does
# not count again. Arguments: the busgame program and a scratch folder.
set -eu
busgame="$1"
store="$2/session_count.db"
rm -f "$store" "$store-wal" "$store-shm"
"$busgame" run --prefs "$store" --seconds 5 --quiet
"$busgame" run --prefs "$store" --seconds 1 --quiet
cat > "$2/third_launch.script" <<'SCRIPT'
wait 0.1
expect pref SessionCount 3
SCRIPT
"$busgame" run --prefs "$store" --script "$2/third_launch.script" --quiet
