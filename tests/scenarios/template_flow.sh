#!/bin/sh
# The template flow through the real runner (it starts only with --scene MenuSample): the script
# walks every page, and the pages' reports to the ad manager come exactly once each, in order, at
# error level. The run's screen size is a setting, and a bad one is refused with exit code 2.
# Arguments: the busgame program and a scratch folder.
set -eu
busgame="$1"
scratch="$2"
script="$(dirname "$0")/template/flow.script"
log="$scratch/template_flow.log"
rm -f "$log"
"$busgame" run --scene MenuSample --screen 2560x1600 --script "$script" --memory-prefs \
    --log "$log" --quiet

grep 'RunActions' "$log" > "$scratch/reports.txt"
cat > "$scratch/expected_reports.txt" <<'REPORTS'
[error] ------- RunActions pageType=Menu Currentlevelnumber1
[error] ------- RunActions pageType=LvlSelection Currentlevelnumber1
[error] ------- RunActions pageType=Upgrade Currentlevelnumber1
[error] ------- RunActions pageType=InGame Currentlevelnumber1
[error] ------- RunActions pageType=LC Currentlevelnumber1
[error] ------- RunActions pageType=Menu Currentlevelnumber1
[error] ------- RunActions pageType=LvlSelection Currentlevelnumber1
[error] ------- RunActions pageType=Upgrade Currentlevelnumber1
[error] ------- RunActions pageType=InGame Currentlevelnumber1
[error] ------- RunActions pageType=LF Currentlevelnumber1
[error] ------- RunActions pageType=InGame Currentlevelnumber1
[error] ------- RunActions pageType=LC Currentlevelnumber1
[error] ------- RunActions pageType=Menu Currentlevelnumber1
REPORTS
diff "$scratch/expected_reports.txt" "$scratch/reports.txt"

for bad in 0x800 1280x 1280X800 -1x800 16385x800 1280x800x1 ""; do
    status=0
    "$busgame" run --screen "$bad" --memory-prefs --seconds 0 --quiet 2>/dev/null || status=$?
    if [ "$status" -ne 2 ]; then
        echo "--screen '$bad' gave exit code $status, not 2" >&2
        exit 1
    fi
done
