#!/bin/sh
# busgame with no arguments plays the campaign on a fresh store of its own: every level in
# order through the menus, a progress line per level and the summary table; the store keeps what
# was won, in a folder removed after the run unless --keep-store asks to keep it.
# Arguments: the busgame program and a scratch folder.
set -eu
busgame="$1"
# Without --keep-store, the fresh store's folder is gone after the run.
removed="$("$busgame" | sed -n 's/^summary: store \(.*\) (removed after the run; --keep-store keeps it)$/\1/p')"
case "$removed" in /tmp/busgame-*/prefs.db) ;; *) echo "no fresh store named: $removed"; exit 1 ;; esac
test ! -e "$(dirname "$removed")" || { echo "the fresh store was left in $(dirname "$removed")"; exit 1; }
out="$("$busgame" --keep-store 2>"$2/kept.txt")"
echo "$out" | grep -q "^level 1: complete, bus 1, .* of 100 s, 350 coins, "
echo "$out" | grep -q "^level 10: complete, bus [0-9]*, .* of 220 s, "
test "$(echo "$out" | grep -c '^level [0-9]*: complete, ')" -eq 10
echo "$out" | grep -q "^summary: level  bus  time used  limit  coins  checkpoints"
echo "$out" | grep -q "^summary: 10 of 10 levels complete, "
store="$(echo "$out" | sed -n 's/^summary: store //p')"
case "$store" in /tmp/busgame-*/prefs.db) ;; *) echo "not a fresh store: $store"; exit 1 ;; esac
grep -qx "busgame: the campaign's store is kept in $(dirname "$store")" "$2/kept.txt"
# The last level's coins are the balance left in the store, all ten levels open.
coins="$(echo "$out" | sed -n 's/^level 10: complete, bus [0-9]*, [0-9.]* s of [0-9]* s, \([0-9]*\) coins.*/\1/p')"
cat > "$2/check.script" <<SCRIPT
expect coins $coins
expect unlocked 10
expect pref SelectLevel 9
SCRIPT
"$busgame" run --prefs "$store" --script "$2/check.script" --quiet
# The garage bought better buses on the way.
echo "$out" | grep -q "^level 10: complete, bus 1, " && { echo "never bought a bus"; exit 1; }
rm -rf "$(dirname "$store")"
