# The options menu end to end: Accelerate rebound to W (a key the input library cannot name and
# the screenshot's F8, pressed first, are refused and said so), shadows, HDR and vegetation
# switched off, Save -> the settings file holds them -> a race is built without them and W drives; in a race of the race
# test driver with the saved settings the Up arrow no longer drives, by the race clock, and W
# does. Then a new resolution -> Save -> the engine starts again at that size. A settings file
# that cannot be written -> Save says so and the menu stays.
source "$(dirname "$0")/game_harness.sh" "$1"

start_xvfb
mkdir -p "$USER_DIR"
# A window smaller than the display: software GL draws the race faster, and the display lists
# only its own size, so 1024 x 768 is the other resolution to choose.
printf '<GameConfig><Video><Resolution value="800 x 600"/></Video></GameConfig>\n' >"$USER_DIR/quillmor.cfg"
SETTINGS="$USER_DIR/quillmor.cfg"
rm -f "$BIN_DIR"/screenshot_*.png
# Every shot is kept, with the logs when a step fails. The menus answer a click a few frames late.
SHOTS_DIR="$BUILD_DIR/e2e-shots/options"
KEEP_LOGS_DIR="$SHOTS_DIR"
SHOT_SETTLE=0.4
rm -rf "$SHOTS_DIR"
size_of() {
    "$PNG_STATS" "$1" | awk '{print $1 " x " $2}'
}
# Pixels of a region that differ between two screenshots.
changed() {
    "$PNG_STATS" "$1" diff "$2" "$3" "$4" "$5" "$6"
}

# Opens the options menu from the main menu, its $1-th entry in this run of the game.
open_options() { click_until MainMenu.xml Options "$DEBUG_LOG" "enter OptionsMenuState: done" "$1"; }
# The tab control makes the tabs' buttons, named after their pages.
click_tab() {
    click_button OptionsMenu_linux.xml "__auto_btn$1Tab"
    sleep 0.3
}
click_save() { click_button OptionsMenu_linux.xml Save; }

# ---- bindings and graphics ----
start_game
wait_for "$DEBUG_LOG" "first frame after"
open_options 1
screenshot Video
[ "$(size_of "$SHOT")" = "800 x 600" ] || fail "the window is $(size_of "$SHOT"), not the configured 800 x 600"

click_tab Controls
click_button OptionsMenu_linux.xml Accelerate  # waits for a key
sleep 0.3
# A key the input library cannot name arrives as code 0: it is not bound, the menu says so on
# its message line (yellow) and Accelerate waits for another key. The screenshot's F8 comes
# next: the shot shows the frame before it, and F8, a key the game keeps, is refused in its
# turn with a line of its own. Accelerate still waits, and W binds it, which clears the line.
read -r left top < <(layout_point OptionsMenu_linux.xml Message 0 0)
read -r right bottom < <(layout_point OptionsMenu_linux.xml Message 1 1)
MESSAGE="$left $top $((right - left)) $((bottom - top))"
press_key_here section
# Drawn in the frame that logged it, before the next frame takes F8.
wait_for "$DEBUG_LOG" "OptionsMenuState: a key without a name in the input library is not bound"
screenshot UnnamedKey
[ "$(count_pixels $MESSAGE 230 190 100 255 230 160)" -gt 100 ] || fail "the menu does not say that the key cannot be bound"
wait_for "$DEBUG_LOG" "OptionsMenuState: F8 is kept by the game and not bound"
shoot_until KeptKey 10 '[ "$(count_pixels $MESSAGE 230 190 100 255 230 160)" -gt 100 ]' "the menu does not say that F8 is kept"
press_key_here w
shoot_until BoundW 10 '[ "$(count_pixels $MESSAGE 230 190 100 255 230 160)" -lt 20 ]' "the message stays after a key was bound"
click_tab Graphics
click_button OptionsMenu_linux.xml Shadows
click_button OptionsMenu_linux.xml HDR
click_button OptionsMenu_linux.xml Vegetation
screenshot GraphicsOff
click_until OptionsMenu_linux.xml Save "$DEBUG_LOG" "Settings saved to"
grep -q "restarting" "$DEBUG_LOG" && fail "bindings and graphics switches restarted the engine"
grep -q '<Accelerate type="1" data="17" />' "$SETTINGS" || fail "Accelerate is not W in the settings file"
grep -q 'data="0"' "$SETTINGS" && fail "a binding to key code 0 was saved: $(grep 'data="0"' "$SETTINGS")"
grep -q '<Shadow enable="false"' "$SETTINGS" || fail "shadows are not off in the settings file"
grep -q '<HDR enable="false"' "$SETTINGS" || fail "HDR is not off in the settings file"
grep -q '<Vegetation enable="false"' "$SETTINGS" || fail "vegetation is not off in the settings file"
grep -q '<Resolution value="800 x 600" />' "$SETTINGS" || fail "the resolution changed"

