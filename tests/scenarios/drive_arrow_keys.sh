#!/bin/sh
# A script's arrow keys drive the bus exactly as W, A, S and D do: the same drive on either set of
# keys writes the same telemetry, and it moves the bus.
set -eu
busgame="$1"
dir="$2"
mkdir -p "$dir"
drive() {  # forward, left, back keys
    cat <<SCRIPT
pref set FirstRun int 3
wait 3.1
click PlayBtn
click LevelBtn1
click SelBtn
wait 0.5
key down $1
wait 6
expect bus speed 20..120
key down $2
wait 0.5
key up $2
key up $1
key down $3
wait 3
key up $3
expect bus speed 0..40
SCRIPT
}
drive UpArrow LeftArrow DownArrow >"$dir/arrows.script"
drive W A S >"$dir/wasd.script"
for keys in arrows wasd; do
    "$busgame" run --script "$dir/$keys.script" --memory-prefs --seed 3 \
        --telemetry "$dir/$keys.csv" --quiet
done
cmp "$dir/arrows.csv" "$dir/wasd.csv"
