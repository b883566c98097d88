# The game starts with a fresh HOME, shows its main menu, writes screenshot_1.png on F8
# and quits with status 0 from the menu's Quit button.
source "$(dirname "$0")/game_harness.sh" "$1"

start_xvfb
rm -f "$BIN_DIR"/screenshot_*.png
launched=$(date +%s%N)
start_game
wait_for "$DEBUG_LOG" "first frame after"
shown=$(date +%s%N)
echo "launch to main menu: $(( (shown - launched) / 1000000 )) ms (game's own count: $(grep -o 'first frame after [0-9]* ms' "$DEBUG_LOG"))"

for folder in logs maps maps/stdHighscore tmp; do
    [ -d "$USER_DIR/$folder" ] || fail "missing $USER_DIR/$folder"
done
[ "$(stat -c %a "$USER_DIR")" = 700 ] || fail "the per-user folder is not private"
grep -q "^savePath: $USER_DIR/$" "$DEBUG_LOG" || fail "no savePath line in debug.txt"
grep -q "savePath: $USER_DIR/" "$USER_DIR/logs/Ogre.log" || fail "no savePath line in Ogre.log"

press_key F8
wait_for_file "$BIN_DIR/screenshot_1.png"
shots=1
first_shot="$BIN_DIR/screenshot_1.png"
read -r width height colours brightness < <("$PNG_STATS" "$first_shot")
echo "screenshot: ${width}x${height}, $colours colours, mean brightness $brightness"
[ "$width" = 1024 ] && [ "$height" = 768 ] || fail "screenshot is ${width}x${height}"
[ "$colours" -gt 500 ] || fail "screenshot looks blank ($colours colours)"
# The backdrop's sky is dark blue at the top, its grass green near the bottom.
read -r r g b < <("$PNG_STATS" "$first_shot" 512 20)
[ "$b" -gt "$r" ] || fail "no sky at the top of the menu (rgb $r $g $b)"
read -r r g b < <("$PNG_STATS" "$first_shot" 60 740)
[ "$g" -gt "$r" ] && [ "$g" -gt "$b" ] || fail "no grass at the bottom of the menu (rgb $r $g $b)"

# A screenshot is of the last frame drawn: one taken in the frame that saw the pointer move or
# a key shows the frame before it, so each look below is shot again until it shows the change
# (a shot that never does fails the test).
# The mouse cursor is drawn where the pointer is: the grass under it changes when it moves away.
move_pointer 0.2 0.85
shoot_until cursor_left 10 '[ "$("$PNG_STATS" "$SHOT" diff "$first_shot" 200 650 30 30)" -gt 20 ]' \
    "no mouse cursor drawn at the pointer's first place"
cursor_left=$SHOT
move_pointer 0.8 0.85
shoot_until cursor_right 10 '[ "$("$PNG_STATS" "$cursor_left" diff "$SHOT" 200 650 30 30)" -gt 20 ]' \
    "no mouse cursor drawn at the pointer"

# F12 shows the statistics panel with its yellow text in the bottom-left corner.
before=$("$PNG_STATS" "$SHOT" count 5 668 260 40 180 180 0 255 255 170)
[ "$before" -lt 5 ] || fail "statistics text shown before F12 ($before yellow pixels)"
press_key_here F12
shoot_until statistics 10 '[ "$("$PNG_STATS" "$SHOT" count 5 668 260 40 180 180 0 255 255 170)" -gt 30 ]' \
    "no statistics text on screen after F12"
press_key_here F12
rm -f "$BIN_DIR"/screenshot_*.png

click_quit
wait_for_exit 20
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after Quit"
! grep -qi "error" "$WORK/stderr" || fail "errors on stderr"
echo "PASS"
