#!/usr/bin/env bash
# The CPU time the game spends per frame over one lap of a built-in track driven by the PID
# computer driver, at 1024 x 768 under Xvfb: all its threads (the software renderer's too),
# from the race's first frame to the finish. On a shared, loaded machine the frame rate
# follows the other loads; the CPU time per frame moves less (though it still grows with the
# load), so settings and changes can be compared against each other in one sitting.
# usage: bash tools/figures/lap_cpu_figures.sh [build folder] [track] [runs] [settings] [processors] [seconds]
#   track: a built-in track's name, or the path of a track file
#   settings: elements inside <Graphics> (none: the game's own defaults)
#   processors: a taskset list the game is pinned to (default: not pinned)
#   seconds: drive only this long by the race clock, not to the finish (a track too long to lap)
# Each run prints "lap <track> run <n>: frames <n> fps <wall> cpu_ms_per_frame <ms> triangles
# <mean> batches <mean> peak_mb <MB>"; the last line gives the medians.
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
LAP_LIMIT=300              # seconds
REPORT_EVERY_FRAMES=10     # the race driver's "speed" lines, one per that many frames
TICKS=$(getconf CLK_TCK)   # of /proc/<pid>/stat's CPU times, per second

# The game's CPU time so far, user and system, in milliseconds.
cpu_ms() { awk -v ticks="$TICKS" '{ print ($14 + $15) * 1000 / ticks }' "/proc/$GAME_PID/stat"; }
frames_so_far() { echo $(($(grep -c "^speed " "$WORK/stdout" || true) * REPORT_EVERY_FRAMES)); }

# A first race, left at once, fills the per-user caches (lightmaps): every lap counted is warm.
rm -rf "$USER_DIR"
start_race "$track" "$settings"
end_race
: >"$WORK/laps"
for run in $(seq "$runs"); do
    rm -f "$DEBUG_LOG"
    start_race "$track" "$settings"
    wait_for "$WORK/stdout" "race ready" 1 120
    cpu0=$(cpu_ms) frames0=$(frames_so_far) wall0=$(date +%s%N)
    wait_for_more "$DEBUG_LOG" "^Race started" 0 60 || fail "$track: the race did not start"
    select_driver 1
    if [ -n "$drive_seconds" ]; then
        wait_for_by_race_clock "$DEBUG_LOG" "^Finish at" 1 "$drive_seconds" || true
    else
        wait_for_more "$DEBUG_LOG" "^Finish at" 0 "$LAP_LIMIT" || fail "$track: no finish within ${LAP_LIMIT}s"
    fi
    cpu1=$(cpu_ms) frames1=$(frames_so_far) wall1=$(date +%s%N)
    end_race
    read -r triangles batches < <(awk '$1 == "fps" { t += $4; b += $6; n++ }
        END { if (n) printf "%.0f %.0f\n", t / n, b / n; else print "0 0" }' "$WORK/stdout")
    peak=$(awk '$1 == "peak" { printf "%.0f", $3 / 1024 }' "$WORK/stdout")
    line=$(awk -v c0="$cpu0" -v c1="$cpu1" -v f0="$frames0" -v f1="$frames1" -v w0="$wall0" -v w1="$wall1" \
        'BEGIN { f = f1 - f0; if (f < 1) f = 1; printf "%d %.1f %.2f", f, f / ((w1 - w0) / 1e9), (c1 - c0) / f }')
    read -r frames fps per_frame <<<"$line"
    echo "$fps $per_frame $peak" >>"$WORK/laps"
    echo "lap $(basename "$track" .map) run $run: frames $frames fps $fps cpu_ms_per_frame $per_frame triangles $triangles" \
        "batches $batches peak_mb $peak"
done
echo "lap $(basename "$track" .map): fps $(awk '{ print $1 }' "$WORK/laps" | median)" \
    "cpu_ms_per_frame $(awk '{ print $2 }' "$WORK/laps" | median)" \
    "peak_mb $(awk '{ print $3 }' "$WORK/laps" | median) runs $runs"
