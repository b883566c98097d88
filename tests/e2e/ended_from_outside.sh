# Logout, a terminal's close and Ctrl+C (SIGTERM, SIGHUP, SIGINT) end the game as the window
# manager's close does, and so does the window killed under it: one line in the log, a close's
# status, and what leaving the race saves is saved. At the main menu, and a second after a
# finish on a track of three tiles, before the results open: the run is in the table with its
# ghost beside it, and the learning driver's training samples are written. When another game
# holds the table's lock past the save's wait, the run is not saved and the status is 1. Ctrl+C
# a second time while the game is still ending (its save waiting on another game's lock on the
# table) ends it at once, with the status of a process Ctrl+C ended, and the table and ghost are
# as they were.
source "$(dirname "$0")/game_harness.sh" "$1"

RACE_FILES="$BUILD_DIR/tools/quillmor_race_files"
MAPS="$USER_DIR/maps"
TABLE="$MAPS/Sprint.sde"

start_xvfb
write_fast_race_settings
write_sprint_track

start_afresh() {
    rm -f "$DEBUG_LOG" "$OGRE_LOG"
    start_game
    wait_for "$DEBUG_LOG" "first frame after"
}

# Ends the game the way $1 names: a signal's name, or "killed" for the window.
end_game() {
    if [ "$1" = killed ]; then
        xdotool windowkill "$(game_window)"
    else
        kill -s "$1" "$GAME_PID"
    fi
}

# The one line the game logs on how it ended.
ending_line() {
    if [ "$1" = killed ]; then
        echo "The window was destroyed: the game ends."
    else
        echo "The game was asked to end (SIG$1): the game ends."
    fi
}

ended_and_check() {
    local how=$1 what=$2
    X_ERRORS_EXPECTED=yes wait_for_exit 60
    [ "$EXIT_STATUS" = 0 ] || fail "$what: exit status $EXIT_STATUS"
    [ "$(count_in "$DEBUG_LOG" "the game ends\.$")" = 1 ] ||
        fail "$what: not one line on how the game ended: $(grep "the game ends" "$DEBUG_LOG")"
    grep -qxF "$(ending_line "$how")" "$DEBUG_LOG" || fail "$what: no line '$(ending_line "$how")'"
}

for how in TERM INT HUP; do
    start_afresh
    end_game "$how"
    ended_and_check "$how" "SIG$how at the main menu"
    echo "ok: SIG$how at the main menu"
done

# Starts the game and a race on Sprint, which the learning driver drives.
start_sprint() {
    start_afresh
    race_sprint_from_main_menu 3
}

for how in TERM INT HUP killed; do
    what="SIG$how a second after the finish"
    [ "$how" != killed ] || what="the window killed a second after the finish"
    rm -f "$TABLE" "$TABLE.shadow" "$BIN_DIR/speedtraining.data" "$BIN_DIR/steertraining.data"
    start_sprint
    wait_for "$DEBUG_LOG" "^Finish at .*, rank 1" 1 90
    finish_text=$(grep -m 1 "^Finish at" "$DEBUG_LOG" | sed 's/^Finish at \([0-9:]*\),.*/\1/')
    sleep 1
    end_game "$how"
    ended_and_check "$how" "$what"
    grep -q "race over: rank" "$OGRE_LOG" && fail "$what: the results opened before the game was ended"
    grep -q "Race left after the finish: results saved" "$OGRE_LOG" || fail "$what: the run was not saved on the way out"
    table=$("$RACE_FILES" table "$TABLE") || fail "$what: the table does not read: $table"
    # The run has no name: its field is empty.
    [ "$(sed -n 2p <<<"$table" | cut -f 1,4)" = "1	$finish_text" ] || fail "$what: rank 1 is not the run of $finish_text: $table"
    "$RACE_FILES" ghost "$TABLE.shadow" >/dev/null || fail "$what: no ghost beside rank 1"
    grep -q "training samples written to .*speedtraining.data" "$DEBUG_LOG" || fail "$what: no training data written"
    [ -s "$BIN_DIR/speedtraining.data" ] || fail "$what: no training file in the working folder"
    echo "ok: $what"
done

