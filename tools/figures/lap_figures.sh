#!/usr/bin/env bash
# Frames per second over one lap of a built-in track driven by the PID computer driver, at
# 1024 x 768 under Xvfb, and the race's peak resident memory: several runs, their medians.
# The frames are those drawn to the window (tools/racedriver counts them there), from the
# race's first frame (the countdown and the hand-over to the driver included) to the finish.
# usage: bash tools/figures/lap_figures.sh [build folder] [track] [runs] [settings] [processors] [seconds]
#   track: a built-in track's name, or the path of a track file
#   settings: elements inside <Graphics> (none: the game's own defaults)
#   processors: a taskset list the game is pinned to (default: not pinned)
#   seconds: drive only this long by the race clock, not to the finish (a track too long to lap)
#   The build folder must hold a built race driver (--target quillmor_racedriver).
# The last line reads "lap <track>: fps <median> peak_mb <median> runs <n>".
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
track=${2:-TestLoop}
runs=${3:-3}
settings=${4:-}
RACE_CORES=${5:-}
drive_seconds=${6:-}
source "$root/tests/e2e/game_harness.sh" "$build"
source "$root/tests/e2e/racedriver_harness.sh"
start_xvfb
LAP_LIMIT=300  # seconds

# A first race, left at once, fills the per-user caches (lightmaps): every lap counted is warm.
rm -rf "$USER_DIR"
start_race "$track" "$settings"
end_race
: >"$WORK/laps"
for run in $(seq "$runs"); do
    rm -f "$DEBUG_LOG"
    start_race "$track" "$settings"
    wait_for_more "$DEBUG_LOG" "^Race started" 0 60 || fail "$track: the race did not start"
    select_driver 1
    if [ -n "$drive_seconds" ]; then
        wait_for_by_race_clock "$DEBUG_LOG" "^Finish at" 1 "$drive_seconds" || true
        end_race
        lap="${drive_seconds} s driven"
    else
        wait_for_more "$DEBUG_LOG" "^Finish at" 0 "$LAP_LIMIT" || fail "$track: no finish within ${LAP_LIMIT}s"
        end_race
        lap=$(grep -m 1 "^Finish at" "$DEBUG_LOG" | awk '{ print $3 }' | tr -d ,)
    fi
    read -r fps peak < <(awk '$1 == "raced" { fps = $2 * 1000 / $5 } $1 == "peak" { mb = $3 / 1024 }
        END { printf "%.1f %.0f\n", fps, mb }' "$WORK/stdout")
    echo "$fps $peak" >>"$WORK/laps"
    echo "$track lap $run: $lap, $fps fps, peak $peak MB"
done
echo "lap $(basename "$track" .map): fps $(awk '{ print $1 }' "$WORK/laps" | median) peak_mb $(awk '{ print $2 }' "$WORK/laps" | median) runs $runs"
