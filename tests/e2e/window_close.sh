# The window manager's close request ends the game as a quit does, at the menu and in a race
# (where the learning driver's training data is written, as leaving the race writes it); when
# its connection to the display is cut (the window manager kills it, the X server ends), it logs
# that and ends at once, without a crash.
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

start_afresh
close_and_check "closed at the main menu"

start_afresh
click_play
wait_for "$OGRE_LOG" "enter LevelMenuState: done!"
click_button LevelMenu.xml Next  # the first track
wait_for "$DEBUG_LOG" "^Race started" 1 90
# The learning driver, driver 3, takes the car and records what it does.
select_driver 3
sleep 3
close_and_check "closed in a race"
grep -q "training samples written to .*speedtraining.data" "$DEBUG_LOG" || fail "closed in a race: no training data written"
[ -s "$BIN_DIR/speedtraining.data" ] || fail "closed in a race: no training file in the working folder"

# The window manager kills the game's client, as xkill does: the server cuts its connection.
start_afresh
xdotool windowkill "$(game_window)"
wait_for_exit 60
[ "$EXIT_STATUS" = 1 ] || fail "killed by the window manager: exit status $EXIT_STATUS"
grep -q "The X display connection was lost: the game ends." "$DEBUG_LOG" || fail "killed by the window manager: no log line"
echo "ok: killed by the window manager"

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
