# Overlay media the start reads, missing or damaged in a copy of the media folder: the start
# stops with exit status 1, and the message on standard error, the debug log and the engine's
# log name the file.
source "$(dirname "$0")/game_harness.sh" "$1"

start_xvfb

# The game's media folder becomes a copy: links to every folder but the overlays'.
use_media_copy() {
    rm -rf "$WORK/run/media"
    mkdir -p "$WORK/run/media"
    for folder in "$BUILD_DIR"/media/*; do ln -s "$folder" "$WORK/run/media/"; done
    rm "$WORK/run/media/overlays"
    cp -r "$BUILD_DIR/media/overlays" "$WORK/run/media/"
}

# Runs the game to its end; it must stop at the start with a message matching $2 everywhere.
check_stops_naming() {
    local what=$1 message=$2
    rm -rf "$HOME/.Quillmor"
    start_game
    wait_for_exit 60
    [ "$EXIT_STATUS" = 1 ] || fail "$what: exit status $EXIT_STATUS"
    grep -F "$message" "$WORK/stderr" | grep -q "^Quillmor Error: " || fail "$what: the message doesn't name the file: $(cat "$WORK/stderr")"
    grep -qF "$message" "$DEBUG_LOG" || fail "$what: the debug log doesn't name the file"
    grep -qF "$message" "$OGRE_LOG" || fail "$what: the engine's log doesn't name the file"
    echo "ok: $what"
}

for file in OnScreen.fontdef DebugFont.fontdef DebugOverlay.overlay; do
    use_media_copy
    rm "$WORK/run/media/overlays/$file"
    check_stops_naming "$file missing" "the media file \"$file\" is missing"
done

# Started with its standard descriptors closed, the same start stops as soon: its message must
# not go into the display connection that took descriptor 2, where the game would wait for ever.
use_media_copy
rm "$WORK/run/media/overlays/DebugOverlay.overlay"
rm -rf "$HOME/.Quillmor"
(cd "$BIN_DIR" && exec ./quillmor <&- >&- 2>&-) &
GAME_PID=$!
wait_for_exit 60
[ "$EXIT_STATUS" = 1 ] || fail "standard descriptors closed: exit status $EXIT_STATUS"
grep -qF 'the media file "DebugOverlay.overlay" is missing' "$DEBUG_LOG" || fail "standard descriptors closed: the debug log doesn't name the file"
echo "ok: standard descriptors closed"

# A font file that defines another font: the overlay script naming the font can't be read.
use_media_copy
sed -i 's/^font OnScreenFont/font SomeOtherFont/' "$WORK/run/media/overlays/OnScreen.fontdef"
check_stops_naming "a font renamed" "The media file \"OnScreenGUI.overlay\" cannot be read: Could not find font OnScreenFont"
echo "PASS"
