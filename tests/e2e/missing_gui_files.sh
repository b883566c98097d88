# A GUI file the start reads missing from every resource list (the skin's scheme, a track
# preview imageset) stops the start with a message naming the list and the file on standard
# error and exit status 1, not a crash; a truncated scheme stops it with the GUI start-up
# message, the log naming the file. A menu layout
# missing or damaged (cut short, a window renamed, or a widget of another type in a window's
# place) ends the game when its screen opens with the message naming the state, the debug log
# and the engine's log naming the file and what is wrong with it; the high-score menu's, at a
# race's finish.
source "$(dirname "$0")/game_harness.sh" "$1"

start_xvfb
mkdir -p "$WORK/bin" "$WORK/empty"
cp "$BIN_DIR/Plugins.cfg" "$WORK/bin/"
# The resource lists beside a game run from $WORK/bin: every location stays absolute or relative
# to bin/, but section $1 takes its GUI files from folder $2.
gui_files_of() {
    local section=$1 folder=$2 file
    for file in "$BIN_DIR"/resources_*.cfg; do
        sed -e "s|=\.\./media|=$BUILD_DIR/media|" "$file" |
            awk -v section="[$section]" -v folder="$folder" \
                '/^\[/{current=$0} current==section && /media\/gui$/{print "FileSystem=" folder; next} {print}' \
            >"$WORK/bin/$(basename "$file")"
    done
}
# Every list's schemes in a folder without the skin: the start stops naming the default list
# and the file.
gui_files_of Schemes "$WORK/empty"
status=0
(cd "$WORK/bin" && "$BIN_DIR/quillmor" >"$WORK/stdout" 2>"$WORK/stderr") || status=$?
[ "$status" = 1 ] || fail "exit status $status"
grep -qF 'Quillmor Error: The resource list "resources_high.cfg" cannot start the game: the GUI file "TaharezLookSkin.scheme" is not in its resource group "Schemes"' "$WORK/stderr" ||
    fail "no message naming the list and the scheme: $(cat "$WORK/stderr")"
echo "ok: missing scheme"

# The scheme cut short: the parser's "unclosed token" comes with the file's name.
head -c 200 "$BUILD_DIR/media/gui/TaharezLookSkin.scheme" >"$WORK/empty/TaharezLookSkin.scheme"
status=0
(cd "$WORK/bin" && "$BIN_DIR/quillmor" >"$WORK/stdout" 2>"$WORK/stderr") || status=$?
[ "$status" = 1 ] || fail "truncated scheme: exit status $status"
grep -q "GUI start-up failed: \"TaharezLookSkin.scheme\": " "$USER_DIR/logs/Ogre.log" ||
    fail "truncated scheme: the log doesn't name the file: $(grep 'GUI start-up failed' "$USER_DIR/logs/Ogre.log")"
echo "ok: truncated scheme"

