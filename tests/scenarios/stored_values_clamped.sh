#!/bin/sh
# Values of an edited or older store cannot break the game: the level scene, the menu and the
# summary use them held to their range, with a warning naming the key, and the store keeps
# them until the game writes them. Arguments: the busgame program and a scratch folder.
set -eu
busgame="$1"
cat > "$2/edited.script" <<'SCRIPT'
pref set SelectLevel int 42
pref set SelectBus int -3
pref set Unlock_Levels int 2147483647
pref set Total_Coins int -5
wait 1
expect log "Stored SelectLevel 42 is outside 0 to 9: using 9"
expect log "Stored SelectBus -3 is outside 0 to 11: using 0"
expect shown Level10
expect pref SelectLevel 42
expect unlocked 2147483647
expect pref Total_Coins -5
SCRIPT
out="$("$busgame" run --memory-prefs --scene InGame --script "$2/edited.script")"
echo "$out" | grep -qx "attempt 1: level 10, bus 1"
echo "$out" | grep -qx "summary: 0 coins, levels 1 to 10 open, 0 of 12 buses owned"
