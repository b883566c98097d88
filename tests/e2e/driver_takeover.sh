# The PID driver takes over from a player who ran off the road and pressed T, in the real
# game (the race test driver, tools/racedriver) on FigureEight: the player drives through the
# first checkpoint, steers off the road, presses T (back to that checkpoint), then "A" hands
# the car to the PID driver, which must take up the road there (not turn back to where the
# player started) and finish within five minutes of race time. The waits count the race's
# own clock; once the driver has the car the clock runs as fast as the frames allow.
source "$(dirname "$0")/game_harness.sh" "$1"
source "$(dirname "$0")/racedriver_harness.sh"

TRACK=${2:-FigureEight}
LIMIT=300  # seconds of race time after the take-over
KEEP_LOGS_DIR="$BUILD_DIR/e2e-shots/driver_takeover"

start_xvfb
RACE_RESOLUTION="640 x 480" start_race "$TRACK" \
    '<Shadow enable="false"/><HDR enable="false"/><MotionBlur enable="false"/><AdvancedSky enable="false"/>'
wait_for "$DEBUG_LOG" "^Race started" 1 60

# The player: full throttle through the first checkpoint, then three seconds at full left
# lock onto the grass.
xdotool mousemove --window "$(game_window)" 20 20
xdotool keydown Up
wait_for_by_race_clock "$DEBUG_LOG" "^Checkpoint 1 at" 1 30 || { xdotool keyup Up; fail "the player never reached checkpoint 1"; }
xdotool keyup Up
hold_keys_for 3 Up Left
echo "the player left the road: $(grep "^speed " "$WORK/stdout" | tail -n 1)"

# T, held long enough for a frame to see it, until the car is back at the checkpoint.
for _ in 1 2 3; do
    xdotool keydown t
    sleep 0.3
    xdotool keyup t
    poll_count "$OGRE_LOG" "Car reset to the last checkpoint" 1 5 && break
done
grep -q "Car reset to the last checkpoint" "$OGRE_LOG" || fail "T did not put the car back"
# A report or two later the car stands where it was put.
reports=$(count_in "$WORK/stdout" "^speed ")
poll_count "$WORK/stdout" "^speed " $((reports + 2)) 30 || fail "no report from the race after T"
put_back=$(grep "^speed " "$WORK/stdout" | tail -n 1)
echo "put back: $put_back"

select_driver 1
taken=$(current_race_time)
send_command "timescale 10" "^timescale"
wait_for_by_race_clock "$DEBUG_LOG" "^Finish at" 1 "$(awk -v t="$taken" -v limit="$LIMIT" 'BEGIN { print t + limit }')" ||
    fail "the PID driver did not finish within ${LIMIT}s of race time after the take-over (last: $(grep "^speed " "$WORK/stdout" | tail -n 1))"
finish=$(grep "^Finish at" "$DEBUG_LOG")
grep "^Checkpoint\|^Finish" "$DEBUG_LOG"
echo "the PID driver took the car at race time ${taken}s: $finish"
# It took up the road where the car stood: in the first seconds it drove on along the way
# the car was put back facing, never back towards where the player had started. (Heading 0
# faces +x, 90 faces -z.)
read -r _ _ _ back_x back_z _ back_heading _ <<<"$put_back"
furthest_back=$(awk -v x="$back_x" -v z="$back_z" -v h="$back_heading" -v from="$taken" '
    BEGIN { a = h * atan2(0, -1) / 180; fx = cos(a); fz = -sin(a) }
    /^speed / && $15 >= from && $15 <= from + 10 { along = ($4 - x) * fx + ($5 - z) * fz; if (along < least) least = along }
    END { printf "%.1f", least }' "$WORK/stdout")
echo "in the ten seconds after the take-over the car went at most $furthest_back units back from where it was put"
awk -v back="$furthest_back" 'BEGIN { exit !(back > -5) }' ||
    fail "the PID driver turned back: $furthest_back units behind where the car was put back"
end_race
echo "PASS"
