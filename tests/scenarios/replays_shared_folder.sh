#!/bin/sh
# Replay files are made new, never through a link: a link left in the folder under the next name
# leads nowhere (its target stays as it was) and the replay takes a fresh name; eight games
# recording into one folder at once lose none of their replays, round after round. Arguments:
# the busgame program and a scratch folder.
set -eu
busgame="$1"
dir="$2"
rm -rf "$dir/links" "$dir/outside" "$dir/shared"
mkdir -p "$dir/links" "$dir/outside"
echo "not the game's" > "$dir/outside/target"
ln -s "$dir/outside/target" "$dir/links/level01-attempt001.replay"
ln -s "$dir/outside/missing" "$dir/links/level01-attempt002.replay"
"$busgame" run --memory-prefs --quiet --record "$dir/links"
[ "$(cat "$dir/outside/target")" = "not the game's" ] || {
    echo "a replay was written through a link in the folder" >&2
    exit 1
}
[ ! -e "$dir/outside/missing" ] || { echo "a replay was made where a link led" >&2; exit 1; }
"$busgame" run --replay "$dir/links/level01-attempt003.replay" --quiet

round=1
while [ "$round" -le 4 ]; do
    rm -rf "$dir/shared"
    mkdir -p "$dir/shared"
    pids=""
    game=1
    while [ "$game" -le 8 ]; do
        "$busgame" run --memory-prefs --quiet --seed "$game" --record "$dir/shared" &
        pids="$pids $!"
        game=$((game + 1))
    done
    for pid in $pids; do wait "$pid"; done
    count=$(ls "$dir/shared" | grep -c '^level01-attempt00[1-8]\.replay$')
    if [ "$count" -ne 8 ] || [ "$(ls "$dir/shared" | wc -l)" -ne 8 ]; then
        echo "round $round: eight games left these replays:" >&2
        ls "$dir/shared" >&2
        exit 1
    fi
    round=$((round + 1))
done
