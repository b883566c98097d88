# The game under tools/xvfb-run.sh, as tools/play.sh runs it without a display: Ctrl+C and a
# terminal's close (SIGINT, SIGHUP to the launcher's whole process group, as a terminal sends
# them) a second after a finish on a track of three tiles end it as asked, the server staying
# up until it has: status 0, the run in the table with its ghost, the server gone after it.
source "$(dirname "$0")/game_harness.sh" "$1"

RACE_FILES="$BUILD_DIR/tools/quillmor_race_files"
TABLE="$USER_DIR/maps/Sprint.sde"
SERVER_PID=""

write_fast_race_settings
write_sprint_track

# A game left running by a failure is ended through its group, as a closed terminal would end
# it, then killed with its server: the launcher itself waits for the game whatever it is sent.
stop_launched_game() {
    [ -n "$GAME_PID" ] || return 0
    kill -s TERM -- "-$GAME_PID" 2>/dev/null || true
    for _ in $(seq 200); do
        kill -0 "$GAME_PID" 2>/dev/null || break
        sleep 0.05
    done
    kill -s KILL -- "-$GAME_PID" 2>/dev/null || true
    [ -z "$SERVER_PID" ] || kill "$SERVER_PID" 2>/dev/null || true
    GAME_PID=""
}
# The harness's own cleanup follows, with the script's status.
stop_and_clean_up() {
    local status=$?
    set +e
    stop_launched_game
    (exit "$status")
    cleanup
}
trap stop_and_clean_up EXIT

# Starts the launcher and the game in a session of their own: the launcher leads the process
# group a terminal would signal. Ctrl+C and the hangup have their default action there, as in
# a shell started from a terminal (a script's background job has Ctrl+C ignored, and the tests
# may run under nohup). The launcher exports the server's display to the game alone: it is
# read from the game's environment.
start_launched_game() {
    rm -f "$DEBUG_LOG" "$OGRE_LOG"
    (cd "$BIN_DIR" && exec setsid env --default-signal=INT,QUIT,HUP \
        bash "$SOURCE_DIR/tools/xvfb-run.sh" ./quillmor >"$WORK/stdout" 2>"$WORK/stderr") &
    GAME_PID=$!
    local game="" started=$SECONDS
    until game=$(pgrep -P "$GAME_PID" -x quillmor); do
        kill -0 "$GAME_PID" 2>/dev/null || fail "the launcher ended before it started the game: $(cat "$WORK/stderr")"
        [ $((SECONDS - started)) -lt 120 ] || fail "the launcher started no game in two minutes"
        sleep 0.05
    done
    SERVER_PID=$(pgrep -P "$GAME_PID" -x Xvfb) || fail "no Xvfb started by the launcher"
    [ "$(ps -o pgid= -p "$game" | tr -d ' ')" = "$GAME_PID" ] || fail "the game is not in the launcher's process group"
    DISPLAY=$(tr '\0' '\n' <"/proc/$game/environ" | sed -n 's/^DISPLAY=//p')
    [ -n "$DISPLAY" ] || fail "the game has no DISPLAY"
    export DISPLAY
}

# Whether the process $1 runs: an ended one may wait a while as a zombie for its parent.
server_running() { ps -o stat= -p "$1" 2>/dev/null | grep -qv '^Z'; }

for how in INT HUP; do
    what="SIG$how to the launcher's group a second after the finish"
    rm -f "$TABLE" "$TABLE.shadow"
    start_launched_game
    wait_for "$DEBUG_LOG" "first frame after"
    race_sprint_from_main_menu 1
    wait_for "$DEBUG_LOG" "^Finish at .*, rank 1" 1 90
    finish_text=$(grep -m 1 "^Finish at" "$DEBUG_LOG" | sed 's/^Finish at \([0-9:]*\),.*/\1/')
    sleep 1
    kill -s "$how" -- "-$GAME_PID"
    wait_for_exit 60
    server=$SERVER_PID
    SERVER_PID=""
    [ "$EXIT_STATUS" = 0 ] || fail "$what: exit status $EXIT_STATUS; $(grep "the game ends" "$DEBUG_LOG")"
    [ "$(count_in "$DEBUG_LOG" "the game ends\.$")" = 1 ] ||
        fail "$what: not one line on how the game ended: $(grep "the game ends" "$DEBUG_LOG")"
    grep -qxF "The game was asked to end (SIG$how): the game ends." "$DEBUG_LOG" ||
        fail "$what: the game did not end as asked: $(grep "the game ends" "$DEBUG_LOG")"
    grep -q "Race left after the finish: results saved" "$OGRE_LOG" || fail "$what: the run was not saved on the way out"
    table=$("$RACE_FILES" table "$TABLE") || fail "$what: the table does not read: $table"
    # The run has no name: its field is empty.
    [ "$(sed -n 2p <<<"$table" | cut -f 1,4)" = "1	$finish_text" ] || fail "$what: rank 1 is not the run of $finish_text: $table"
    "$RACE_FILES" ghost "$TABLE.shadow" >/dev/null || fail "$what: no ghost beside rank 1"
    # The launcher ends its server once the game has ended.
    for _ in $(seq 200); do
        server_running "$server" || break
        sleep 0.05
    done
    server_running "$server" && { kill "$server"; fail "$what: the launcher left its Xvfb running"; }
    echo "ok: $what"
done
echo "PASS"
