# A game started while another game on the same folders is saving leaves that save to it. Game A
# races Sprint with the learning driver to a new best; the saves that follow are held open, one
# at a time, at a rename (tests/e2e/RenameHold.cpp): the table's staged copy over the table (the
# save's commit point), then the ghost's after it, then the learning driver's speed samples,
# written as A is ended. While each is held a game B starts on the same per-user folder and the
# same bin folder and reaches its first frame, leaving A's staged files and temporaries as they
# were; let go, A saves the run whole ("Race results saved"), writes its samples and ends with
# status 0, and the table, ghost and samples read back with A's run. That a killed writer's
# leftovers go at the next start is bad_input.sh's.
source "$(dirname "$0")/game_harness.sh" "$1"

RACE_FILES="$BUILD_DIR/tools/quillmor_race_files"
HOLDS="$WORK/holds"
MAPS="$USER_DIR/maps"
TABLE="$MAPS/Sprint.sde"
KEEP_LOGS_DIR="$BUILD_DIR/e2e-shots/start_during_a_save"
rm -rf "$KEEP_LOGS_DIR"

start_xvfb
write_fast_race_settings
write_sprint_track
mkdir -p "$HOLDS" "$MAPS/stdHighscore" "$USER_DIR/tmp"

# Game B's per-user folder is A's, but for its logs: two games on one folder would write one
# debug log, and each game's must be read here.
OTHER_USER_DIR="$WORK/other-home/.Quillmor/0.7"
OTHER_LOG="$OTHER_USER_DIR/logs/debug.txt"
mkdir -p "$OTHER_USER_DIR"
for entry in maps tmp quillmor.cfg; do
    ln -s "$USER_DIR/$entry" "$OTHER_USER_DIR/$entry"
done

# Starts game B from A's bin folder, waits for its first frame and ends it, as a close would.
start_and_end_game_b() {
    local what=$1 status=0
    rm -f "$OTHER_LOG"
    (cd "$BIN_DIR" && HOME="$WORK/other-home" exec env --default-signal=HUP ./quillmor \
        >"$WORK/stdout-other" 2>"$WORK/stderr-other") &
    OTHER_GAME_PID=$!
    # The harness's wait, pointed at game B: its log, its process.
    DEBUG_LOG="$OTHER_LOG" GAME_PID="$OTHER_GAME_PID" wait_for "$OTHER_LOG" "first frame after" 1 120
    kill -s TERM "$OTHER_GAME_PID"
    for _ in $(seq 1200); do
        kill -0 "$OTHER_GAME_PID" 2>/dev/null || break
        sleep 0.05
    done
    kill -0 "$OTHER_GAME_PID" 2>/dev/null && fail "$what: game B did not end"
    wait "$OTHER_GAME_PID" || status=$?
    OTHER_GAME_PID=""
    [ "$status" = 0 ] || fail "$what: game B ended with status $status; its errors: $(cat "$WORK/stderr-other")"
}

# A's rename number $1, of the file named like $2, held while game B starts and ends: the
# folder of that file is the same before and after.
hold_through_a_start() {
    local number=$1 expected=$2 what=$3 held folder before
    wait_for_file "$HOLDS/held-$number" 120
    held=$(cat "$HOLDS/held-$number")
    # shellcheck disable=SC2053
    [[ "$(basename "$held")" == $expected ]] || fail "$what: game A held the rename of $held"
    # A path without a folder is in A's working folder.
    folder=$(dirname "$held")
    [[ "$held" == */* ]] || folder=$BIN_DIR
    [ -f "$folder/$(basename "$held")" ] || fail "$what: no $held in $folder"
    before=$(ls -A "$folder")
    start_and_end_game_b "$what"
    [ "$(ls -A "$folder")" = "$before" ] ||
        fail "$what: game B's start changed the folder of A's write, from:
$before
to:
$(ls -A "$folder")"
    touch "$HOLDS/release-$number"
    echo "ok: $what"
}

# Game A, its saves held at the renames of these temporaries and staged files. Sanitizer builds
# check that their runtime comes first among the loaded libraries: the preloaded one only passes
# rename on, so that check is off for game A alone.
QUILLMOR_HOLD_DIR="$HOLDS" \
    QUILLMOR_HOLD_RENAME="Sprint.sde.tmp-??????:Sprint.sde.shadow.after-??????:speedtraining.data.tmp-??????" \
    LD_PRELOAD="$BUILD_DIR/tools/libquillmor_rename_hold.so" \
    ASAN_OPTIONS="$ASAN_OPTIONS:verify_asan_link_order=0" \
    start_game
wait_for "$DEBUG_LOG" "first frame after"
race_sprint_from_main_menu 3
wait_for "$DEBUG_LOG" "^Finish at .*, rank 1" 1 90
finish_text=$(grep -m 1 "^Finish at" "$DEBUG_LOG" | sed 's/^Finish at \([0-9:]*\),.*/\1/')

hold_through_a_start 1 "Sprint.sde.tmp-??????" "a start while the table's save is staged"
hold_through_a_start 2 "Sprint.sde.shadow.after-??????" "a start while the ghost's save is past its commit point"
wait_for "$DEBUG_LOG" "^Race results saved .*, rank 1$" 1 60
kill -s TERM "$GAME_PID"
hold_through_a_start 3 "speedtraining.data.tmp-??????" "a start from the same bin folder while the samples are written"
wait_for "$DEBUG_LOG" "training samples written to speedtraining.data"
wait_for_exit 60
[ "$EXIT_STATUS" = 0 ] || fail "game A ended with status $EXIT_STATUS"

! grep -E "Error saving|could not be saved|not written" "$DEBUG_LOG" || fail "game A met errors saving"
table=$("$RACE_FILES" table "$TABLE") || fail "the table does not read: $table"
[ "$(sed -n 2p <<<"$table" | cut -f 1,4)" = "1	$finish_text" ] || fail "rank 1 is not A's run of $finish_text: $table"
"$RACE_FILES" ghost "$TABLE.shadow" >/dev/null || fail "no ghost beside rank 1"
[ -s "$BIN_DIR/speedtraining.data" ] || fail "no speed samples in the bin folder"
leftovers=$(find "$MAPS" "$BIN_DIR" -maxdepth 1 \( -name "*.tmp-??????" -o -name "*.after-??????" \))
[ -z "$leftovers" ] || fail "staged files or temporaries left: $leftovers"
echo "PASS"
