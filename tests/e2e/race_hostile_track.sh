# A shared track whose names for its own files are hostile, raced once through the menus with
# lightmaps and trees on: its name climbs out of the player's folder into another one, its
# table's name is 10 kB long. The PID driver finishes. Every file the race writes lies in the
# player's folder under a plain name (the cached images under the track file's own name, the
# table and ghost under the name cut to a file name's length), nothing lands in the other
# folder, the run is saved and named, and the log says which names were not used.
source "$(dirname "$0")/game_harness.sh" "$1"

RACE_FILES="$BUILD_DIR/tools/quillmor_race_files"
MAPS="$USER_DIR/maps"
OUTSIDE="$WORK/outside"
KEEP_LOGS_DIR="$BUILD_DIR/e2e-shots/race_hostile_track"
# Gives up with its logs kept before ctest's timeout would lose them.
DEADLINE=$((SECONDS + 330))

start_xvfb
rm -rf "$KEEP_LOGS_DIR"
mkdir -p "$MAPS" "$OUTSIDE"
printf '<GameConfig><Video><Resolution value="800 x 600"/></Video><Graphics><Texture quality="1"/><Shadow enable="false"/><HDR enable="false"/><MotionBlur enable="false"/><AdvancedSky enable="false"/><LightMaps enable="true"/><Vegetation enable="true"><Tree density="0.02"/><Grass density="0.1"/></Vegetation></Graphics></GameConfig>\n' >"$USER_DIR/quillmor.cfg"
climb=$(printf '../%.0s' $(seq 20))
long_name=$(printf 'a%.0s' $(seq 10240))
write_three_tile_track Pwned.map "$climb${OUTSIDE#/}/qm-pwned" "$long_name.sde"

start_game
wait_for "$DEBUG_LOG" "first frame after"
click_play
wait_for "$OGRE_LOG" "enter LevelMenuState: done!"
# The player's tracks follow the three built-in ones.
click_row LevelMenu.xml MapList 3
click_button LevelMenu.xml Next
wait_for "$OGRE_LOG" "LoadState: the race runs on .*/maps/Pwned.map" 1 180
wait_for "$DEBUG_LOG" "^Race started" 1 120
select_driver 1
wait_for "$DEBUG_LOG" "^Finish at .*, rank 1" 1 120
wait_for "$DEBUG_LOG" "^Race results saved" 1 60

# Nothing outside the player's folder; the cached images under the track file's own name.
outside=$(find "$OUTSIDE" -mindepth 1)
[ -z "$outside" ] || fail "files outside the player's folder: $outside"
cached=$(ls "$USER_DIR/tmp/mapdata")
echo "cached: $(tr '\n' ' ' <<<"$cached")"
! grep -v '^Pwned\.map\.[A-Za-z0-9]*\.png$' <<<"$cached" || fail "cached images not named by the track file"
grep -qx 'Pwned.map.Lightmap.png' <<<"$cached" && grep -qx 'Pwned.map.VegetationLightmap2.png' <<<"$cached" ||
    fail "the lightmaps were not cached"
grep -q "Image cache: .*/maps/Pwned.map names itself \"\.\./\.\./.*, which is not a plain file name" "$DEBUG_LOG" ||
    fail "no log line naming the track's unusable name"
grep -q "High scores: .*/maps/Pwned.map names its table \"aaaa*\.\.\.\" (10244 bytes), which is not a plain file name" \
    "$DEBUG_LOG" || fail "no log line naming the table's unusable name"

# The run saved in a table whose name is the long name's start, cut and marked, and named.
tables=$(cd "$MAPS" && ls -- *.sde)
[ "$(wc -l <<<"$tables")" = 1 ] && [[ $tables =~ ^a+-[0-9a-f]{8}\.sde$ ]] && [ "${#tables}" -le 200 ] ||
    fail "the table is not the long name cut and marked: $tables"
[ -f "$MAPS/$tables.shadow" ] || fail "no ghost beside the table"
# The name dialog takes "Ada" into that table (typed again while the dialog is not yet there).
wait_for "$OGRE_LOG" "race over: rank 1" 1 30
for try in $(seq 10); do
    xdotool type --delay 120 Ada
    press_key_here Return
    table=$("$RACE_FILES" table "$MAPS/$tables") || fail "the table does not read: $table"
    [ "$(sed -n 2p <<<"$table" | cut -f 1,2)" = "1	Ada" ] && break
    [ "$try" = 10 ] && fail "the name was not saved in the table: $table"
    sleep 1
done
echo "$table"
[ "$(sed -n 1p <<<"$table")" = "last rank 1" ] || fail "the run is not rank 1 of the table: $table"
! grep -q "could not be saved\|were not saved" "$DEBUG_LOG" || fail "$(grep "not be saved\|not saved" "$DEBUG_LOG")"

click_until HighscoreMenu.xml MainMenu "$OGRE_LOG" "load layout MainMenu.xml" 2 5
press_key Escape
wait_for_exit 60
[ "$EXIT_STATUS" = 0 ] || fail "the game ended with status $EXIT_STATUS"
[ -z "$(find "$OUTSIDE" -mindepth 1)" ] || fail "files outside the player's folder after the race"
echo "PASS"
