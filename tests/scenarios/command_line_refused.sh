#!/bin/sh
# The command line refuses what it cannot mean, with exit code 2 and a message naming the
# option: a NaN, infinite or negative time, a seed that is not a plain decimal unsigned 64-bit number,
# an empty store path (which would otherwise play on the player's default store).
# Arguments: the busgame program and a scratch folder.
set -eu
busgame="$1"
refused() {  # expected text, then the arguments
    text="$1"
    shift
    set +e
    "$busgame" "$@" > /dev/null 2> "$dir/stderr.txt"
    code=$?
    set -e
    if [ "$code" -ne 2 ]; then
        echo "busgame $*: exit code $code, not 2" >&2
        exit 1
    fi
    grep -qF -- "$text" "$dir/stderr.txt" || { echo "busgame $*: no '$text'" >&2; exit 1; }
}
dir="$2"
for command in run play; do
    refused "--frame-dt: must be a finite number, got 'nan'" $command --memory-prefs --frame-dt nan
    refused "--seconds: must be a finite number, got 'nan'" $command --memory-prefs --seconds nan
    refused "--seconds: must be a finite number, got 'inf'" $command --memory-prefs --seconds inf
    refused "--seconds: must be 0 or more, got '-1'" $command --memory-prefs --seconds -1
    refused "--prefs: must name a file, got an empty path" $command --prefs "" --seconds 1
done
refused "--prefs: must name a file, got an empty path" --prefs "" --quiet
# No output names an input or another output.
printf 'wait 1\n' > "$dir/one.script"
ln -sf "$dir/one.script" "$dir/link.script"
refused "busgame: the log file $dir/link.script is the script $dir/one.script: writing it would destroy what the run reads" \
    run --memory-prefs --script "$dir/one.script" --log "$dir/link.script"
refused "busgame: the log file $dir/out.txt and the telemetry file $dir/./out.txt are one file" \
    run --memory-prefs --log "$dir/out.txt" --telemetry "$dir/./out.txt"
refused "busgame: the log file $dir/out.txt and the telemetry file $dir/out.txt are one file" \
    --log "$dir/out.txt" --telemetry "$dir/out.txt"
[ "$(cat "$dir/one.script")" = "wait 1" ]
for seed in -1 18446744073709551616 99999999999999999999999 007 0x10 1e3 +5 ""; do
    refused "--seed: must be a decimal number from 0 to 18446744073709551615 without sign or leading zeros, got '$seed'" \
        run --memory-prefs --seed "$seed"
    refused "--seed: must be a decimal number" --seed "$seed"
done
# The extremes are seeds like any other.
"$busgame" run --memory-prefs --quiet --seconds 0.1 --seed 0
"$busgame" run --memory-prefs --quiet --seconds 0.1 --seed 18446744073709551615
