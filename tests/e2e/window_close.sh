# The window manager's close request ends the game as a quit does, at the menu and in a race
# (where the learning driver's training data is written, as leaving the race writes it). So does
# its window destroyed under it, by another client or with the client that made it killed (as
# xkill does): the X error that tells of it is logged once, however often it comes. When its
# connection to the display is cut (the X server ends), it logs that and ends at once, without
# a crash.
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

# The window destroyed: the game ends within seconds, as a close ends it, and has logged each
# kind of X error at most once (it met them every frame before).
destroyed_and_check() {
    local what=$1
    X_ERRORS_EXPECTED=yes wait_for_exit 30
    [ "$EXIT_STATUS" = 0 ] || fail "$what: exit status $EXIT_STATUS"
    grep -q "The window was destroyed: the game ends." "$DEBUG_LOG" || fail "$what: no log line"
    local repeated
    repeated=$(grep "^X error" "$DEBUG_LOG" | sed 's/ (request.*//' | sort | uniq -d)
    [ -z "$repeated" ] || fail "$what: X errors logged more than once: $repeated"
    echo "ok: $what"
}

# A race on the first track, the learning driver (driver 3) at the wheel recording what it does.
to_race_with_learning_driver() {
    click_play
    wait_for "$OGRE_LOG" "enter LevelMenuState: done!"
    click_button LevelMenu.xml Next  # the first track
    wait_for "$DEBUG_LOG" "^Race started" 1 90
    select_driver 3
    sleep 3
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
    for where in menu race; do
        start_afresh
        window=$(game_window)
        [ "$where" = menu ] || to_race_with_learning_driver
        if [ "$how" = destroyed ]; then
            "$CLOSE_REQUEST" --destroy "$window" || fail "$how at the $where: the window was not destroyed"
        else
            # The window manager kills the client that made the window: the server destroys it.
            xdotool windowkill "$window"
        fi
        destroyed_and_check "window $how at the $where"
        [ "$where" = menu ] || training_written "window $how in a race"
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
