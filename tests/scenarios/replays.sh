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
failed=0
for replay in "$dir"/campaign/*.replay "$dir"/scripts/*/*.replay; do
    if ! "$busgame" run --replay "$replay" --quiet; then
        echo "$replay did not replay to its end" >&2
        failed=1
    fi
done
exit "$failed"
