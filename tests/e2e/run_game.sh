#!/usr/bin/env bash
# run_game.sh GAME PILOT: plays GAME under Xvfb with the autopilot file PILOT
# (in which @OUT@ stands for a fresh output folder), checks that it exits with
# status 0 after its shutdown and that every screenshot it was asked for exists
# and is not a blank frame.
set -euo pipefail
game=$1 pilot_template=$2
out=$(mktemp -d "${TMPDIR:-/tmp}/glimmer-e2e.XXXXXX")
sed "s|@OUT@|$out|g" "$pilot_template" > "$out/pilot"
status=0
GLIMMER_AUTOPILOT="$out/pilot" timeout 90 xvfb-run -a -s "-screen 0 1280x1024x24" "$game" > "$out/log" 2>&1 || status=$?
cat "$out/log"
if [ "$status" -ne 0 ]; then
    echo "FAIL: the game exited with status $status"
    exit 1
fi
for shot in $(sed -n 's/.* screenshot //p' "$out/pilot"); do
    [ -s "$shot" ] || { echo "FAIL: no screenshot $shot"; exit 1; }
    # A blank frame compresses to almost nothing.
    [ "$(stat -c %s "$shot")" -gt 20000 ] || { echo "FAIL: $shot looks blank"; exit 1; }
done
echo "e2e passed; screenshots in $out"
