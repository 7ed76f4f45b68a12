#!/bin/sh
# The campaign with seed 11 plays exactly as recorded: its progress lines and summary, its
# telemetry and its log have the digests in campaign_digest.sha256. Work that should not change
# how the game plays (speed-ups, tidying) keeps them; a change to how it plays on purpose
# refreshes them with --update and says so in its commit. Arguments: the busgame program, a
# scratch folder, and --update to write the digests instead of checking them.
set -eu
busgame="$1"
dir="$2"
expected="$(dirname "$0")/campaign_digest.sha256"
# The log file is appended to, so it goes first with the store.
rm -f "$dir/campaign.db" "$dir/campaign.db-wal" "$dir/campaign.db-shm" "$dir/campaign.log"
"$busgame" --seed 11 --prefs "$dir/campaign.db" --telemetry "$dir/campaign.csv" \
    --log "$dir/campaign.log" | grep -v "^summary: store " > "$dir/campaign.txt"
(cd "$dir" && sha256sum campaign.txt campaign.csv campaign.log) > "$dir/campaign.sha256"
if [ "${3:-}" = "--update" ]; then
    cp "$dir/campaign.sha256" "$expected"
    echo "campaign digests written to $expected"
    exit 0
fi
if ! cmp -s "$expected" "$dir/campaign.sha256"; then
    echo "the campaign with seed 11 no longer plays as recorded; what differs:" >&2
    diff "$expected" "$dir/campaign.sha256" >&2 || true
    echo "if that is meant, refresh with: $0 $busgame $dir --update" >&2
    exit 1
fi
