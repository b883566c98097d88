# A connection of the game's to the X display cut by another client while the display goes on,
# under the game's own X error handlers: the window's, killed as it appears (before the game
# watches it), ends the game as the window destroyed does, with a close's status; the window's,
# watched, is survived, and the game then ends as a close does; one opened after the window's
# were watched, as the input library's is, ends the game at once with a line of its own and
# status 1, as nothing is saved; cut as the game ends, after its states were left, it ends the
# game with the status of the ending's saves.
source "$(dirname "$0")/game_harness.sh" "$1"

LOST_CONNECTION="$BUILD_DIR/tools/quillmor_lost_connection"
LOG="$WORK/debug.txt"

start_xvfb

check() {
    local which=$1 status=$2 line=$3 got=0
    rm -f "$LOG"
    "$LOST_CONNECTION" "$which" "$LOG" >"$WORK/stdout" 2>"$WORK/stderr" || got=$?
    [ "$got" = "$status" ] || fail "$which: exit status $got, not $status: $(cat "$WORK/stderr")"
    if [ -n "$line" ]; then
        [ "$(count_in "$LOG" "the game ends")" = 1 ] && grep -qxF "$line" "$LOG" ||
            fail "$which: not the one line '$line': $(cat "$LOG")"
    else
        [ "$(count_in "$LOG" "the game ends")" = 0 ] || fail "$which: the connection's loss ended the program: $(cat "$LOG")"
    fi
    echo "ok: $which"
}

check window-being-made 0 "The window was destroyed: the game ends."
check window 3 ""
check input 1 "The input library's connection to the X display was lost: the game ends without saving."
on_the_way_out="The input library's connection to the X display was lost after the game's screens were left: the game ends."
check input-on-the-way-out 0 "$on_the_way_out"
check input-on-the-way-out-unsaved 1 "$on_the_way_out"
echo "PASS"
