# The game under tools/xvfb-run.sh, as tools/play.sh runs it without a display, sent a signal
# through its launcher a second after a finish on a track of three tiles. Each case is
# "<whom>:<signal>": "group" is the launcher's whole process group (a terminal's Ctrl+C and
# close send SIGINT and SIGHUP so), "launcher" its pid alone (kill $! in a script).
# SIGINT, SIGHUP and SIGTERM end the game as asked, the server staying up until it has:
# status 0 passed on, the run in the table with its ghost, and once the launcher has returned,
# nothing it started still running and its temporary files gone. SIGKILL leaves the launcher
# no say: the game ends as a logout ends it (SIGTERM), its run saved, and then nothing the
# launcher started runs and its temporary files are gone, within seconds.
# usage: xvfb_run_signals.sh <build folder> <whom>:<signal>...
source "$(dirname "$0")/game_harness.sh" "$1"
source "$(dirname "$0")/processes.sh"
shift

RACE_FILES="$BUILD_DIR/tools/quillmor_race_files"
TABLE="$USER_DIR/maps/Sprint.sde"
# The game, the launcher's own children (the game and its watchdog), the server, every process
# below the launcher (found at the game's start), each as its pid and its start (see alive),
# and the launcher's temporary files. GAME_PID, which the harness waits for, is the launcher's.
GAME=""
CHILDREN=""
SERVER=""
STARTED=""
TEMPORARY=""

write_fast_race_settings
write_sprint_track

# The process among STARTED whose name is $1.
started_as() {
    local each
    for each in $STARTED; do
        [ "$(cat "/proc/${each%%:*}/comm" 2>/dev/null)" = "$1" ] && alive "$each" && echo "$each"
    done
    return 0
}

# What a failure leaves running is ended: the game first, asked as a logout asks, so that its
# sanitizer reports are written, killed if it does not end; then the launcher and the rest.
stop_launched_game() {
    if [ -n "$GAME" ] && alive "$GAME"; then
        kill -s TERM "${GAME%%:*}" 2>/dev/null || true
        ends_within "$GAME" 10 || kill -s KILL "${GAME%%:*}" 2>/dev/null || true
    fi
    [ -z "$GAME_PID" ] || kill -s KILL "$GAME_PID" 2>/dev/null || true
    local each
    for each in $STARTED; do
        ! alive "$each" || kill -s KILL "${each%%:*}" 2>/dev/null || true
    done
    # shellcheck disable=SC2086
    [ -z "$TEMPORARY" ] || rm -rf $TEMPORARY
    GAME_PID="" GAME="" CHILDREN="" SERVER="" STARTED="" TEMPORARY=""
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
    local started=$SECONDS each
    until [ -n "$GAME" ] && [ -n "$SERVER" ]; do
        kill -0 "$GAME_PID" 2>/dev/null || fail "the launcher ended before it started the game: $(cat "$WORK/stderr")"
        [ $((SECONDS - started)) -lt 120 ] || fail "the launcher started no game and server in two minutes"
        sleep 0.05
        # The launcher's own child: a process the game forks is named as it is until it execs.
        GAME=$(pgrep -P "$GAME_PID" -x quillmor) && GAME=$(process "$GAME") || GAME=""
        STARTED=$(descendants "$GAME_PID")
        SERVER=$(started_as Xvfb)
    done
    CHILDREN=$(for each in $(pgrep -P "$GAME_PID"); do process "$each" || true; done)
    # The temporary files (and their folder) that the launcher and what it started hold open;
    # not the test's own.
    TEMPORARY=$(for each in $GAME_PID $STARTED; do
        find "/proc/${each%%:*}/fd" -lname '/tmp/quillmor-*' -printf '%l\n' 2>/dev/null || true
    done | { grep -v "^$WORK/" || true; } | sed -e 's/ (deleted)$//' -e 's|^\(/tmp/quillmor-[^/]*\)/.*|&\n\1|' | sort -u)
    [ -n "$TEMPORARY" ] || fail "the launcher and what it started hold no temporary file"
    # A signal to the launcher's group must reach the game through the launcher alone: a second
    # Ctrl+C ends the game at once.
    [ "$(ps -o pgid= -p "${GAME%%:*}" | tr -d ' ')" != "$GAME_PID" ] || fail "the game is in the launcher's process group"
    DISPLAY=$(tr '\0' '\n' <"/proc/${GAME%%:*}/environ" | sed -n 's/^DISPLAY=//p')
    [ -n "$DISPLAY" ] || fail "the game has no DISPLAY"
    export DISPLAY
}

