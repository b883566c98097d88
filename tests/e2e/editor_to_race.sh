# The track editor end to end: main menu -> Editor -> Save refuses the empty track (Escape
# passes the error dialog by and leaves the editor; Enter closes it) -> the Desert terrain -> pick tiles in the palette and lay start, road, a
# checkpoint and the finish on the grid with the mouse -> Save refuses a name with a path, then
# saves as "E2E Test" -> the track file and an empty high-score table exist, no ghost -> Back ->
# Play -> the level menu lists the track -> it loads and a race runs on it -> back in the
# editor, Load shows the same cells -> saving again asks before it replaces the track and its
# ghost. The preview turns between two screenshots; the scroll bars' arrows move the grid;
# the dialogs' Back buttons and Escape close them.
source "$(dirname "$0")/game_harness.sh" "$1"
source "$(dirname "$0")/editor_harness.sh"

start_xvfb
rm -f "$BIN_DIR"/screenshot_*.png
# Each shot shows the clicks and keys before it. KEEP_SHOTS names a folder to keep the
# screenshots in, for looking at them.
SETTLED_SHOTS=yes
SHOTS_DIR=${KEEP_SHOTS:-}

# The scroll bars' arrows (parts the scroll bars make) are small: clicked towards their bottom
# right, for the pointer read exactly or a few pixels up and left, as the game reads it under Xvfb.
arrow_left() { click_button EditorMenu.xml ScrollBarH/__auto_decbtn__ 0.85 0.8; }
arrow_right() { click_button EditorMenu.xml ScrollBarH/__auto_incbtn__ 0.85 0.8; }
arrow_up() { click_button EditorMenu.xml ScrollBarV/__auto_decbtn__ 0.85 0.8; }
arrow_down() { click_button EditorMenu.xml ScrollBarV/__auto_incbtn__ 0.85 0.8; }
# The preview's pixel rectangle (x y w h) at 1024 x 768.
PREVIEW="692 446 256 256"
MAPS="$USER_DIR/maps"

start_game
wait_for "$DEBUG_LOG" "first frame after"
click_button MainMenu.xml Editor
wait_for "$OGRE_LOG" "enter EditorMenuState: done!"

click_button EditorMenu.xml Save  # with nothing on the track
wait_for "$OGRE_LOG" "EditorMenuState: The track has to consist of at least a start"
press_key_here Escape  # only OK closes the error dialog: Escape leaves the editor
wait_for "$OGRE_LOG" "load layout MainMenu.xml" 2
click_button MainMenu.xml Editor
wait_for "$OGRE_LOG" "enter EditorMenuState: done!" 2
click_button EditorMenu.xml Save  # with nothing on the track
wait_for "$OGRE_LOG" "EditorMenuState: The track has to consist of at least a start" 2
press_key_here Return  # OK: the error dialog closes, the editor stays
wait_for "$OGRE_LOG" "EditorMenuState: closes ErrorDialog"
click_button EditorMenu.xml Terrain  # the list starts with Desert
wait_for "$OGRE_LOG" "EditorMenuState: shows TerrainDialog"
press_key_here Return
wait_for "$OGRE_LOG" "EditorMenuState: closes TerrainDialog"

lay_straight_track
move_pointer 0.3 0.95
screenshot laid  # the track laid out, the finish turning in the preview
laid_shot=$SHOT
# The preview turns with the time between frames, the track pane stays.
sleep 1
screenshot turned
turned=$("$PNG_STATS" "$laid_shot" diff "$SHOT" $PREVIEW)
[ "$turned" -gt 500 ] || fail "the preview does not turn ($turned pixels changed)"
laid=$("$PNG_STATS" "$laid_shot" diff "$SHOT" $TRACK_PANE)
[ "$laid" -lt 50 ] || fail "the track pane changes by itself ($laid pixels)"

# The scroll bars' arrows move the grid a cell a click, quick clicks too: right twice, left
# once leaves it a cell off; left once more and the vertical arrows down and up bring it back.
grid_moved() { "$PNG_STATS" "$laid_shot" diff "$SHOT" $TRACK_PANE; }
arrow_right; arrow_right; arrow_left
move_pointer 0.3 0.95
screenshot grid_moved  # the grid a cell to the left
[ "$(grid_moved)" -gt 1000 ] || fail "the scroll bar's arrows do not move the grid"
arrow_left; arrow_down; arrow_up
move_pointer 0.3 0.95
screenshot grid_back  # back where it was
moved=$(grid_moved)
[ "$moved" -lt 50 ] || fail "the arrows do not bring the grid back ($moved pixels differ)"