# Ended a second after a finish while another game holds the table's lock past the save's wait:
# the save gives up, the table and ghost stay as they were, and as no screen is left to tell
# the player the run was lost, the exit status does (1). The results' own save, three seconds
# after the finish, may come first on a slow machine: it fails on the results screen, which
# says so, and the ending then has nothing to save; the attempt is made again.
cp "$TABLE" "$WORK/table.before"
cp "$TABLE.shadow" "$WORK/ghost.before"
for how in INT killed; do
    what="SIG$how a second after the finish, the table's lock held by another game"
    [ "$how" != killed ] || what="the window killed a second after the finish, the table's lock held by another game"
    for attempt in 1 2 3; do
        start_sprint
        # Taken in the race, after the game has read the table, on a descriptor the game did
        # not inherit, and held until the game has ended.
        exec {lock}>"$TABLE.lock"
        flock -n "$lock" || fail "$what: the table's lock is held in the race"
        wait_for "$DEBUG_LOG" "^Finish at" 1 90
        sleep 1
        end_game "$how"
        X_ERRORS_EXPECTED=yes wait_for_exit 60
        exec {lock}>&-
        if grep -q "race over: rank" "$OGRE_LOG"; then
            # The results screen told the player; the ending saved nothing.
            [ "$EXIT_STATUS" = 0 ] || fail "$what: the results opened first, showing the save failed, yet exit status $EXIT_STATUS"
            [ "$attempt" != 3 ] || fail "$what: in three attempts the results opened before the game was ended"
            echo "$what: the results opened first; again"
            continue
        fi
        [ "$EXIT_STATUS" = 1 ] || fail "$what: exit status $EXIT_STATUS, not 1"
        grep -qxF "$(ending_line "$how")" "$DEBUG_LOG" || fail "$what: no line '$(ending_line "$how")'"
        grep -q "^Error saving the race results: .*/Sprint.sde.lock is held by another game" "$DEBUG_LOG" ||
            fail "$what: debug.txt does not say the run was not saved"
        grep -q "Race results saved" "$DEBUG_LOG" && fail "$what: the results were saved past the other game's lock"
        cmp -s "$TABLE" "$WORK/table.before" || fail "$what: the table changed"
        cmp -s "$TABLE.shadow" "$WORK/ghost.before" || fail "$what: the ghost changed"
        echo "ok: $what"
        break
    done
done

# Ctrl+C twice. Another game holds the table's lock, so the save the first one starts waits for
# it (up to 5 s, then gives the save up): the second, sent then, must end the game at once. The
# table and ghost of the last run stay as they were.
what="Ctrl+C twice while the save waits on the table's lock"
for attempt in 1 2 3; do
    start_sprint
    # Taken in the race, after the game has read the table, and on a descriptor the game did
    # not inherit.
    exec {lock}>"$TABLE.lock"
    flock -n "$lock" || fail "$what: the table's lock is held in the race"
    wait_for "$DEBUG_LOG" "^Finish at" 1 90
    kill -s INT "$GAME_PID"
    wait_for "$DEBUG_LOG" "^The game was asked to end (SIGINT): the game ends.$"
    # Once the game has given the save up it is ending on its own: a second signal then proves
    # nothing, and the attempt is made again.
    gave_up=$(count_in "$DEBUG_LOG" "^Error saving the race results")
    kill -s INT "$GAME_PID"
    X_ERRORS_EXPECTED=yes wait_for_exit 60
    exec {lock}>&-
    [ "$EXIT_STATUS" = 1 ] && [ "$gave_up" != 0 ] && { echo "$what: the save gave up before the second Ctrl+C; again"; continue; }
    [ "$EXIT_STATUS" = 130 ] || fail "$what: exit status $EXIT_STATUS, not a process Ctrl+C ended (130)"
    grep -q "Race results saved" "$DEBUG_LOG" && fail "$what: the results were saved past the other game's lock"
    cmp -s "$TABLE" "$WORK/table.before" || fail "$what: the table changed"
    cmp -s "$TABLE.shadow" "$WORK/ghost.before" || fail "$what: the ghost changed"
    echo "ok: $what"
    echo "PASS"
    exit 0
done
fail "$what: in three attempts the save gave up before the second Ctrl+C came"
