# A track the level menu offers but that can't be raced (it has no start tile): the loading
# screen hands the player back to the level menu with the reason, no race runs on it, and the
# game stays usable: the next choice, a built-in track, races, and the game quits cleanly.
source "$(dirname "$0")/game_harness.sh" "$1"

start_xvfb
mkdir -p "$USER_DIR/maps"
# At 800 x 600 the level menu's rows lie 20 pixels apart from 104 down.
write_fast_race_settings
cat >"$USER_DIR/maps/NoStart.map" <<'MAP'
<Map name="NoStart.map" highscore="NoStart.sde" terrain="Grass">
    <TrackObject name="Checkpoint" rotation="0" x="10" y="11" checkpoint="1" />
    <TrackObject name="Finish" rotation="0" x="10" y="10" />
</Map>
MAP

start_game
wait_for "$DEBUG_LOG" "first frame after"
click_play
wait_for "$OGRE_LOG" "enter LevelMenuState: done!"
click_row LevelMenu.xml MapList 3  # the player's NoStart, after the three built-in tracks
click_button LevelMenu.xml Next
wait_for "$OGRE_LOG" "LoadState: cannot load .*/maps/NoStart.map: .*the track has no start tile" 1 90
wait_for "$OGRE_LOG" "enter LevelMenuState: done!" 2 30
! grep -q "LoadState: the race runs" "$OGRE_LOG" || fail "a race ran on a track without a start"
echo "ok: the track without a start is refused at its load"

click_row LevelMenu.xml MapList 2  # TestLoop, the third row
click_button LevelMenu.xml Next
wait_for "$OGRE_LOG" "LoadState: the race runs on .*TestLoop.map" 1 120
wait_for "$DEBUG_LOG" "^Race started" 1 90
echo "ok: a built-in track races after it"

press_key Escape
wait_for "$OGRE_LOG" "In-game menu requested" 1
click_until InGameMenu.xml MainMenu "$OGRE_LOG" "load layout MainMenu.xml" 2 5
press_key Escape
wait_for_exit 30
[ "$EXIT_STATUS" = 0 ] || fail "the game ended with status $EXIT_STATUS"
echo "PASS"