click_button EditorMenu.xml Save
wait_for "$OGRE_LOG" "EditorMenuState: shows SaveDialog"
xdotool type --delay 60 "../E2E"
press_key_here Return
wait_for "$OGRE_LOG" "EditorMenuState: The track name may hold only"
press_key_here Return  # OK: the error closes, the save dialog stays
wait_for "$OGRE_LOG" "EditorMenuState: closes ErrorDialog" 2
xdotool key --delay 40 BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
xdotool type --delay 60 "E2E Test"
press_key_here Return
wait_for_file "$MAPS/E2E Test.map"
wait_for_file "$MAPS/E2E Test.sde"
[ ! -e "$MAPS/E2E Test.sde.shadow" ] || fail "a ghost exists for the new track"
grep -q 'name="E2E Test.map"' "$MAPS/E2E Test.map" || fail "the track file does not name the track"
[ "$(grep -c '<TrackObject' "$MAPS/E2E Test.map")" -eq 6 ] || fail "the track file does not hold the six tiles"
grep -q 'checkpoint="1"' "$MAPS/E2E Test.map" || fail "the checkpoint has no number"
grep -q 'terrain="Desert"' "$MAPS/E2E Test.map" || fail "the track does not keep the chosen terrain"
[ -z "$(find "$USER_DIR" -name 'E2E.*')" ] || fail "the refused name wrote a file"
move_pointer 0.3 0.95
screenshot saved  # the dialog closed

click_button EditorMenu.xml Back
wait_for "$OGRE_LOG" "load layout MainMenu.xml" 3
click_play
wait_for "$OGRE_LOG" "enter LevelMenuState: done!"
grep -q "populate MapList: skipped .*E2E Test" "$OGRE_LOG" && fail "the level menu refused the new track"
# The built-in tracks come first, then the player's: the new one is the fourth.
click_row LevelMenu.xml MapList 3
screenshot level_menu  # the new track chosen
click_button LevelMenu.xml Next
wait_for "$OGRE_LOG" "LoadState: the race runs on .*E2E Test.map"
wait_for "$DEBUG_LOG" "^Race started"
screenshot race  # on the new track
press_key Escape
wait_for "$OGRE_LOG" "load layout InGameMenu.xml"
click_until InGameMenu.xml MainMenu "$OGRE_LOG" "load layout MainMenu.xml" 4
click_button MainMenu.xml Editor
wait_for "$OGRE_LOG" "enter EditorMenuState: done!" 3
click_button EditorMenu.xml Load
wait_for "$OGRE_LOG" "EditorMenuState: shows LoadDialog"
screenshot load_dialog  # listing the track
press_key_here Return
wait_for "$OGRE_LOG" "EditorMenuState: closes LoadDialog"
move_pointer 0.3 0.95
screenshot loaded  # the loaded track
same=$("$PNG_STATS" "$laid_shot" diff "$SHOT" $TRACK_PANE)
[ "$same" -lt 50 ] || fail "the loaded track does not show the saved cells ($same pixels differ)"

# Saving over the track asks first; only the answer deletes its ghost.
echo "ghost" >"$MAPS/E2E Test.sde.shadow"
click_button EditorMenu.xml Save  # the name box holds the loaded track's name
wait_for "$OGRE_LOG" "EditorMenuState: shows SaveDialog" 2
press_key_here Return
wait_for "$OGRE_LOG" "EditorMenuState: asks before replacing track \"E2E Test\""
[ -e "$MAPS/E2E Test.sde.shadow" ] || fail "the track was replaced without asking"
press_key_here Return  # Replace
wait_for "$DEBUG_LOG" "Editor: saved track \"E2E Test\"" 2
[ ! -e "$MAPS/E2E Test.sde.shadow" ] || fail "replacing the track kept its ghost"

# Each dialog's Back closes it, and so does Escape: the track pane shows through again.
move_pointer 0.3 0.95
screenshot
no_dialog=$SHOT
# A shot taken in the frame that opened or closed a dialog shows the frame before it: each
# look is shot again until it shows what the log said.
pane_changed() { "$PNG_STATS" "$no_dialog" diff "$SHOT" $TRACK_PANE; }
for name in Save Load Terrain Load:Escape; do
    button=${name%%:*}
    shown=$(count_in "$OGRE_LOG" "EditorMenuState: shows ${button}Dialog")
    closed=$(count_in "$OGRE_LOG" "EditorMenuState: closes ${button}Dialog")
    click_button EditorMenu.xml "$button"
    wait_for "$OGRE_LOG" "EditorMenuState: shows ${button}Dialog" $((shown + 1))
    move_pointer 0.3 0.95
    shoot_until "${button}_open" 5 '[ "$(pane_changed)" -gt 1000 ]' "$name: no dialog over the track pane"
    if [ "${name#*:}" = Escape ]; then press_key_here Escape; else click_button "${button}Dialog.xml" "${button}DialogBack"; fi
    wait_for "$OGRE_LOG" "EditorMenuState: closes ${button}Dialog" $((closed + 1))
    move_pointer 0.3 0.95
    shoot_until "${button}_closed" 5 '[ "$(pane_changed)" -lt 50 ]' "$name: the dialog stays open"
done

press_key Escape
wait_for "$OGRE_LOG" "load layout MainMenu.xml" 5
kill "$GAME_PID"
wait_for_exit 20
echo "PASS"