# Fails with $1 when a child of the launcher's or the server runs $2 seconds from now, another
# process below the launcher (a helper the game or the server ran, which may take a moment more
# to see them gone) does 10 seconds from now, or a temporary file of the launcher's is still
# there.
nothing_left() {
    local what=$1 limit=$2 each
    for each in $CHILDREN $SERVER; do
        ends_within "$each" "$limit" || fail "$what: left running: $(ps -o pid=,args= -p "${each%%:*}")"
    done
    for each in $STARTED; do
        ends_within "$each" 10 || fail "$what: left running: $(ps -o pid=,args= -p "${each%%:*}")"
    done
    for each in $TEMPORARY; do
        [ ! -e "$each" ] || fail "$what: the launcher's $each is still there"
    done
    GAME="" CHILDREN="" SERVER="" STARTED="" TEMPORARY=""
}

# One race on Sprint, the signal $2 sent to $1 ("group" or "launcher") a second after the
# finish, and what must follow. RESULTS_FIRST is set when the results' own save, three seconds
# after the finish by the race's steps, came first: on a loaded machine a frame can take that
# long, and the ending then has nothing to save.
race_and_signal() {
    local whom=$1 how=$2 what=$3 ending finish_text table
    rm -f "$TABLE" "$TABLE.shadow"
    start_launched_game
    wait_for "$DEBUG_LOG" "first frame after"
    race_sprint_from_main_menu 1
    wait_for "$DEBUG_LOG" "^Finish at .*, rank 1" 1 90
    finish_text=$(grep -m 1 "^Finish at" "$DEBUG_LOG" | sed 's/^Finish at \([0-9:]*\),.*/\1/')
    sleep 1
    if [ "$whom" = group ]; then kill -s "$how" -- "-$GAME_PID"; else kill -s "$how" "$GAME_PID"; fi
    if [ "$how" = KILL ]; then
        # The launcher is gone at once; the game, a child of nobody here, is waited for by its pid.
        wait "$GAME_PID" || true
        GAME_PID=""
        ends_within "$GAME" 60 || fail "$what: the game still runs a minute later"
        grep -q "^X error" "$DEBUG_LOG" && fail "$what: X errors in the game: $(grep "^X error" "$DEBUG_LOG" | head -n 3)"
        ending="The game was asked to end (SIGTERM): the game ends."
    else
        wait_for_exit 60
        # The launcher returns once its server has ended.
        nothing_left "$what" 0
        [ "$EXIT_STATUS" = 0 ] || fail "$what: exit status $EXIT_STATUS; $(grep "the game ends" "$DEBUG_LOG")"
        ending="The game was asked to end (SIG$how): the game ends."
    fi
    [ "$(count_in "$DEBUG_LOG" "the game ends\.$")" = 1 ] ||
        fail "$what: not one line on how the game ended: $(grep "the game ends" "$DEBUG_LOG")"
    grep -qxF "$ending" "$DEBUG_LOG" || fail "$what: the game did not end as asked: $(grep "the game ends" "$DEBUG_LOG")"
    # A killed launcher leaves its server and files to its watchdog, once the game has ended.
    [ "$how" != KILL ] || nothing_left "$what" 10
    if ! grep -q "Race left after the finish: results saved" "$OGRE_LOG"; then
        grep -q "^Race results saved " "$DEBUG_LOG" ||
            fail "$what: the run was not saved on the way out"
        RESULTS_FIRST=yes
        return 0
    fi
    table=$("$RACE_FILES" table "$TABLE") || fail "$what: the table does not read: $table"
    # The run has no name: its field is empty.
    [ "$(sed -n 2p <<<"$table" | cut -f 1,4)" = "1	$finish_text" ] || fail "$what: rank 1 is not the run of $finish_text: $table"
    "$RACE_FILES" ghost "$TABLE.shadow" >/dev/null || fail "$what: no ghost beside rank 1"
}

[ $# != 0 ] || fail "no case given: <whom>:<signal>..."
for case in "$@"; do
    whom=${case%%:*} how=${case#*:}
    case $whom in
        group) what="SIG$how to the launcher's group a second after the finish" ;;
        launcher) what="SIG$how to the launcher alone a second after the finish" ;;
        *) fail "no such case: $case" ;;
    esac
    for attempt in 1 2 3; do
        RESULTS_FIRST=""
        race_and_signal "$whom" "$how" "$what"
        [ -n "$RESULTS_FIRST" ] || break
        [ "$attempt" != 3 ] || fail "$what: in three attempts the results were saved before the game was ended"
        echo "$what: the results were saved before the game was ended; again"
    done
    echo "ok: $what"
done
echo "PASS"
