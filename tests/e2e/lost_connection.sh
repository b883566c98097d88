# A connection of the game's to the X display cut by another client while the display goes on,
# under the game's own X error handlers: the window's, killed as it appears (before the game
# watches it), ends the game as the window destroyed does, with a close's status; the window's,
# watched, is survived, and the game then ends as a close does; one opened after the window's
# were watched, as the input library's is, ends the game at once with a line of its own and
# status 1, as nothing is saved.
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
echo "PASS"
