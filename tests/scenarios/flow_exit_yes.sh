#!/bin/sh
# The exit page's yes button ends the run at once and cleanly: exit code 0, the store flushed, no
# later line of the script carried out. Arguments: the busgame program and a scratch folder.
set -eu
busgame="$1"
store="$2/exit_yes.db"
rm -f "$store" "$store-wal" "$store-shm"
cat > "$2/exit.script" <<'SCRIPT'
pref set FirstRun int 3
wait 3.1
pref set Total_Coins int 42
key down Escape
wait 0.1
key up Escape
wait 0.1
click ExitYesBtn
wait 100
expect coins 0
SCRIPT
cat > "$2/after_exit.script" <<'SCRIPT'
expect coins 42
SCRIPT
out="$("$busgame" run --prefs "$store" --script "$2/exit.script")"
echo "$out" | grep -q "scene Menu"
if echo "$out" | grep -q "100\.[0-9]* s of game time"; then
    echo "the run went on after the yes button" >&2
    exit 1
fi
"$busgame" run --prefs "$store" --script "$2/after_exit.script" --quiet
