#!/bin/sh
# A player's path in the window, on a virtual display of its own, driven by the scenario script
# named by the third argument: it must pass in `play` as it does in `run`. ctest plays four, each
# a test of its own: fall, watch, continue and finish; pause, then the next level's clock runs;
# no video once the second chance is given up; the passengers' ride.
set -eu
busgame="$1"
dir="$2"
script="$3"
here="$(dirname "$0")"
mkdir -p "$dir"
if ! command -v Xvfb >/dev/null; then
    echo "Xvfb is not installed" >&2
    exit 1
fi
# Xvfb picks a free display and writes its number to the file.
rm -f "$dir/display"
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$dir/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 100); do
    [ -s "$dir/display" ] && break
    sleep 0.1
done
display=":$(cat "$dir/display")"
# A screenshot makes the window play as fast as it draws, not in real time.
if ! DISPLAY="$display" SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 \
    "$busgame" play --memory-prefs --quiet --script "$here/$script.script" \
    --screenshot "$dir/$script.png"; then
    echo "in the window: $script failed" >&2
    exit 1
fi
