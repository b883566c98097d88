# The whole way from a finish to a race against the ghost on a track of three tiles (start,
# one checkpoint, finish), short enough for the sanitizer build: the track is written into the
# player's maps folder -> Play -> the track -> Next -> "A" hands the car to the PID driver,
# which finishes -> the name dialog takes "Ada", which can't be saved at first (a folder in
# the table's place): the dialog says so and the list shows no name -> with the file back,
# the name is saved -> rank 1 in the table, the table and ghost files read back -> Race again: the car stays with the player and the ghost drives the run
# to its end in step with the race clock -> the PID driver finishes again and the player leaves
# at once through Escape -> Main menu: that run is saved too -> Escape quits, status 0.
source "$(dirname "$0")/game_harness.sh" "$1"

RACE_FILES="$BUILD_DIR/tools/quillmor_race_files"
MAPS="$USER_DIR/maps"
TABLE="$MAPS/Sprint.sde"
GHOST="$TABLE.shadow"
SHOTS_DIR="$BUILD_DIR/e2e-shots/race_finish_short"
KEEP_LOGS_DIR="$SHOTS_DIR"
# Gives up with its logs and the display kept before ctest's timeout would lose them.
DEADLINE=$((SECONDS + 270))

start_xvfb
# The settings of the long race test: software GL keeps the physics in real time.
write_fast_race_settings
write_sprint_track
# The track's old table is damaged: the race keeps it aside and starts from an empty one.
printf 'not a high-score table\n' >"$TABLE"
rm -rf "$SHOTS_DIR"
mkdir -p "$SHOTS_DIR"

start_game
wait_for "$DEBUG_LOG" "first frame after"
click_play
wait_for "$OGRE_LOG" "enter LevelMenuState: done!"
grep -q "skipped.*Sprint.map" "$OGRE_LOG" && fail "the level menu skipped the track: $(grep "skipped.*Sprint" "$OGRE_LOG")"
# The player's tracks follow the three built-in ones: Sprint is the fourth row.
click_row LevelMenu.xml MapList 3
click_button LevelMenu.xml Next
wait_for "$OGRE_LOG" "LoadState: the race runs on .*/maps/Sprint.map" 1 120

# 1. The PID driver drives the first race to the finish: rank 1, and the name dialog opens.
wait_for "$DEBUG_LOG" "^Race started" 1
select_driver 1
wait_for "$DEBUG_LOG" "^Checkpoint 1 at" 1 90
wait_for "$DEBUG_LOG" "^Finish at .*, rank 1" 1 90
wait_for "$OGRE_LOG" "race over: rank 1" 1 30
finish_text=$(grep -m 1 "^Finish at" "$DEBUG_LOG" | sed 's/^Finish at \([0-9:]*\),.*/\1/')

# 2. The name dialog (its empty black name box) takes "Ada", but a folder stands where the
# table goes: the dialog stays open with the name and says why (in yellow), and rank 1 shows
# no name. With the file back, the same OK saves "Ada", shown at rank 1 (in white), and the
# table holds her run with the finish's time, the ghost beside it.
shoot_until name_dialog 20 '[ "$(count_pixels 270 278 260 28 0 0 0 12 12 12)" -gt 5000 ]' "no name dialog"
mv "$TABLE" "$WORK/Sprint.sde.kept"
mkdir "$TABLE"
xdotool type --delay 120 Ada
press_key_here Return
wait_for "$DEBUG_LOG" "^HighScoreMenuState: the name was not saved: .*Sprint.sde'\?: a folder, not a file"
shoot_until name_not_saved 20 \
    '[ "$(count_pixels 260 315 280 70 230 190 100 255 230 160)" -gt 100 ] && [ "$(count_pixels 270 278 260 28 0 0 0 12 12 12)" -gt 3000 ]' \
    "the name dialog does not stay open saying why the name was not saved"
