# A new player's first hour in one game process, with the mouse and the keys only: main menu
# -> Options: the costly effects off, Save -> Play: each built-in track raced briefly (Up held,
# a steer; on DesertRun the A key steps through every computer driver and back to the player)
# and left through the in-game menu -> Editor: a new track laid with the mouse (start, road,
# checkpoint, finish) and saved under a new name -> Play it: the PID driver (the A key) drives
# it to the finish, the name goes in at rank 1 -> Race again: the ghost of that run drives
# ahead, the player holds Up all the way and beats its time -> the table's Main menu -> Quit,
# status 0.
# Every step is shot; the shots are kept in $KEEP_SHOTS_DIR (the build's e2e-shots/new_player
# by default), and with them the logs when a step fails.
source "$(dirname "$0")/game_harness.sh" "$1"
source "$(dirname "$0")/editor_harness.sh"

RACE_FILES="$BUILD_DIR/tools/quillmor_race_files"
SHOTS_DIR=${KEEP_SHOTS_DIR:-$BUILD_DIR/e2e-shots/new_player}
KEEP_LOGS_DIR="$SHOTS_DIR"
SETTINGS="$USER_DIR/quillmor.cfg"
TRACK_NAME="My First Track"
MAPS="$USER_DIR/maps"
# ctest kills the run at its timeout, logs and all: the waits give up before that.
DEADLINE=$((SECONDS + 370))

start_xvfb
rm -f "$BIN_DIR"/screenshot_*.png
rm -rf "$SHOTS_DIR"
mkdir -p "$SHOTS_DIR"

# The speed's second digit (white, bottom right): the car is under way.
moving() { [ "$(count_pixels 887 683 30 22 235 235 235 255 255 255)" -gt 20 ]; }

# The main menu's buttons and the ways back to it.
MAIN_MENU_LAYOUT="load layout MainMenu.xml"
to_main_menu_from_race() {
    local menus
    menus=$(count_in "$OGRE_LOG" "In-game menu requested")
    press_key Escape
    wait_for "$OGRE_LOG" "In-game menu requested" $((menus + 1)) 30
    shoot_until "$1_paused" 20 '! race_frame' "no in-game menu on the display"
    click_until InGameMenu.xml MainMenu "$OGRE_LOG" "$MAIN_MENU_LAYOUT"
}

# ---- 1. the main menu, as a new player first sees it (no settings file yet) ----
start_game
wait_for "$DEBUG_LOG" "first frame after"
move_pointer 0.9 0.9
shoot_until main_menu 20 '[ "$(count_pixels 0 350 200 100 0 50 0 90 255 70)" -gt 5000 ]' "no main menu on the display"

# ---- 2. Options: the costly effects off (software GL draws the races fast enough then) ----
click_until MainMenu.xml Options "$DEBUG_LOG" "enter OptionsMenuState: done"
screenshot options_video
click_button OptionsMenu_linux.xml __auto_btnGraphicsTab  # the tab control's button
sleep 0.3
screenshot options_graphics
click_button OptionsMenu_linux.xml Shadows
click_button OptionsMenu_linux.xml HDR
click_button OptionsMenu_linux.xml MotionBlur
click_button OptionsMenu_linux.xml AdvancedSky
click_button OptionsMenu_linux.xml Vegetation
move_pointer 0.9 0.97
screenshot options_effects_off
click_until OptionsMenu_linux.xml Save "$DEBUG_LOG" "Settings saved to"
for effect in Shadow HDR MotionBlur AdvancedSky Vegetation; do
    grep -q "<$effect enable=\"false\"" "$SETTINGS" || fail "$effect is not off in the settings file"
done
grep -q "restarting" "$DEBUG_LOG" && fail "switching effects off restarted the engine"
wait_for "$OGRE_LOG" "$MAIN_MENU_LAYOUT" 2 30
shoot_until back_in_main_menu 20 '[ "$(count_pixels 0 350 200 100 0 50 0 90 255 70)" -gt 5000 ]' "Save did not lead back to the main menu"

