#!/bin/sh
# --seconds counts run time, as a script's waits do: a game paused for good (time scale 0) still
# ends the run on time. Arguments: the busgame program and a scratch folder.
set -eu
busgame="$1"
cat > "$2/pause.script" <<'SCRIPT'
pref set FirstRun int 3  # not the first run: no consent page covers the menu
wait 3.1
click PlayBtn
click LevelBtn1
click SelBtn
wait 2.5
click PauseBtn
expect shown PausePage
SCRIPT
out="$(timeout 120 "$busgame" run --memory-prefs --script "$2/pause.script" --seconds 30)"
echo "$out" | grep -q "^summary: 1800 frames, "
