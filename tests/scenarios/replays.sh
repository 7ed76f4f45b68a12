#!/bin/sh
# Every level attempt of the campaign with seed 11, and of scripted runs with falls, second
# chances, time-outs, the pause page and ads, is written as a replay that plays back headless to
# the same end. Arguments: the busgame program and a scratch folder.
set -eu
busgame="$1"
dir="$2"
scenarios="$(dirname "$0")"
rm -rf "$dir/campaign" "$dir/scripts"
"$busgame" --seed 11 --quiet --replays "$dir/campaign"
count=$(ls "$dir/campaign" | wc -l)
if [ "$count" -ne 10 ]; then
    echo "the campaign wrote $count replays, not one per level" >&2
    exit 1
fi
for script in flow_continue_checkpoint flow_continue_reload flow_fall_to_fail \
    flow_timeout_continue level_timeout flow_pause ads_rotation; do
    "$busgame" run --script "$scenarios/$script.script" --memory-prefs --quiet \
        --record "$dir/scripts/$script"
done
# A replay names the level, bus and frame time it plays; one edited to name others is refused.
first="$dir/campaign/level01-attempt001.replay"
edited="$dir/edited.replay"
refused() {  # expected text, then the arguments after the replay
    text="$1"
    shift
    set +e
    "$busgame" run --replay "$edited" --quiet "$@" 2> "$dir/refused.txt"
    code=$?
    set -e
    [ "$code" -eq 2 ] || { echo "an edited replay: exit code $code, not 2" >&2; exit 1; }
    grep -qF -- "$text" "$dir/refused.txt" || { cat "$dir/refused.txt" >&2; exit 1; }
}
sed '1s/"level":0/"level":1/' "$first" > "$edited"
refused 'the header names level 2, but its stored "SelectLevel" plays level 1'
sed '1s/"bus":\([0-9]*\)/"bus":11/' "$first" > "$edited"
refused 'the header names bus 12, but its stored "SelectBus" plays bus'
sed '1s/"frameDt":[0-9.e-]*/"frameDt":0.025/' "$first" > "$edited"
refused "the header names a frame time of 0.0250000004 s, but the attempt's frames were played" \
    --frame-dt 0.025
failed=0
for replay in "$dir"/campaign/*.replay "$dir"/scripts/*/*.replay; do
    if ! "$busgame" run --replay "$replay" --quiet; then
        echo "$replay did not replay to its end" >&2
        failed=1
    fi
done
exit "$failed"
