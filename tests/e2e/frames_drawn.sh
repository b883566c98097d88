# The frames the race test driver counts, in its frame rate and in its "raced" line, are the
# frames drawn to the window, which the player sees: its frame hook runs twice for each. A
# library preloaded into the driver writes a line into its output at each of the window's
# buffer swaps, in order with the driver's own lines, so the swaps between two of them are the
# frames the window showed between them. A short race on TestLoop without the costly effects.
source "$(dirname "$0")/game_harness.sh" "$1"
source "$(dirname "$0")/racedriver_harness.sh"

start_xvfb
export LD_PRELOAD="$BUILD_DIR/tools/libquillmor_swap_counter.so"
RACE_RESOLUTION="800 x 600" start_race TestLoop \
    '<Texture quality="0"/><Shadow enable="false"/><Vegetation enable="false"/><HDR enable="false"/><MotionBlur enable="false"/><AdvancedSky enable="false"/>'
unset LD_PRELOAD
grep -q "^buffers swapped$" "$WORK/stdout" || fail "the swap counter was not loaded into the driver"
wait_for "$WORK/stdout" "^fps " 3 60
end_race

raced=$(sed -n 's/^raced \([0-9]*\) frames in [0-9]* ms$/\1/p' "$WORK/stdout")
[ -n "$raced" ] || fail "no raced line: $(grep "^raced" "$WORK/stdout")"
swaps=$(awk '/^race ready/ { counting = 1 } /^raced / { counting = 0 } counting && /^buffers swapped$/ { n++ }
    END { print n + 0 }' "$WORK/stdout")
echo "raced $raced frames; the window swapped its buffers $swaps times"
[ "$swaps" -ge 10 ] || fail "too few frames to compare: $swaps"
[ $((raced - swaps)) -le 2 ] && [ $((swaps - raced)) -le 2 ] ||
    fail "the driver counted $raced frames where the window showed $swaps"

# Each rate counts the frames of at least two seconds since the one before (or since the race
# was ready): at most half the swaps between the two lines, and some.
awk '/^race ready/ { counting = 1 } /^buffers swapped$/ { n++ }
    counting && $1 == "fps" {
        if ($2 * 2 > n + 1 || (n > 2 && $2 <= 0)) { print "fps " $2 " over " n " swaps"; bad = 1 }
        else print "fps " $2 " over " n " swaps: ok"
        n = 0
    }
    /^race ready/ { n = 0 }
    END { exit bad }' "$WORK/stdout" || fail "a frame rate does not count the frames the window showed"
echo "PASS"
