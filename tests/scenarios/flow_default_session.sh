#!/bin/sh
# busgame with no arguments plays a whole session on a fresh store: the first level completed,
# 350 coins, the second level open. Arguments: the busgame program and a scratch folder.
set -eu
busgame="$1"
data="$(cd "$2" && pwd)/xdg"
rm -rf "$data"
mkdir -p "$data"
out="$(XDG_DATA_HOME="$data" "$busgame")"
echo "$out" | grep -qx "attempt 1: level 1, bus 1"
echo "$out" | grep -q "^attempt 1: level complete after "
echo "$out" | grep -qx "summary: 350 coins, levels 1 to 2 open, 1 of 12 buses owned"
echo "$out" | grep -qx "summary: expectations 5 met, 0 not met"
echo "$out" | grep -q "^summary: ads admob: .*shown 1 "
cat > "$2/check.script" <<'SCRIPT'
expect coins 350
expect unlocked 1
expect pref SelectLevel 0
expect pref SelectBus 0
SCRIPT
"$busgame" run --prefs "$data/busgame/prefs.db" --script "$2/check.script" --quiet
# The same session on a given store adds another 350 and unlocks nothing more.
XDG_DATA_HOME=/nonexistent "$busgame" --prefs "$data/busgame/prefs.db" |
    grep -qx "summary: 700 coins, levels 1 to 2 open, 1 of 12 buses owned"
