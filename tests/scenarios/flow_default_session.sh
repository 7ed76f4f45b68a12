#!/bin/sh
# busgame with no arguments plays a whole session on a fresh store of its own: the first level
# driven to the finish, 350 coins, the second level open. Arguments: the busgame program and a
# scratch folder.
set -eu
busgame="$1"
out="$("$busgame")"
echo "$out" | grep -qx "attempt 1: level 1, bus 1"
echo "$out" | grep -q "^attempt 1: level complete after "
echo "$out" | grep -qx "summary: 350 coins, levels 1 to 2 open, 1 of 12 buses owned"
echo "$out" | grep -q "^summary: expectations [0-9]* met, 0 not met$"
echo "$out" | grep -q "^summary: ads admob: .*shown 1 "
store="$(echo "$out" | sed -n 's/^summary: store //p')"
case "$store" in /tmp/busgame-*/prefs.db) ;; *) echo "not a fresh store: $store"; exit 1 ;; esac
cat > "$2/check.script" <<'SCRIPT'
expect coins 350
expect unlocked 1
expect pref SelectLevel 0
expect pref SelectBus 0
SCRIPT
"$busgame" run --prefs "$store" --script "$2/check.script" --quiet
# A second session without arguments starts afresh; on a given store it adds another 350.
"$busgame" | grep -qx "summary: 350 coins, levels 1 to 2 open, 1 of 12 buses owned"
"$busgame" --prefs "$store" | grep -qx "summary: 700 coins, levels 1 to 2 open, 1 of 12 buses owned"
rm -rf "$(dirname "$store")"
