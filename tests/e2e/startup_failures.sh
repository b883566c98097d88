# Start-up failures end with a clear message and exit status 1: no HOME, no X display (the
# renderer plug-in fails while it loads), no usable render system. A resource list that lacks
# the GUI's files is refused, and the default list starts the game. An earlier run's screenshot
# is never overwritten.
source "$(dirname "$0")/game_harness.sh" "$1"

status=0
(cd "$BIN_DIR" && env -u HOME ./quillmor >"$WORK/stdout" 2>"$WORK/stderr") || status=$?
[ "$status" = 1 ] || fail "without HOME: exit status $status"
grep -q "^Quillmor Error: HOME is not set" "$WORK/stderr" || fail "without HOME: no clear message"
echo "ok: no HOME"

status=0
(cd "$BIN_DIR" && env -u DISPLAY ./quillmor >"$WORK/stdout" 2>"$WORK/stderr") || status=$?
[ "$status" = 1 ] || fail "without an X display: exit status $status"
grep -q '^Quillmor Error: The engine plug-in "RenderSystem_GL" did not start: .*X display' "$WORK/stderr" ||
    fail "without an X display: no clear message"
echo "ok: no X display"

start_xvfb
# A working folder whose plug-in list has no renderer.
mkdir -p "$WORK/bin"
cp "$BIN_DIR"/resources_*.cfg "$WORK/bin/"
grep -v '^Plugin=RenderSystem_GL' "$BIN_DIR/Plugins.cfg" >"$WORK/bin/Plugins.cfg"
status=0
(cd "$WORK/bin" && "$BIN_DIR/quillmor" >"$WORK/stdout" 2>"$WORK/stderr") || status=$?
[ "$status" = 1 ] || fail "without a renderer: exit status $status"
grep -q '^Quillmor Error: No render system "OpenGL Rendering Subsystem"' "$WORK/stderr" ||
    fail "without a renderer: no clear message"
echo "ok: no render system"

# screenshot_1.png from an earlier run stays; the next free number is taken.
printf 'earlier run' >"$BIN_DIR/screenshot_1.png"
start_game
wait_for "$DEBUG_LOG" "first frame after"
press_key F8
wait_for_file "$BIN_DIR/screenshot_2.png"
[ "$(cat "$BIN_DIR/screenshot_1.png")" = "earlier run" ] || fail "screenshot_1.png was overwritten"
rm -f "$BIN_DIR/screenshot_1.png" "$BIN_DIR/screenshot_2.png"
click_quit
wait_for_exit 20
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after Quit"
echo "ok: screenshots keep earlier ones"

# A resource list whose GUI groups point at a folder without the GUI's files is refused like
# any unusable list, naming the list and the file, and the default list starts the game. The
# lists lie beside a game run from $WORK/lists, every location made absolute.
mkdir -p "$WORK/lists" "$WORK/empty"
cp "$BIN_DIR/Plugins.cfg" "$WORK/lists/"
for file in "$BIN_DIR"/resources_*.cfg; do
    sed -e "s|=\.\./media|=$BUILD_DIR/media|" "$file" >"$WORK/lists/$(basename "$file")"
done
awk -v folder="$WORK/empty" '/^\[/{current=$0} current=="[Schemes]" && /^FileSystem=/{print "FileSystem=" folder; next} {print}' \
    "$WORK/lists/resources_med.cfg" >"$WORK/lists/wrong_gui.cfg"
grep -q "^FileSystem=$WORK/empty$" "$WORK/lists/wrong_gui.cfg" || fail "the list's schemes were not moved"
mv "$WORK/lists/wrong_gui.cfg" "$WORK/lists/resources_med.cfg"
mkdir -p "$USER_DIR"
printf '<GameConfig><Resources file="resources_med.cfg"/></GameConfig>\n' >"$USER_DIR/quillmor.cfg"
rm -f "$DEBUG_LOG"
(cd "$WORK/lists" && exec "$BIN_DIR/quillmor" >"$WORK/stdout" 2>"$WORK/stderr") &
GAME_PID=$!
wait_for "$DEBUG_LOG" "first frame after"
grep -qF 'Settings: the resource list "resources_med.cfg" is not used (the GUI file "TaharezLookSkin.scheme" is not in its resource group "Schemes"); using "resources_high.cfg"' "$DEBUG_LOG" ||
    fail "the list with the wrong GUI folder was not refused naming it and the file: $(grep -i "resource list" "$DEBUG_LOG")"
click_quit
wait_for_exit 20
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after the default list started the game"
echo "ok: a resource list with the GUI's files in the wrong folder"
echo "PASS"
