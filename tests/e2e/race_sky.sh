# The race's advanced sky and screen effects on DesertRun at 1024 x 768: screenshots at
# fixed times of day (the driver stands the sky's clock; the race itself keeps 10:00), then
# with the bloom on, at the start and at speed with the speed blur. Judged by pixel stats:
# a blue day sky, a warm dusk, a dark night with stars, the evening sun's disc where its
# direction and the camera put it, sunlit ground by day, a brighter picture under the bloom,
# and the speed blur switched on above 110 km/h. The shots are kept in e2e-shots/race_sky.
source "$(dirname "$0")/game_harness.sh" "$1"
source "$(dirname "$0")/racedriver_harness.sh"

TRACK=DesertRun
SHOTS="$BUILD_DIR/e2e-shots/race_sky"
rm -rf "$SHOTS"
mkdir -p "$SHOTS"
start_xvfb

# The mean colour of a region of shot $1: x y w h.
mean() { "$PNG_STATS" "$SHOTS/$1.png" mean "${@:2}"; }
# Pixels of the region x y w h of shot $1 in the colour box r0 g0 b0 r1 g1 b1.
count() { "$PNG_STATS" "$SHOTS/$1.png" count "${@:2}"; }
brightness() { awk '{ printf "%d", ($1 + $2 + $3) / 3 }' <<<"$1"; }

SKY_BAND="0 0 1024 120"  # above the horizon at every time of day
# The sun's disc is pale yellow: as bright as white in red and green, clearly less in blue.
# The sky round it falls well below in green, the race's white figures are white.
SUN_COLOUR="245 240 100 255 255 215"
SUN_REACH=12  # pixels from where the sun's centre must show; its disc is about ten across

# Where the sun's centre shows in shot $1, taken with the sky's clock at $2 hours: "x y" in
# pixels, or "behind" when it stands behind the camera. The race's sun turns once a day about
# the z axis tilted 13 degrees about x; at the day's fraction t its light travels along
# (-cos i sin a, cos a + sin^2 i (1 - cos a), -sin i cos i (1 - cos a)), a = 2 pi t, and the sun
# stands the opposite way, far off. It is seen through the camera the driver drew the shot with.
sun_on_screen() {
    local view size
    view=$(grep "^view $SHOTS/$1.png " "$WORK/stdout" | tail -n 1)
    [ -n "$view" ] || fail "the driver did not say which camera drew $1"
    size=$("$PNG_STATS" "$SHOTS/$1.png")
    awk -v hours="$2" -v size="$size" '
        function dot(x, y, z, first) { return x * $(first) + y * $(first + 1) + z * $(first + 2) }
        {
            pi = atan2(0, -1); i = 13 * pi / 180; a = 2 * pi * hours / 24
            sx = cos(i) * sin(a); sy = -(cos(a) + sin(i)^2 * (1 - cos(a))); sz = sin(i) * cos(i) * (1 - cos(a))
            # fields: view <file> direction x y z up x y z right x y z fovy <degrees> aspect <ratio>
            ahead = dot(sx, sy, sz, 4); upward = dot(sx, sy, sz, 8); rightward = dot(sx, sy, sz, 12)
            if (ahead <= 0) { print "behind"; exit }
            split(size, pixels, " "); t = sin($16 * pi / 360) / cos($16 * pi / 360)
            printf "%.1f %.1f\n", (1 + rightward / ahead / (t * $18)) / 2 * pixels[1], (1 - upward / ahead / t) / 2 * pixels[2]
        }' <<<"$view"
}
start_race "$TRACK" '<Texture quality="1"/><Shadow quality="1"/><HDR enable="false"/><MotionBlur enable="false"/>'
grep -q "Advanced sky failed" "$OGRE_LOG" && fail "the advanced sky failed: $(grep 'Advanced sky failed' "$OGRE_LOG")"
for moment in "morning 8" "noon 12" "dusk 17.6" "night 0"; do
    read -r name hour <<<"$moment"
    send_command "sky $hour" "^sky at"
    take_shot "$SHOTS/$name.png"
    echo "$name ($hour h): sky $(mean "$name" $SKY_BAND), ground $(mean "$name" 0 600 1024 168)"
done
# Every track starts northwards and the sun rises in the east: turned west, the car faces the
# evening sun standing low over the desert.
wait_for "$WORK/stdout" "^speed .* phase 20$" 1 60
turn_left_by 80 40
send_command "sky 17.3" "^sky at"
take_shot "$SHOTS/sunset.png"
end_race

# Day: a blue sky, brightest at noon. Dusk: warmer than noon. Night: dark, with stars.
read -r nr ng nb <<<"$(mean noon $SKY_BAND)"
read -r dr dg db <<<"$(mean dusk $SKY_BAND)"
read -r mr mg mb <<<"$(mean morning $SKY_BAND)"
[ "$nb" -gt "$nr" ] && [ "$nb" -gt 120 ] || fail "the noon sky is not blue ($nr $ng $nb)"
[ "$mb" -gt "$mr" ] || fail "the morning sky is not blue ($mr $mg $mb)"
awk -v d="$dr $db" -v n="$nr $nb" 'BEGIN { split(d, a); split(n, b); exit !(a[1] / (a[2] + 1) > b[1] / (b[2] + 1) + 0.2) }' ||
    fail "dusk ($dr $dg $db) is no warmer than noon ($nr $ng $nb)"