# ---- 3. each built-in track, raced briefly ----
# Races the level menu's row $1 (DesertRun, FigureEight, TestLoop, then the player's first
# track), the track $2 (shots named $3, or after the track).
race_track() {
    local row=$1 name=$2 shot_name=${3:-$2}
    local races
    races=$(count_in "$DEBUG_LOG" "^Race started")
    click_until MainMenu.xml Play "$OGRE_LOG" "enter LevelMenuState: done!"
    click_row LevelMenu.xml MapList "$row"
    # A stray click in the list's empty part chooses no track: no row is highlighted (in blue)
    # until one is clicked again.
    if [ "$row" = 0 ]; then
        click_button LevelMenu.xml MapList 0.5 0.8
        move_pointer 0.9 0.97
        shoot_until level_menu_none_chosen 10 '[ "$(count_pixels 150 133 300 76 50 50 150 90 90 200)" -lt 100 ]' \
            "a click on no track left one chosen"
        click_row LevelMenu.xml MapList "$row"
    fi
    move_pointer 0.9 0.97
    shoot_until "level_menu_$shot_name" 10 "[ \"\$(count_pixels 150 $((133 + 20 * row)) 300 16 50 50 150 90 90 200)\" -gt 3000 ]" \
        "the level menu does not show $name chosen"
    local loads
    loads=$(count_in "$OGRE_LOG" "LoadState: the race runs")
    click_until LevelMenu.xml Next "$OGRE_LOG" "Creating World"
    wait_for "$OGRE_LOG" "LoadState: the race runs" $((loads + 1)) 90
    grep "LoadState: the race runs" "$OGRE_LOG" | tail -n 1 | grep -q "/$name.map" ||
        fail "the level menu's row $row did not load $name: $(grep "LoadState: the race runs" "$OGRE_LOG" | tail -n 1)"
    wait_for "$DEBUG_LOG" "^Race started" $((races + 1)) 90
}
drive_briefly() {
    local name=$1
    local window
    window=$(game_window)
    xdotool mousemove --window "$window" 20 20
    xdotool keydown Up
    shoot_until "${name}_under_way" 20 'race_frame && moving' "the car does not move on $name under the held Up"
    xdotool keydown Left
    sleep 0.6
    xdotool keyup Left
    xdotool keydown Right
    sleep 0.6
    xdotool keyup Right
    xdotool keyup Up
    screenshot "${name}_steered"
}
# The A key hands the car to each computer driver, then back to the player. On DesertRun, whose
# lap takes every driver minutes, so that on a busy machine no driver reaches the finish while
# the panels are shot. The driver's panel: dark, over the sky at the top right, with its name
# in tan.
panel_shown() {
    [ "$(count_pixels 740 15 270 55 20 40 70 90 100 130)" -gt 5000 ] &&
        [ "$(count_pixels 740 15 120 20 140 120 60 230 200 130)" -gt 20 ]
}
every_driver() {
    local name=$1
    for driver in 1 2 3 4; do
        select_driver "$driver"
        shoot_until "${name}_driver_$driver" 20 'race_frame && panel_shown' "the panel of driver $driver does not show"
    done
    select_driver 0
    grep "^Driver" "$DEBUG_LOG" | tail -n 5
    shoot_until "${name}_driver_player" 20 'race_frame && ! panel_shown' "the driver's panel stays when the player has the car"
}
for track in 0:DesertRun 1:FigureEight 2:TestLoop; do
    race_track "${track%%:*}" "${track#*:}"
    drive_briefly "${track#*:}"
    [ "${track#*:}" = DesertRun ] && every_driver DesertRun
    to_main_menu_from_race "${track#*:}"
done

# ---- 4. the editor: a new track laid with the mouse and saved under a new name ----
click_until MainMenu.xml Editor "$OGRE_LOG" "enter EditorMenuState: done!"
move_pointer 0.3 0.95
screenshot editor_empty
editor_empty=$SHOT
lay_straight_track
move_pointer 0.3 0.95
# A shot taken in the frame that placed the last tiles shows the frame before: shot again.
shoot_until editor_track_laid 10 '[ "$("$PNG_STATS" "$editor_empty" diff "$SHOT" $TRACK_PANE)" -gt 2000 ]' \
    "the tiles laid with the mouse do not show on the grid"
click_button EditorMenu.xml Save
wait_for "$OGRE_LOG" "EditorMenuState: shows SaveDialog"
click_button SaveDialog.xml SaveDialogMapname
xdotool type --delay 60 "$TRACK_NAME"
move_pointer 0.9 0.97
screenshot editor_save_dialog
click_button SaveDialog.xml SaveDialogSave
wait_for_file "$MAPS/$TRACK_NAME.map"
[ "$(grep -c '<TrackObject' "$MAPS/$TRACK_NAME.map")" -eq 6 ] || fail "the track file does not hold the six tiles"
move_pointer 0.9 0.97
screenshot editor_saved
click_until EditorMenu.xml Back "$OGRE_LOG" "$MAIN_MENU_LAYOUT"

# ---- 5. the new track raced to the finish by the PID driver ----
race_track 3 "$TRACK_NAME" own_track
shoot_until own_track_start 20 'race_frame' "no race frame on the new track"
select_driver 1
wait_for "$DEBUG_LOG" "^Finish at .*, rank 1" 1 90
screenshot own_track_finish
wait_for "$OGRE_LOG" "race over: rank 1" 1 30
first_time=$(grep "^Finish at" "$DEBUG_LOG" | tail -n 1 | sed 's/^Finish at \([0-9:]*\),.*/\1/')
# The name dialog (its empty black name box) takes the player's name for rank 1 (in white).
shoot_until name_dialog 20 '[ "$(count_pixels 345 370 330 38 0 0 0 12 12 12)" -gt 5000 ]' "no name dialog"
xdotool type --delay 120 Ada
press_key_here Return
shoot_until first_table 20 '[ "$(count_pixels 290 125 100 25 200 200 200 255 255 255)" -gt 30 ]' "no name at rank 1"
TABLE="$MAPS/$TRACK_NAME.sde"
GHOST="$TABLE.shadow"
wait_for_file "$GHOST"
first_ms=$("$RACE_FILES" table "$TABLE" | sed -n 2p | cut -f 3)

