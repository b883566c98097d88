# The window manager's close request ends the game as a quit does, at the menu and in a race
# (where the learning driver's training data is written, as leaving the race writes it). So does
# its window destroyed under it, by another client or with the client that made it killed (as
# xkill does), whenever it comes: as the window appears, at the menu after a few delays, while a
# race loads (a screenshot asked for then is not taken) and while one runs. Whichever of its
# connections meets the loss first, the game logs one line, ends with a close's status and saves
# what a close saves; the X errors that tell of it are logged once each, however often they
# come. When the display itself goes (the X server ends), the game logs that and ends at once
# with status 1, without a crash.
source "$(dirname "$0")/game_harness.sh" "$1"
CLOSE_REQUEST="$BUILD_DIR/tools/quillmor_close_request"

start_xvfb
# Each run's log on its own: a wait must not find the line of the run before.
start_afresh() {
    rm -f "$DEBUG_LOG"
    start_game
    wait_for "$DEBUG_LOG" "first frame after"
}
close_and_check() {
    local what=$1
    "$CLOSE_REQUEST" "$(game_window)" || fail "$what: the close request was not sent"
    wait_for_exit 60
    [ "$EXIT_STATUS" = 0 ] || fail "$what: exit status $EXIT_STATUS"
    grep -q "The window was asked to close: the game ends." "$DEBUG_LOG" || fail "$what: no log line"
    echo "ok: $what"
}

# Destroys or kills (as the window manager does: the server destroys the window with its
# client) the window $2.
end_window() {
    local how=$1 window=$2
    if [ "$how" = destroyed ]; then
        "$CLOSE_REQUEST" --destroy "$window" || fail "the window was not destroyed"
    else
        xdotool windowkill "$window"
    fi
}

# The window destroyed: the game ends within seconds, as a close ends it, with one line that
# says so and no other ending, and has logged each kind of X error at most once (it met them
# every frame before, and meets them still in a frame drawn as the window went).
destroyed_and_check() {
    local what=$1
    X_ERRORS_EXPECTED=yes wait_for_exit 30
    [ "$EXIT_STATUS" = 0 ] || fail "$what: exit status $EXIT_STATUS"
    [ "$(count_in "$DEBUG_LOG" "the game ends\.$")" = 1 ] ||
        fail "$what: not one line on how the game ended: $(grep "the game ends" "$DEBUG_LOG")"
    grep -q "^The window was destroyed: the game ends.$" "$DEBUG_LOG" || fail "$what: no log line"
    local repeated
    # None at all when the loss was seen before a frame was drawn to the gone window.
    repeated=$({ grep "^X error" "$DEBUG_LOG" || true; } | sed 's/ (request.*//' | sort | uniq -d)
    [ -z "$repeated" ] || fail "$what: X errors logged more than once: $repeated"
    echo "ok: $what"
}

# A race on the first track, the learning driver (driver 3) at the wheel recording what it does.
to_race() {
    click_play
    wait_for "$OGRE_LOG" "enter LevelMenuState: done!"
    click_button LevelMenu.xml Next  # the first track
}
to_race_with_learning_driver() {
    to_race
    wait_for "$DEBUG_LOG" "^Race started" 1 90
    select_driver 3
    sleep "${1:-1}"
}
training_written() {
    grep -q "training samples written to .*speedtraining.data" "$DEBUG_LOG" || fail "$1: no training data written"
    [ -s "$BIN_DIR/speedtraining.data" ] || fail "$1: no training file in the working folder"
    rm -f "$BIN_DIR/speedtraining.data" "$BIN_DIR/steertraining.data"
}

start_afresh
close_and_check "closed at the main menu"

start_afresh
to_race_with_learning_driver
close_and_check "closed in a race"
training_written "closed in a race"

for how in destroyed killed; do
    # As soon as the window shows, while the game may still be starting.
    rm -f "$DEBUG_LOG"
    start_game
    end_window "$how" "$(game_window)"
    destroyed_and_check "window $how as it appears"

    # At the menu, after the first frame and a few moments later.
    for delay in 0 0.2 1; do
        start_afresh
        sleep "$delay"
        end_window "$how" "$(game_window)"
        destroyed_and_check "window $how at the menu, ${delay}s after the first frame"
    done

    # While a race loads: the load goes on to its end, drawing nothing more, then the game ends.
    # Its loading screen draws a frame at each stage, before which the game finds the window
    # gone; the window's own count of frames drawn says none came after.
    start_afresh
    window=$(game_window)
    to_race
    wait_for "$DEBUG_LOG" "^race load race resources" 1 60
    end_window "$how" "$window"
    destroyed_and_check "window $how while a race loads"
    grep -qxF "The window is gone: the game draws no more frames to it." "$DEBUG_LOG" ||
        fail "window $how while a race loads: the load's frames did not find the window gone"
    grep -qxF "Frames drawn to the window after it was found gone: 0" "$DEBUG_LOG" ||
        fail "window $how while a race loads: $(grep "^Frames drawn" "$DEBUG_LOG")"

    # F8 pressed while a race loads is read once the load is over, mostly in a frame after the
    # window went (else the game ends first): no screenshot is taken of a window that is gone,
    # where the GL driver crashed reading it.
    if [ "$how" = destroyed ]; then
        start_afresh
        window=$(game_window)
        to_race
        wait_for "$DEBUG_LOG" "^race load race resources" 1 60
        xdotool mousemove --window "$window" 20 20 key F8
        end_window "$how" "$window"
        destroyed_and_check "F8 pressed and the window $how while a race loads"
        ! grep "^screenshot" "$DEBUG_LOG" | grep -qv "^screenshot not written: the window is gone$" ||
            fail "F8 as the window went: $(grep "^screenshot" "$DEBUG_LOG")"
        ! ls "$BIN_DIR"/screenshot_* >/dev/null 2>&1 || fail "F8 as the window went: a screenshot was written"
    fi

    # In a race, the learning driver's samples written on the way out.
    for delay in 0.5 2; do
        start_afresh
        window=$(game_window)
        to_race_with_learning_driver "$delay"
        end_window "$how" "$window"
        destroyed_and_check "window $how in a race, ${delay}s after the learning driver took the car"
        training_written "window $how in a race"
    done
done

# The X server ends under the game.
start_afresh
kill "$XVFB_PID"
wait "$XVFB_PID" 2>/dev/null || true
XVFB_PID=""
wait_for_exit 60
[ "$EXIT_STATUS" = 1 ] || fail "display gone: exit status $EXIT_STATUS"
grep -q "The X display connection was lost: the game ends." "$DEBUG_LOG" || fail "display gone: no log line"
echo "ok: the display went away"
echo "PASS"
