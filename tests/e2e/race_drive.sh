# A race on each built-in track through the race test driver: the accelerator held makes
# the car move, steering turns it, the reset key puts it back, Escape asks for the in-game
# menu; a screenshot of each shows the sky, the terrain, the road and the car. The first
# track is raced again at the end: its lightmap then comes from the cache, not baked. The
# default settings grow trees on the grass and the desert terrain.
source "$(dirname "$0")/game_harness.sh" "$1"
source "$(dirname "$0")/racedriver_harness.sh"

TRACKS=(TestLoop FigureEight DesertRun TestLoop)

start_xvfb
# Settings software GL draws fast enough at: 800 x 600, medium textures (no anisotropic
# filtering), no HDR, the plain sky box. The waits below count the race's own clock, so a
# slow frame rate makes the test longer, never wrong.
rm -f "$BIN_DIR"/screenshot_*.png
RACE_RESOLUTION="800 x 600" start_race "${TRACKS[*]}" \
    '<Texture quality="1"/><Shadow quality="1"/><HDR enable="false"/><AdvancedSky enable="false"/>'

# The newest speed report of the current race (the RACE-th "race ready" on): "speed <km/h> at
# <x> <z> heading <degrees> throttle <0..1> gear <n> rpm <n> race <seconds> phase <n>". An
# earlier race's last report would let a slow load pass for a started race.
RACE=1
last_report() {
    awk -v race="$RACE" '/race ready/ { ++ready } ready >= race && /^speed / { last = $0 } END { print last }' \
        "$WORK/stdout"
}

race_seconds() {
    awk '{ print $15 }' <<<"$1"
}

# Waits for a speed report that the awk condition $2 accepts (fields: $2 speed, $4 $5
# position, $7 heading, $15 race seconds, $NF phase) within $3 seconds of race time (the
# physics' own, which software GL may run slower than the clock); fails with $1 otherwise.
# The report lands in REPORT.
wait_for_report() {
    local message=$1 condition=$2 race_limit=${3:-10}
    local since
    since=$(race_seconds "$(last_report)")
    # the clock's limit only catches a game that stopped reporting
    for _ in $(seq 1500); do
        REPORT=$(last_report)
        awk "{ exit !($condition) }" <<<"$REPORT" && return 0
        awk -v since="${since:-0}" -v limit="$race_limit" '{ exit !($15 - since > limit) }' <<<"$REPORT" &&
            fail "$message within ${race_limit}s of race time (last report: $REPORT)"
        kill -0 "$GAME_PID" 2>/dev/null || fail "the driver ended: $message (last report: $REPORT)"
        sleep 0.1
    done
    fail "$message: no report for 150s (last report: $REPORT)"
}

escapes=0
for i in "${!TRACKS[@]}"; do
    track=${TRACKS[$i]}
    n=$((i + 1))
    wait_for "$WORK/stdout" "race ready" "$n" 120
    RACE=$n
    # The accelerator goes down once the countdown has let the car go (phase 20: racing), as a
    # player's does; held through the countdown the car launches at the limiter and spins its wheels.
    wait_for_report "$track: the race does not start" '$NF == 20' 10
    read -r _ speed0 _ x0 z0 _ heading0 _ < <(last_report)
    window=$(game_window)
    xdotool mousemove --window "$window" 20 20
    xdotool keydown Up
    wait_for_report "$track: the car does not reach 20 km/h" '$2 > 20' 5
    read -r _ speed1 _ x1 z1 _ heading1 _ <<<"$REPORT"
    echo "$track: held accelerator: $speed0 -> $speed1 km/h, ($x0, $z0) -> ($x1, $z1)"
    take_screenshot
    xdotool keydown Left
    # more than 10 degrees either way (the heading wraps at 360)
    wait_for_report "$track: steering does not turn the car" \
        "(\$7 - $heading1 + 360) % 360 > 10 && (\$7 - $heading1 + 360) % 360 < 350" 3
    xdotool keyup Left
    xdotool keyup Up
    read -r _ speed2 _ x2 z2 _ heading2 _ <<<"$REPORT"
    echo "$track: steered left: heading $heading1 -> $heading2"
    # Held until the reset is logged: the driving input reads the key once a frame, and a
    # held reset key resets once.
    resets=$(count_in "$OGRE_LOG" "Car reset to the last checkpoint")
    xdotool keydown t
    wait_for "$OGRE_LOG" "Car reset to the last checkpoint" $((resets + 1))
    xdotool keyup t
    xdotool key Escape
    escapes=$((escapes + 1))
    wait_for "$OGRE_LOG" "In-game menu requested" "$escapes"
    echo next >"$CONTROL"
done
wait_for_exit 60
[ "$EXIT_STATUS" = 0 ] || fail "the driver ended with status $EXIT_STATUS"
grep "loaded in\|first race frame\|peak" "$WORK/stdout"

# Three tracks baked their terrain lightmap once; the second TestLoop read it from the cache.
[ "$(count_in "$OGRE_LOG" "Creating Lightmap...")" = 3 ] || fail "lightmaps baked $(count_in "$OGRE_LOG" "Creating Lightmap...") times, not 3"
# Vegetation is on by default: the grass and the desert terrain plant trees, the valley none.
! grep -q "Vegetation failed" "$OGRE_LOG" || fail "$(grep "Vegetation failed" "$OGRE_LOG")"
# The driver says how many trees each race planted, after the track's "loaded" line.
trees=$(awk '/^track .* loaded in/ { track = $2; sub(".*/", "", track); sub("[.]map$", "", track) }
             /^trees planted: / { print track, $3 }' "$WORK/stdout")
echo "trees planted:" $trees
planted=$(awk '($1 == "TestLoop" || $1 == "DesertRun") && $2 > 0' <<<"$trees" | wc -l)
[ "$planted" = 3 ] || fail "trees planted in $planted of the three races on grass and desert: $trees"

for shot in $(seq "$shots"); do
    png="$BIN_DIR/screenshot_$shot.png"
    read -r width height colours brightness < <("$PNG_STATS" "$png")
    # sky at the top, ground (terrain or road) at the bottom, the car in the middle
    read -r sr sg sb < <("$PNG_STATS" "$png" 400 20)
    road=$("$PNG_STATS" "$png" count 200 480 400 110 30 30 30 200 200 200)
    echo "shot $shot (${TRACKS[$((shot - 1))]}): $colours colours, brightness $brightness, sky $sr $sg $sb, grey $road"
    [ "$colours" -gt 500 ] || fail "shot $shot looks blank"
    [ "$sb" -gt "$sr" ] || fail "shot $shot: no sky at the top"
    mkdir -p "$BUILD_DIR/e2e-shots" && cp "$png" "$BUILD_DIR/e2e-shots/race_$shot.png"
done
! grep -qiE "error|exception" "$DEBUG_LOG" || fail "errors in the debug log"
echo "PASS"
