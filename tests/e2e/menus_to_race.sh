# The menus lead to a race: main menu -> Play -> the level menu lists the built-in tracks (a
# damaged track of the player's is skipped and named) -> pick the second -> its picture shows ->
# Next -> the loading captions -> the race; Back returns from the level menu and Escape in the
# main menu quits with status 0.
source "$(dirname "$0")/game_harness.sh" "$1"

start_xvfb
mkdir -p "$USER_DIR/maps"
printf '<Map name="Broken" terrain="NoSuchTerrain" highscore="Broken.sde">\n' >"$USER_DIR/maps/Broken.map"
rm -f "$BIN_DIR"/screenshot_*.png
# Each shot shows the clicks and keys before it.
SETTLED_SHOTS=yes

start_game
wait_for "$DEBUG_LOG" "first frame after"
screenshot  # the main menu
click_play
wait_for "$OGRE_LOG" "enter LevelMenuState: done!"
grep -q "populate MapList: skipped .*Broken.map" "$OGRE_LOG" || fail "the damaged track was not named in the log"
screenshot  # the level menu, the first track
first_track=$SHOT
click_row LevelMenu.xml MapList 1  # the second track
screenshot  # the second track chosen
changed=$("$PNG_STATS" "$first_track" diff "$SHOT" 560 150 300 300)
[ "$changed" -gt 1000 ] || fail "the picture did not change with the track ($changed pixels)"

click_button LevelMenu.xml Back
wait_for "$OGRE_LOG" "load layout MainMenu.xml" 2
click_play
wait_for "$OGRE_LOG" "enter LevelMenuState: done!" 2
click_row LevelMenu.xml MapList 1
click_button LevelMenu.xml Next
wait_for "$OGRE_LOG" "Creating World..."
wait_for "$OGRE_LOG" "Building Track..."
wait_for "$OGRE_LOG" "LoadState: the race runs" 
# The terrain list was read once on each entry of the level menu; the load took the chosen
# track's entry from it.
reads=$(grep -c "enter loadTerrainDescMap: load file" "$OGRE_LOG")
[ "$reads" = 2 ] || fail "the terrain list was read $reads times for two level menus and a load"
wait_for "$DEBUG_LOG" "^Race started" 1 60
screenshot  # the race, the car standing at the start

# The accelerator held moves the car: the display's speed (white, at the bottom right) grows
# a second digit. Shot again until it does, as the car answers a few frames late.
read -r width height _ < <("$PNG_STATS" "$SHOT")
second_digit() {
    "$PNG_STATS" "$SHOT" count $((width - 137)) $((height - 85)) 30 22 235 235 235 255 255 255
}
[ "$(second_digit)" -lt 5 ] || fail "the car is moving before the accelerator"
window=$(game_window)
xdotool mousemove --window "$window" 20 20
xdotool keydown Up
for try in $(seq 20); do
    screenshot  # the car under way
    [ "$(second_digit)" -gt 20 ] && break
    [ "$try" = 20 ] && { xdotool keyup Up; fail "the speed shows no second digit under the held accelerator"; }
    rm "$SHOT"
done
xdotool keyup Up

# The clean way out: Escape -> the in-game menu -> Main menu -> Escape quits with status 0.
press_key Escape
wait_for "$OGRE_LOG" "load layout InGameMenu.xml"
click_until InGameMenu.xml MainMenu "$OGRE_LOG" "load layout MainMenu.xml" 3
press_key Escape
wait_for_exit 30
[ "$EXIT_STATUS" = 0 ] || fail "the game ended with status $EXIT_STATUS"
rm -rf "$BUILD_DIR/e2e-shots/menus_to_race"
mkdir -p "$BUILD_DIR/e2e-shots/menus_to_race"
cp "$BIN_DIR"/screenshot_*.png "$BUILD_DIR/e2e-shots/menus_to_race/"
echo "PASS"