# A track preview imageset is read with the others at the GUI's start: without one the start
# stops naming the list and the file.
mkdir -p "$WORK/gui"
for file in "$BUILD_DIR"/media/gui/*; do
    [ "$(basename "$file")" = Map1.imageset ] || ln -s "$file" "$WORK/gui/"
done
ln -s "$BUILD_DIR/media" "$WORK/media"
gui_files_of Imagesets "$WORK/gui"
status=0
(cd "$WORK/bin" && "$BIN_DIR/quillmor" >"$WORK/stdout" 2>"$WORK/stderr") || status=$?
[ "$status" = 1 ] || fail "missing preview imageset: exit status $status"
grep -qF 'Quillmor Error: The resource list "resources_high.cfg" cannot start the game: the GUI file "Map1.imageset" is not in its resource group "Imagesets"' "$WORK/stderr" ||
    fail "missing preview imageset: no message naming the list and the file: $(cat "$WORK/stderr")"
echo "ok: missing preview imageset"

# The layouts from a folder of links to the build's, in which one file is missing, cut short, has
# a window renamed (lacking:<window>) or that window made static text (retyped:<window>).
mkdir -p "$WORK/layouts"
# The high-score menu opens at a finish: a track of three tiles, raced by the PID driver with
# the settings software GL draws fast, brings it up within a minute.
write_sprint_track
gui_files_of Layouts "$WORK/layouts"
start_with_layout() {
    local kind=$1 layout=$2
    rm -f "$WORK/layouts"/*
    for file in "$BUILD_DIR"/media/gui/*; do ln -s "$file" "$WORK/layouts/"; done
    rm "$WORK/layouts/$layout"
    local original="$BUILD_DIR/media/gui/$layout" copy="$WORK/layouts/$layout" window=${kind#*:}
    case $kind in
    damaged) head -c 200 "$original" >"$copy" ;;
    lacking:*) sed "s/name=\"$window\"/name=\"${window}Gone\"/" "$original" >"$copy" ;;
    retyped:*) sed "/name=\"$window\"/s|type=\"[^\"]*\"|type=\"TaharezLook/StaticText\"|" "$original" >"$copy" ;;
    esac
    cmp -s "$original" "$copy" && fail "$layout $kind: the copy is the same"
    rm -f "$DEBUG_LOG"
    (cd "$WORK/bin" && exec "$BIN_DIR/quillmor" >"$WORK/stdout" 2>"$WORK/stderr") &
    GAME_PID=$!
}

check_ended() {
    local kind=$1 layout=$2 state=$3 problem
    case $kind in
    lacking:*) problem="the layout '$layout' is damaged: it has no window '${kind#*:}'" ;;
    retyped:*) problem="the layout '$layout' is damaged: its window '${kind#*:}' is of the wrong type" ;;
    *) problem="the layout '$layout' is $kind" ;;
    esac
    wait_for_exit 60
    [ "$EXIT_STATUS" = 1 ] || fail "$layout $kind: exit status $EXIT_STATUS"
    local message
    message=$(grep -A2 "^Quillmor Error: $state Error!!" "$WORK/stderr") || fail "$layout $kind: no message for $state"
    [ "$message" = "Quillmor Error: $state Error!!
Please report this error in the Quillmor forum.
(https://quillmor.invalid/forum)" ] || fail "$layout $kind: the message is not the entry error: $message"
    grep -qF "$state: $problem" "$DEBUG_LOG" || fail "$layout $kind: no debug log line"
    grep -qF "$state: $problem" "$USER_DIR/logs/Ogre.log" || fail "$layout $kind: no engine log line"
    echo "ok: $layout $kind"
}

to_main_menu() { wait_for "$DEBUG_LOG" "first frame after"; }
to_level_menu() {
    to_main_menu
    click_play
}
to_loading() {
    to_level_menu
    wait_for "$OGRE_LOG" "enter LevelMenuState: done!"
    click_button LevelMenu.xml Next  # the first track
}
to_in_game_menu() {
    to_loading
    wait_for "$DEBUG_LOG" "^Race started" 1 90
    press_key Escape
}
to_high_score_menu() {
    to_level_menu
    wait_for "$OGRE_LOG" "enter LevelMenuState: done!"
    click_row LevelMenu.xml MapList 3  # the player's Sprint, after the three built-in tracks
    click_button LevelMenu.xml Next
    wait_for "$DEBUG_LOG" "^Race started" 1 90
    select_driver 1
    wait_for "$DEBUG_LOG" "^Finish at" 1 180
}
to_options() {
    to_main_menu
    click_button MainMenu.xml Options
}
to_editor() {
    to_main_menu
    click_button MainMenu.xml Editor
}

while read -r kind layout state way; do
    # A race reaches its finish soonest with the settings software GL draws fast.
    rm -f "$USER_DIR/quillmor.cfg"
    [ "$way" = to_high_score_menu ] && write_fast_race_settings
    start_with_layout "$kind" "$layout"
    [ "$way" = "-" ] || "$way"
    check_ended "$kind" "$layout" "$state"
done <<'CASES'
missing MainMenu.xml MainMenuState -
lacking:Play MainMenu.xml MainMenuState -
damaged LevelMenu.xml LevelMenuState to_level_menu
retyped:MapList LevelMenu.xml LevelMenuState to_level_menu
missing LoadMenu.xml LoadState to_loading
damaged InGameMenu.xml InGameMenuState to_in_game_menu
missing OptionsMenu_linux.xml OptionsMenuState to_options
damaged EditorMenu.xml EditorMenuState to_editor
missing SaveDialog.xml EditorMenuState to_editor
damaged LoadDialog.xml EditorMenuState to_editor
missing TerrainDialog.xml EditorMenuState to_editor
damaged ErrorDialog.xml EditorMenuState to_editor
missing OverwriteDialog.xml EditorMenuState to_editor
missing HighscoreMenu.xml HighScoreMenuState to_high_score_menu
damaged newHighScoreDialog.xml HighScoreMenuState to_high_score_menu
CASES
echo "PASS"