night=$(brightness "$(mean night $SKY_BAND)")
[ "$night" -lt 40 ] && [ "$night" -lt "$(brightness "$nr $ng $nb")" ] || fail "the night sky is not dark ($night)"
stars=$(count night $SKY_BAND 110 110 110 255 255 255)
[ "$stars" -gt 20 ] || fail "no stars at night ($stars bright pixels)"
echo "bright pixels in the sky band: $stars at night"
# Stars are points, not smudges: a few pixels each (smeared ones spread over thirty).
read -r spots spot_size <<<"$("$PNG_STATS" "$SHOTS/night.png" spots $SKY_BAND 40)"
[ "$spot_size" -le 9 ] || fail "the stars are smudges ($spots spots of $spot_size pixels, the median)"
echo "stars: $spots spots of $spot_size pixels (the median)"
# The sun's disc where the sun stands: at the place its direction at that hour takes on the
# screen through the camera the shot was drawn with, and nowhere else.
read -r sun_x sun_y <<<"$(sun_on_screen sunset 17.3)"
[ "$sun_x" != behind ] || fail "the sun stands behind the camera in the evening shot: the car did not face west"
read -r shot_w shot_h _ <<<"$("$PNG_STATS" "$SHOTS/sunset.png")"
awk -v x="$sun_x" -v y="$sun_y" -v w="$shot_w" -v h="$shot_h" -v m="$SUN_REACH" \
    'BEGIN { exit !(x >= m && x < w - m && y >= m && y < h - m) }' ||
    fail "the sun stands outside the evening shot (at $sun_x $sun_y): the car did not face west"
read -r near_x near_y <<<"$(awk -v x="$sun_x" -v y="$sun_y" -v m="$SUN_REACH" \
    'BEGIN { printf "%d %d", x - m + 0.5, y - m + 0.5 }')"
sun_there=$(count sunset "$near_x" "$near_y" $((2 * SUN_REACH)) $((2 * SUN_REACH)) $SUN_COLOUR)
sun_anywhere=$(count sunset 0 0 "$shot_w" "$shot_h" $SUN_COLOUR)
echo "sun disc: $sun_there sun-coloured pixels around $sun_x $sun_y, where its direction at 17.3 h shows; $((sun_anywhere - sun_there)) elsewhere"
[ "$sun_there" -ge 20 ] || fail "no sun disc where the sun stands in the evening sky ($sun_there pixels around $sun_x $sun_y)"
[ $((sun_anywhere - sun_there)) -le 5 ] ||
    fail "sun-coloured pixels away from where the sun stands ($((sun_anywhere - sun_there)) of $sun_anywhere)"
# Sunlight, not skylight: the desert by day is sand-coloured (red over blue), not blue-green.
read -r gr gg gb <<<"$(mean noon 0 360 300 60)"
[ "$gr" -gt "$gb" ] && [ "$gr" -ge "$gg" ] || fail "the sand at noon is not sand-coloured ($gr $gg $gb)"

# The bloom and the speed blur at noon: the bloom alone at the start, with the blur at speed.
start_race "$TRACK" '<Texture quality="1"/><Shadow quality="1"/><HDR enable="true"/><MotionBlur enable="true"/>'
grep -q "Creating HDR Effect..." "$OGRE_LOG" || fail "no HDR effect created"
send_command "sky 12" "^sky at"
take_shot "$SHOTS/bloom.png"
drive_to_speed 125 90
wait_for "$WORK/stdout" "^motion blur on" 1 30
take_shot "$SHOTS/bloom_blur.png"
end_race
grep -q "FAILED" "$OGRE_LOG" && fail "an effect failed: $(grep -B1 FAILED "$OGRE_LOG")"
echo "frame rate with the sky, bloom and blur: $(grep '^fps' "$WORK/stdout" | awk '{ printf "%s ", $2 }')"
grep -A8 "Creating MotionBlur Effect..." "$OGRE_LOG" | grep -q "DONE" || fail "the speed blur was not built"
grep -A8 "Creating HDR Effect..." "$OGRE_LOG" | grep -q "DONE" || fail "the bloom was not built"
# The bloom's tone mapping brightens the day sky over the plain picture's.
[ "$(brightness "$(mean bloom $SKY_BAND)")" -gt "$(brightness "$nr $ng $nb")" ] ||
    fail "the bloom leaves the sky as it was ($(mean bloom $SKY_BAND) against $nr $ng $nb)"
# Brighter, but not washed out towards white: the blue stands out from the red about as much
# as in the plain picture.
for shot in bloom bloom_blur; do
    read -r er eg eb <<<"$(mean $shot $SKY_BAND)"
    [ "$eb" -gt "$er" ] || fail "$shot: no blue sky under the effects ($er $eg $eb)"
    awk -v e="$er $eb" -v n="$nr $nb" 'BEGIN { split(e, a); split(n, b); exit !((a[2] - a[1]) / a[2] >= 0.85 * (b[2] - b[1]) / b[2]) }' ||
        fail "$shot: the sky is washed out ($er $eg $eb against $nr $ng $nb without the effects)"
done
# Opaque shots, as the window shows them: left-over alpha makes a viewer show the night grey.
for shot in night bloom; do
    [ "$(od -An -tu1 -j25 -N1 "$SHOTS/$shot.png" | tr -d ' ')" = 2 ] || fail "$shot.png is not an opaque RGB picture"
done
echo "PASS"
