#!/usr/bin/env bash
# A screenshot of each built-in track and of the full 80 x 80 track (tools/soak/full_track.sh)
# at each graphics preset, taken after a few seconds of the PID driver's race, to look at
# beside the figures: bash tools/figures/preset_shots.sh <build folder> <shots folder> [seconds]
#   seconds: race clock before the shot (default 12)
# The shots are named <track>_<preset>.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: preset_shots.sh <build folder> <shots folder> [seconds]}" && pwd)
shot_dir=${2:?usage: preset_shots.sh <build folder> <shots folder> [seconds]}
drive_seconds=${3:-12}
mkdir -p "$shot_dir"
shot_dir=$(cd "$shot_dir" && pwd)
source "$root/tests/e2e/game_harness.sh" "$build"
source "$root/tests/e2e/racedriver_harness.sh"
source "$root/tools/figures/presets.sh"
cmake --build "$build" --target quillmor_racedriver quillmor_media -- --no-print-directory >/dev/null
bash "$root/tools/soak/full_track.sh" "$WORK/maps" Full
start_xvfb

tracks=()
for map in "$build"/media/maps/*.map; do tracks+=("$(basename "$map" .map)"); done
tracks+=("$WORK/maps/Full.map")
for track in "${tracks[@]}"; do
    name=$(basename "$track" .map)
    for i in "${!PRESETS[@]}"; do
        preset=${PRESETS[$i]}
        rm -f "$DEBUG_LOG"
        start_race "$track" "${PRESET_SETTINGS[$i]}"
        wait_for_more "$DEBUG_LOG" "^Race started" 0 60 || fail "$name: the race did not start"
        select_driver 1
        wait_for_by_race_clock "$DEBUG_LOG" "^Finish at" 1 "$drive_seconds" || true
        take_shot "$shot_dir/${name}_${preset// /_}.png"
        end_race
        echo "$shot_dir/${name}_${preset// /_}.png"
    done
done
