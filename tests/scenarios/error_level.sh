#!/bin/sh
# The first scene load is announced at error level.
set -eu
log="$2/error_level.log"
rm -f "$log"
"$1" run --memory-prefs --seconds 3.1 --log "$log" --quiet
grep -qx '\[error\] ------- LoadFirst scene' "$log"