rank_1_name=$(count_pixels 225 95 80 20 200 200 200 255 255 255)
[ "$rank_1_name" -le 30 ] || fail "rank 1 shows a name that was not saved ($rank_1_name pixels)"
rmdir "$TABLE"
mv "$WORK/Sprint.sde.kept" "$TABLE"
press_key_here Return
shoot_until rank_1 20 '[ "$(count_pixels 225 95 80 20 200 200 200 255 255 255)" -gt 30 ]' "no name at rank 1"
# Below the table, in yellow, the player learns that the old table was damaged and kept aside.
[ -f "$TABLE.damaged" ] || fail "the damaged table was not kept aside"
table_problem=$(count_pixels 170 400 460 70 230 190 100 255 230 160)
[ "$table_problem" -gt 100 ] || fail "the table does not say the old one was damaged ($table_problem pixels)"
table=$("$RACE_FILES" table "$TABLE") || fail "the table file does not read: $table"
echo "$table"
IFS=$'\t' read -r rank name _ text checkpoints _ < <(sed -n 2p <<<"$table")
[ "$rank" = 1 ] && [ "$name" = Ada ] || fail "rank 1 is not Ada's: $table"
[ "$text" = "$finish_text" ] || fail "the table's time $text is not the finish's $finish_text"
[ "$checkpoints" = 1 ] || fail "the run holds $checkpoints checkpoints, not 1"
ghost=$("$RACE_FILES" ghost "$GHOST") || fail "the ghost file does not read: $ghost"
echo "ghost: $ghost"
read -r _ _ _ _ _ _ _ span <<<"$ghost"

# 3. Race again: the player keeps the car at the start, and the ghost plays the whole run, its
# last frame reached when the race clock shows the recording's span.
click_until HighscoreMenu.xml RaceAgain "$OGRE_LOG" "Race restarted" 1 5
select_driver 0
# On a busy machine the presses can come after the start signal, with a computer driver on the
# way moving the car: once the race runs (no restart during the countdown), the in-game menu's
# Restart puts it back at the start, the player at the wheel. Nothing runs while the menu is
# open, so the counts taken then are the restarted race's start.
wait_for "$DEBUG_LOG" "^Race started" 2
press_key Escape
wait_for "$OGRE_LOG" "In-game menu requested" 1
starts=$(count_in "$DEBUG_LOG" "^Race started")
ghost_ends=$(count_in "$DEBUG_LOG" "^Ghost at its last frame")
click_until InGameMenu.xml Restart "$OGRE_LOG" "Race restarted" 2 5
wait_for "$DEBUG_LOG" "^Race started" $((starts + 1))
wait_for "$DEBUG_LOG" "^Ghost at its last frame" $((ghost_ends + 1)) 120
ghost_end=$(grep "^Ghost at its last frame" "$DEBUG_LOG" | tail -n 1)
echo "$ghost_end"
read -r race played run < <(sed 's/.* race time \([0-9.]*\) s, \([0-9.]*\) s played of its \([0-9.]*\) s run.*/\1 \2 \3/' <<<"$ghost_end")
awk "BEGIN { d = $race - $played; exit !(d > -0.02 && d < 0.02) }" ||
    fail "the ghost played ${played}s while the race clock counted ${race}s"
awk "BEGIN { d = $run - $span; exit !(d > -0.001 && d < 0.001) }" ||
    fail "the ghost played a ${run}s run, its file spans ${span}s"
[ "$(count_in "$DEBUG_LOG" "^Finish at")" = 1 ] || fail "the standing car finished"

# 4. The PID driver takes the car over the line again, and the player leaves at once: Escape ->
# the in-game menu -> Main menu, inside the seconds before the results would open. The run is
# saved on the way out, once, at rank 2 (the clock ran while the car stood), with no name.
select_driver 1
wait_for "$DEBUG_LOG" "^Finish at .*, rank 2" 1 90
press_key Escape
wait_for "$OGRE_LOG" "In-game menu requested" 2
click_until InGameMenu.xml MainMenu "$OGRE_LOG" "load layout MainMenu.xml" 2 5
[ "$(count_in "$OGRE_LOG" "race over: rank")" = 1 ] || fail "the second race's results opened: Escape came too late"
grep -q "Race left after the finish: results saved" "$OGRE_LOG" || fail "the run left right after the finish was not saved"
[ "$(count_in "$DEBUG_LOG" "^Race results saved")" = 2 ] || fail "not two saves: $(grep "^Race results" "$DEBUG_LOG")"
table=$("$RACE_FILES" table "$TABLE") || fail "the table file does not read: $table"
echo "$table"
[ "$(sed -n 1p <<<"$table")" = "last rank 2" ] && [ "$(sed -n 3p <<<"$table" | cut -f 1,2)" = "2	" ] ||
    fail "rank 2 is not the nameless run left after the finish: $table"
press_key Escape
wait_for_exit 30
[ "$EXIT_STATUS" = 0 ] || fail "the game ended with status $EXIT_STATUS"
! grep -iE "error|exception" "$DEBUG_LOG" | grep -vE "Sprint.sde'?: a folder, not a file|Sprint.sde: not a high-score table" ||
    fail "errors in the debug log"
grep "^Race started\|^Checkpoint\|^Finish\|^Ghost\|^Driver" "$DEBUG_LOG"
echo "PASS"
