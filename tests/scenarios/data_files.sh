#!/bin/sh
# Courses and buses come from data files that --courses and --buses replace without a rebuild:
# a broken file stops every way of playing with code 2 and a message naming the file, the JSON
# path and the reason; a working copy is played. Arguments: the busgame program and a scratch
# folder.
set -eu
busgame="$1"
scratch="$2"
data="$(cd "$(dirname "$0")/../../data" && pwd)"
rm -rf "$scratch/good" "$scratch/bad"
mkdir -p "$scratch/good" "$scratch/bad"
cp "$data"/courses/*.json "$scratch/good/"
cp "$data"/courses/*.json "$scratch/bad/"
sed 's/"surface": "Asphalt"/"surface": "Tarmac"/' "$data/courses/level03.json" > "$scratch/bad/level03.json"
sed 's/"price": 500,/"price": 650,/' "$data/buses.json" > "$scratch/buses.json"
sed 's/"mass": 11000,/"mass": "heavy",/' "$data/buses.json" > "$scratch/bad-buses.json"

refused() {  # expected message, then the command line
    expected="$1"
    shift
    set +e
    err="$("$busgame" "$@" 2>&1 >/dev/null)"
    code=$?
    set -e
    [ "$code" -eq 2 ] || { echo "exit $code, not 2: $*"; exit 1; }
    echo "$err" | grep -qF "$expected" || { echo "no '$expected' in: $err"; exit 1; }
}
refused "$scratch/bad/level03.json: /decks/0/surface: must be one of" \
    run --courses "$scratch/bad" --memory-prefs --quiet --seconds 1
refused "$scratch/bad-buses.json: /buses/0/mass: must be a number, got a string" \
    run --buses "$scratch/bad-buses.json" --memory-prefs --quiet --seconds 1
refused "$scratch/none/level01.json: cannot be read" run --courses "$scratch/none" --memory-prefs
refused "$scratch/bad/level03.json: /decks/0/surface:" --courses "$scratch/bad"
refused "$scratch/bad/level03.json: /decks/0/surface:" play --courses "$scratch/bad" --quiet

# A working copy plays, from any working directory, with its own garage prices.
cat > "$scratch/garage.script" <<'SCRIPT'
pref set FirstRun int 3
wait 3.1
click PlayBtn
click LevelBtn1
click NextBtn
expect text priceText "650"
SCRIPT
(cd / && "$busgame" run --courses "$scratch/good" --buses "$scratch/buses.json" \
    --script "$scratch/garage.script" --memory-prefs --quiet)
# The shipped data is found wherever the program is started.
sed 's/"650"/"500"/' "$scratch/garage.script" > "$scratch/shipped.script"
(cd / && "$busgame" run --script "$scratch/shipped.script" --memory-prefs --quiet)