# ---- 6. Race again: the ghost of that run drives ahead of the standing car. Then Escape ->
# Restart, and the player, holding Up from the countdown on, beats its time ----
races=$(count_in "$DEBUG_LOG" "^Race started")
click_until HighscoreMenu.xml RaceAgain "$OGRE_LOG" "Race restarted"
select_driver 0
wait_for "$DEBUG_LOG" "^Race started" $((races + 1)) 60
shoot_until second_start 20 'race_frame && [ "$(count_pixels 380 190 260 150 230 190 0 255 240 110)" -lt 50 ]' \
    "no race frame after the countdown"
start_shot=$SHOT
# The road ahead of the standing car changes only when the ghost drives into it.
for try in $(seq 30); do
    screenshot ghost_ahead
    ghost_pixels=$("$PNG_STATS" "$start_shot" diff "$SHOT" 380 350 260 85)
    [ "$ghost_pixels" -gt 300 ] && race_frame && break
    [ "$try" = 30 ] && fail "no ghost drives ahead of the standing car ($ghost_pixels pixels changed)"
    drop_shot
done
# On a busy machine the shots take seconds: the run against the ghost starts afresh, so that
# the player sets off with the start signal.
restarts=$(count_in "$OGRE_LOG" "Race restarted")
menus=$(count_in "$OGRE_LOG" "In-game menu requested")
press_key Escape
wait_for "$OGRE_LOG" "In-game menu requested" $((menus + 1)) 30
click_until InGameMenu.xml Restart "$OGRE_LOG" "Race restarted" $((restarts + 1))
window=$(game_window)
xdotool mousemove --window "$window" 20 20
xdotool keydown Up
# The checkpoint shows the split against the first run's for 4 s (yellow, above the car).
wait_for "$DEBUG_LOG" "^Checkpoint 1 at .* to the best" 1 60
shoot_until second_checkpoint 20 '[ "$(count_pixels 400 70 224 45 230 200 40 255 245 120)" -gt 150 ]' \
    "no difference to the best run on the display at the checkpoint"
wait_for "$DEBUG_LOG" "^Finish at" 2 60
xdotool keyup Up
second=$(grep "^Finish at" "$DEBUG_LOG" | tail -n 1)
echo "first run: $first_time; second: $second"
[[ "$second" == *", rank 1, -"*" to the best" ]] || fail "the second run did not beat the first: $second"
screenshot second_finish
wait_for "$OGRE_LOG" "race over: rank 1" 2 30
shoot_until second_name_dialog 20 '[ "$(count_pixels 345 370 330 38 0 0 0 12 12 12)" -gt 5000 ]' "no name dialog for the new record"
xdotool type --delay 120 Ada
press_key_here Return
# Both runs in the table, the new one first: the dialog gone, a name at ranks 1 and 2.
shoot_until second_table 20 '[ "$(count_pixels 345 370 330 38 0 0 0 12 12 12)" -lt 1000 ] &&
    [ "$(count_pixels 290 125 100 25 200 200 200 255 255 255)" -gt 30 ] &&
    [ "$(count_pixels 290 165 100 25 200 200 200 255 255 255)" -gt 30 ]' "no new name at rank 1 above the first run"
table=$("$RACE_FILES" table "$TABLE") || fail "the table file does not read: $table"
echo "$table"
[ "$(sed -n 3p <<<"$table" | cut -f 3)" = "$first_ms" ] || fail "the first run is not at rank 2: $table"
[ "$(sed -n 2p <<<"$table" | cut -f 3)" -lt "$first_ms" ] || fail "rank 1 is not faster than the first run: $table"

# ---- 7. the table's Main menu -> Quit ----
click_until HighscoreMenu.xml MainMenu "$OGRE_LOG" "$MAIN_MENU_LAYOUT"
shoot_until main_menu_again 20 '[ "$(count_pixels 0 350 200 100 0 50 0 90 255 70)" -gt 5000 ]' "no main menu on the display"
click_quit
wait_for_exit 30
[ "$EXIT_STATUS" = 0 ] || fail "the game ended with status $EXIT_STATUS"
! grep -qiE "error|exception" "$DEBUG_LOG" || fail "errors in the debug log: $(grep -iE "error|exception" "$DEBUG_LOG")"
echo "screenshots in $SHOTS_DIR"
echo "PASS"
