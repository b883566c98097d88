# The start of the first race on a fresh machine: the GL driver compiles the shaders of what
# it draws for the first time, and that belongs behind the loading screen, not in the race's
# first frames. Through the race test driver, which loads as the loading screen does (the
# race scene enabled before the load), on DesertRun with every effect on and a software GL
# shader cache of its own, cold. The screen effects build on that road too.
source "$(dirname "$0")/game_harness.sh" "$1"
source "$(dirname "$0")/racedriver_harness.sh"

start_xvfb
# Software GL keeps compiled shaders in the password file's home, not $HOME: a private cache.
export MESA_SHADER_CACHE_DIR="$WORK/shader-cache"
start_race DesertRun '<HDR enable="true"/><MotionBlur enable="true"/><AdvancedSky enable="true"/><Vegetation enable="true"/>'
wait_for "$WORK/stdout" "^start frames" 1 120
read -r longest median < <(sed -n 's/^start frames [0-9]*: longest \([0-9]*\) ms .*, median \([0-9]*\) ms/\1 \2/p' "$WORK/stdout")
echo "$(grep "^start frames" "$WORK/stdout")"
# A frame of the race may take longer than the next ones by what a loaded machine adds, not
# by a second of compiling.
allowed=$((500 + 3 * median))
[ "$longest" -le "$allowed" ] || fail "the race stood still for $longest ms at its start (frames take $median ms; at most $allowed)"
grep -q "Creating HDR Effect" "$OGRE_LOG" || fail "no HDR effect was made"
! grep -q "FAILED" "$OGRE_LOG" || fail "an effect failed: $(grep -B1 FAILED "$OGRE_LOG" | head -n 4)"
end_race
echo "PASS"
