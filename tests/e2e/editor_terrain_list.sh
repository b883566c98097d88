# The editor's Terrain button reads the terrain list again: a list damaged since the editor
# opened is shown in the error dialog and the editor stays usable; mended, the dialog opens
# and its OK applies a terrain without an error.
source "$(dirname "$0")/game_harness.sh" "$1"

start_xvfb
# The media from a folder of links to the build's, with a copy of the terrain list to damage.
rm "$WORK/run/media"
mkdir -p "$WORK/run/media/terrain"
for entry in "$BUILD_DIR"/media/*; do
    [ "$(basename "$entry")" = terrain ] || ln -s "$entry" "$WORK/run/media/"
done
for file in "$BUILD_DIR"/media/terrain/*; do
    [ "$(basename "$file")" = TerrainList.xml ] || ln -s "$file" "$WORK/run/media/terrain/"
done
LIST="$WORK/run/media/terrain/TerrainList.xml"
cp "$BUILD_DIR/media/terrain/TerrainList.xml" "$LIST"

start_game
wait_for "$DEBUG_LOG" "first frame after"
click_button MainMenu.xml Editor
wait_for "$OGRE_LOG" "enter EditorMenuState: done!"

head -c 40 "$BUILD_DIR/media/terrain/TerrainList.xml" >"$LIST"
click_button EditorMenu.xml Terrain
wait_for "$OGRE_LOG" "EditorMenuState: The terrain list could not be read"
wait_for "$OGRE_LOG" "EditorMenuState: shows ErrorDialog"
press_key_here Return  # the error's OK
wait_for "$OGRE_LOG" "EditorMenuState: closes ErrorDialog"

cp "$BUILD_DIR/media/terrain/TerrainList.xml" "$LIST"
click_button EditorMenu.xml Terrain
wait_for "$OGRE_LOG" "EditorMenuState: shows TerrainDialog"
press_key_here Return  # OK: the first terrain
# The dialog closes only once its terrain is applied; a refusal would have come before.
wait_for "$OGRE_LOG" "EditorMenuState: closes TerrainDialog"
[ "$(count_in "$OGRE_LOG" "EditorMenuState: The terra")" -eq 1 ] ||
    fail "the mended list was refused: $(grep "EditorMenuState: The terra" "$OGRE_LOG")"
[ "$(count_in "$OGRE_LOG" "EditorMenuState: shows ErrorDialog")" -eq 1 ] || fail "an error followed the mended list"
press_key Escape  # no dialog open: back to the main menu
wait_for "$OGRE_LOG" "load layout MainMenu.xml" 2
kill "$GAME_PID"
wait_for_exit 20
echo "PASS"