click_until MainMenu.xml Play "$OGRE_LOG" "enter LevelMenuState: done!"
click_until LevelMenu.xml Next "$OGRE_LOG" "Creating World"  # the first track
wait_for "$OGRE_LOG" "LoadState: the race runs" 1 60
grep -q "Race graphics: shadows off, HDR off, vegetation off" "$OGRE_LOG" || fail "the race was not built without them"
! grep -q "Creating HDR Effect" "$OGRE_LOG" || fail "the race made the HDR effect"

# The running game took the new binding without a restart: W drives the car.
wait_for "$DEBUG_LOG" "Race started" 1 60
screenshot Racing
racing=$SHOT
# The speed figure (bottom right) and the road with the car (below the countdown).
SPEED="640 512 70 24"
ROAD="0 280 800 200"
window=$(game_window)
xdotool mousemove --window "$window" 20 20
xdotool keydown w
moved=0
for _ in $(seq 20); do
    sleep 1
    screenshot
    speed=$(changed "$racing" "$SHOT" $SPEED)
    road=$(changed "$racing" "$SHOT" $ROAD)
    [ "$speed" -ge 20 ] && [ "$road" -gt 64000 ] && { moved=1; break; }
done
xdotool keyup w
screenshot RaceW
echo "W held: $speed pixels of the speed changed, $road of the road"
[ "$moved" = 1 ] || fail "W does not drive the car"
kill "$GAME_PID"
wait_for_exit 20

# The saved settings in a race of the race test driver, whose reports carry the race clock:
# the Up arrow held for three seconds of racing neither opens the throttle nor moves the car
# (held by the wall clock, a slow machine would draw too few frames for it to), and W does.
source "$(dirname "$0")/racedriver_harness.sh"
start_race_as_set TestLoop
wait_for "$DEBUG_LOG" "^Race started" 1 60
from=$(wc -l <"$WORK/stdout")
hold_keys_for 3 Up
read -r reports throttle top < <(tail -n +"$((from + 1))" "$WORK/stdout" |
    awk '/^speed / { ++n; if ($9 > throttle) throttle = $9; if ($2 > top) top = $2 } END { print n + 0, throttle + 0, top + 0 }')
echo "Up held for 3 s of racing: $reports reports, throttle up to $throttle, speed up to $top km/h"
[ "$reports" -ge 2 ] || fail "the race reported $reports times while Up was held"
awk -v t="$throttle" -v v="$top" 'BEGIN { exit !(t == 0 && v < 1) }' || fail "the Up arrow still drives the car"
drive_to_speed 20 10 w
xdotool keyup w
echo "W held: $(current_speed) km/h"
end_race

# ---- the resolution: a restart at the new size ----
start_game
wait_for "$DEBUG_LOG" "first frame after"
open_options 1
click_button OptionsMenu_linux.xml Resolution/__auto_button__  # the list: 1024 x 768, then the window's 800 x 600
sleep 0.5
click_row OptionsMenu_linux.xml Resolution/__auto_droplist__ 0
sleep 0.3
click_save
wait_for "$DEBUG_LOG" "restarting the engine"
wait_for "$DEBUG_LOG" "first frame after" 2
[ "$(grep -c "savePath:" "$DEBUG_LOG")" = 2 ] || fail "no second start in the debug log"
grep -q '<Resolution value="1024 x 768" />' "$SETTINGS" || fail "the new resolution is not in the settings file"
screenshot Restarted
[ "$(size_of "$SHOT")" = "1024 x 768" ] || fail "after the restart the window is $(size_of "$SHOT")"

# ---- a save that cannot be written ----
# A folder where the settings file goes: it can neither be read nor replaced.
rm -f "$SETTINGS"
mkdir "$SETTINGS"
open_options 2
screenshot
unsaved=$SHOT
click_save
wait_for "$DEBUG_LOG" "settings not saved"
screenshot SaveFailed
# the message line above the buttons
[ "$(changed "$unsaved" "$SHOT" 100 600 830 60)" -gt 200 ] || fail "the failed save is not shown"
menus=$(count_in "$OGRE_LOG" "load layout MainMenu.xml")
press_key_here Escape
wait_for "$OGRE_LOG" "load layout MainMenu.xml" $((menus + 1))
quit_from_main_menu
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"
echo "PASS"
