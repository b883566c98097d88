# Shared by the end-to-end scripts: runs the game from the build's bin folder under its own
# Xvfb server with a fresh HOME, and offers waits and input through xdotool.
# Source it with the build folder as $1.
set -euo pipefail

BUILD_DIR=$(cd "$1" && pwd)
PNG_STATS="$BUILD_DIR/tools/quillmor_png_stats"
WORK=$(mktemp -d /tmp/quillmor-e2e-XXXXXX)
# The game runs from a private copy of the bin folder (links to the build's files, with
# "../media/" beside it), so screenshots and anything else it writes into its working
# folder never meet another test's.
BIN_DIR="$WORK/run/bin"
mkdir -p "$BIN_DIR"
ln -s "$BUILD_DIR"/bin/* "$BIN_DIR/"
ln -s "$BUILD_DIR/media" "$WORK/run/media"
export HOME="$WORK/home"
mkdir -p "$HOME"
USER_DIR="$HOME/.Quillmor/0.7"
DEBUG_LOG="$USER_DIR/logs/debug.txt"
OGRE_LOG="$USER_DIR/logs/Ogre.log"
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
# In a sanitizer build the reports go to files of their own and do not change the game's exit
# status (the GL driver's leaks would fail every run): tools/sanitizer-check.sh judges them
# when the script ends, failing it on any sanitizer error or leak with a frame in our code.
SOURCE_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}log_path=$WORK/sanitizer"
export LSAN_OPTIONS="suppressions=$SOURCE_DIR/tools/lsan.supp:print_suppressions=0:exitcode=0"
GAME_PID=""
# A second game a script runs beside the first.
OTHER_GAME_PID=""
XVFB_PID=""

cleanup() {
    local status=$?
    [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null || true
    [ -n "$OTHER_GAME_PID" ] && kill "$OTHER_GAME_PID" 2>/dev/null || true
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
    bash "$SOURCE_DIR/tools/sanitizer-check.sh" "$WORK"/sanitizer.* "$WORK"/stderr* || status=1
    rm -rf "$WORK"
    exit "$status"
}
trap cleanup EXIT

# A script may set KEEP_LOGS_DIR: a failure copies the game's logs there, beside its shots.
fail() {
    echo "FAIL: $*" >&2
    if [ -n "${KEEP_LOGS_DIR:-}" ]; then
        mkdir -p "$KEEP_LOGS_DIR"
        cp "$DEBUG_LOG" "$OGRE_LOG" "$WORK/stderr" "$WORK/stdout" "$KEEP_LOGS_DIR/" 2>/dev/null || true
    fi
    # Whether a game that stopped answering was busy (its CPU time grows) or blocked.
    [ -n "$GAME_PID" ] && ps -o pid=,stat=,etime=,time=,wchan:32= -p "$GAME_PID" 2>/dev/null |
        sed 's/^/game process (pid, state, elapsed, cpu, waiting in): /' >&2
    [ -f "$DEBUG_LOG" ] && { echo "--- debug.txt"; cat "$DEBUG_LOG"; } >&2
    [ -f "$WORK/stderr" ] && { echo "--- stderr"; cat "$WORK/stderr"; } >&2
    for report in "$WORK"/sanitizer.*; do
        [ -f "$report" ] && { echo "--- $(basename "$report")"; cat "$report"; } >&2
    done
    exit 1
}

# Starts the script's own Xvfb server and points DISPLAY at it. The server picks a free display
# itself (an abstract socket of the display's number is bound or refused at once), so parallel
# screen tests never race for one; it writes the number when it is ready for clients, after
# compiling its keymap, which on a machine busy with other builds and games can take seconds.
# Its start is waited for as long as it runs, up to XVFB_START_SECONDS (90 by default), and a
# server that ends without a display is tried again; its own log is kept and shown if none
# could be started.
XVFB_LOG="$WORK/xvfb.log"
start_xvfb() {
    local limit=${XVFB_START_SECONDS:-90} try started display number_file
    for try in 1 2 3; do
        number_file="$WORK/xvfb-display-$try"
        : >"$number_file"
        echo "--- Xvfb, try $try, $(date +%T), load $(cut -d ' ' -f 1-3 /proc/loadavg)" >>"$XVFB_LOG"
        # -noreset: by default the server resets when its last client leaves, refusing connections
        # for a moment, and an engine restart closes the game's only connection before it reopens one.
        Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$number_file" >>"$XVFB_LOG" 2>&1 &
        XVFB_PID=$!
        started=$SECONDS
        # The number is whole once its line has ended.
        while [ "$(wc -l <"$number_file")" = 0 ] && kill -0 "$XVFB_PID" 2>/dev/null &&
            [ $((SECONDS - started)) -lt "$limit" ]; do
            sleep 0.05
        done
        display=$(head -n 1 "$number_file")
        if [ "$(wc -l <"$number_file")" != 0 ] && [ -n "$display" ] && xvfb_answers ":$display" "$((limit - SECONDS + started))"; then
            export DISPLAY=":$display"
            [ $((SECONDS - started)) -lt 10 ] ||
                echo "note: Xvfb took $((SECONDS - started)) s to start on $DISPLAY (try $try; load $(cut -d ' ' -f 1-3 /proc/loadavg))" >&2
            return 0
        fi
        echo "Xvfb, try $try: no display after $((SECONDS - started)) s" | tee -a "$XVFB_LOG" >&2
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
        XVFB_PID=""
    done
    {
        echo "--- Xvfb's log"
        cat "$XVFB_LOG"
        echo "--- load $(cat /proc/loadavg); Xvfb servers running: $(pgrep -c -x Xvfb || true)"
    } >&2
    fail "no Xvfb display could be started"
}

# Whether the server on display $1 answers a client within $2 seconds while it runs.
xvfb_answers() {
    local until=$((SECONDS + $2))
    while kill -0 "$XVFB_PID" 2>/dev/null; do
        DISPLAY=$1 xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
        [ "$SECONDS" -lt "$until" ] || return 1
        sleep 0.1
    done
    return 1
}

# Starts the game in the background; its working directory is bin/, as the player's is.
# The game keeps a hangup it was started to ignore ignored: started under nohup, the tests would
# not see it end on one, so it is started with the hangup at its default whatever ran them.
start_game() {
    (cd "$BIN_DIR" && exec env --default-signal=HUP ./quillmor >"$WORK/stdout" 2>"$WORK/stderr") &
    GAME_PID=$!
}

# Polls until the file $1 holds at least $3 lines matching $2; 1 when it never does. The $4
# seconds count from the file's last change: a loaded machine slows a start or a race's load,
# whose logs grow step by step, past any fixed time. Never more than four times $4 in all, nor
# past DEADLINE when a script sets one. A game that ends meanwhile fails the test.
poll_count() {
    local file=$1 pattern=$2 count=$3 limit=$4
    local cap=$((SECONDS + 4 * limit)) changed=$SECONDS size="" now
    [ -z "${DEADLINE:-}" ] || [ "$cap" -le "$DEADLINE" ] || cap=$DEADLINE
    while :; do
        [ "$(count_in "$file" "$pattern")" -ge "$count" ] && return 0
        kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended while waiting for '$pattern' ($count)"
        now=$(stat -c %s "$file" 2>/dev/null || echo none)
        if [ "$now" != "$size" ]; then
            size=$now
            changed=$SECONDS
        fi
        [ $((SECONDS - changed)) -lt "$limit" ] && [ "$SECONDS" -lt "$cap" ] || return 1
        sleep 0.05
    done
}

# Fails with $1; with SHOTS_DIR set, the display at that moment is kept as a shot first.
fail_with_shot() {
    [ -n "${SHOTS_DIR:-}" ] || fail "$1"
    echo "$1: keeping the display" >&2
    screenshot timeout
    fail "$1; the display then: $KEPT_SHOT"
}

# Waits until the file $1 (the debug log, the engine's log, a driver's output) holds at least
# $3 lines matching $2 (1 by default), up to $4 seconds (60 by default) from its last change;
# fails otherwise.
wait_for() {
    local file=$1 pattern=$2 count=${3:-1} limit=${4:-60} late=""
    [ -z "${DEADLINE:-}" ] || late=" (or the run's time is up)"
    poll_count "$file" "$pattern" "$count" "$limit" ||
        fail_with_shot "no '$pattern' ($count) in $(basename "$file") after ${limit}s without a change to it$late"
}

# Clicks the window $2 of the layout $1 until the file $3 holds $5 lines matching $4 (by
# default one more than before the first click), waiting $6 seconds (8 by default) after each
# of three clicks: the first click after a screen appears can come before the game reads the
# pointer.
click_until() {
    local layout=$1 button=$2 file=$3 pattern=$4 count=${5:-} wait=${6:-8}
    [ -n "$count" ] || count=$(($(count_in "$file" "$pattern") + 1))
    for _ in 1 2 3; do
        click_button "$layout" "$button"
        poll_count "$file" "$pattern" "$count" "$wait" && return 0
    done
    fail_with_shot "clicks on $button ($layout): no '$pattern' ($count) in $(basename "$file")"
}

wait_for_file() {
    local file=$1 limit=${2:-20}
    for _ in $(seq $((limit * 20))); do
        [ -s "$file" ] && return 0
        [ -n "$GAME_PID" ] && ! kill -0 "$GAME_PID" 2>/dev/null && fail "the game ended before $file was written"
        sleep 0.05
    done
    fail "$file was not written"
}

# Waits for the game to end; its exit status lands in EXIT_STATUS. A game that ended well must
# have met no X error on the way: the game logs them and goes on, so nothing else would tell.
# A script that provokes X errors on purpose sets X_ERRORS_EXPECTED and judges them itself.
wait_for_exit() {
    local limit=${1:-30}
    EXIT_STATUS=0
    for _ in $(seq $((limit * 20))); do
        if ! kill -0 "$GAME_PID" 2>/dev/null; then
            wait "$GAME_PID" || EXIT_STATUS=$?
            GAME_PID=""
            if [ "$EXIT_STATUS" = 0 ] && [ -z "${X_ERRORS_EXPECTED:-}" ] && grep -q "^X error" "$DEBUG_LOG" 2>/dev/null; then
                fail "X errors in a game that ended with status 0: $(grep "^X error" "$DEBUG_LOG" | head -n 3)"
            fi
            return 0
        fi
        sleep 0.05
    done
    fail "the game did not end within ${limit}s"
}

# The number of lines in file $1 matching $2 (0 for a file not yet written).
count_in() { if [ -f "$1" ]; then grep -c -- "$2" "$1" || true; else echo 0; fi; }

# Waits (up to $4 s) until file $1 holds more than $3 lines matching $2; 1 when it never does.
wait_for_more() {
    poll_count "$1" "$2" $(($3 + 1)) "$4"
}

# The driver who has the car in the race loaded last: 0 the player, 1 PID, 2 self-tuning PID,
# 3 neural learning, 4 neural driving. The game logs each change as "Driver <n>: <name>"; a
# race load starts with the player again, a restart keeps the driver.
current_driver() {
    awk '/^race load race resources/ { d = 0 } /^Driver [0-9]+:/ { d = $2 + 0 } END { print d + 0 }' "$DEBUG_LOG" 2>/dev/null || echo 0
}

# Hands the car to driver $1. "A" steps to the next driver, round to the player: the presses
# the change needs go in one burst, so that a computer driver passed on the way has the car for
# a frame or two, not for seconds on a busy machine. Presses the game never saw are pressed
# again. Fails when the driver does not take the car.
DRIVER_COUNT=5
select_driver() {
    local wanted=$1 current steps presses window
    for _ in 1 2 3 4 5; do
        current=$(current_driver)
        [ "$current" = "$wanted" ] && return 0
        presses=$(( (wanted - current + DRIVER_COUNT) % DRIVER_COUNT ))
        steps=$(count_in "$DEBUG_LOG" "^Driver [0-9]*:")
        window=$(game_window)
        xdotool mousemove --window "$window" 20 20
        # shellcheck disable=SC2046
        xdotool key --delay 80 $(yes a | head -n "$presses")
        poll_count "$DEBUG_LOG" "^Driver [0-9]*:" $((steps + presses)) 10 || true
    done
    [ "$(current_driver)" = "$wanted" ] ||
        fail_with_shot "driver $wanted never took the car; the last change: $(grep "^Driver" "$DEBUG_LOG" | tail -n 1)"
}

# Key presses and clicks go to the game's window (pointer inside it first, as a player's is).
# Waits up to a minute for it, but not for a game that has ended: "xdotool search --sync"
# would wait for ever.
game_window() {
    local window
    for _ in $(seq 600); do
        window=$(xdotool search --name '^Quillmor$' 2>/dev/null | head -n 1 || true)
        [ -n "$window" ] && { echo "$window"; return 0; }
        [ -z "$GAME_PID" ] || kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended; it has no window"
        sleep 0.1
    done
    fail "no game window after a minute"
}

press_key() {
    local window
    window=$(game_window)
    xdotool mousemove --window "$window" 20 20
    xdotool key --delay 80 "$1"
}

# Moves the pointer to a point given in fractions of the window.
move_pointer() {
    local window
    window=$(game_window)
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove --window "$window" "$(awk "BEGIN{print int($1*$WIDTH)}")" "$(awk "BEGIN{print int($2*$HEIGHT)}")"
}

# A key press with the pointer left where it is.
press_key_here() {
    xdotool key --delay 80 "$1"
}

# Presses F8 and waits up to $1 seconds (60 by default: a race under the sanitizers beside
# seven other games once took more than 20 s) for the game's next screenshot, counted in
# "shots" from the script's start; its path lands in SHOT.
shots=0
take_screenshot() {
    shots=$((shots + 1))
    press_key_here F8
    wait_for_file "$BIN_DIR/screenshot_$shots.png" "${1:-60}"
    SHOT="$BIN_DIR/screenshot_$shots.png"
}

# A screenshot into SHOT; with SHOTS_DIR set it is kept there too, as <nn>_$1.png, its path in
# KEPT_SHOT. A script may set SHOT_SETTLE: the seconds waited before and after each shot, for
# a screen that answers the last click a few frames late. Or SETTLED_SHOTS: each shot is then
# taken twice and the second kept. A shot is of the last frame drawn: F8 read in the frame
# that also read the last clicks (the mouse is read first) shows the frame before them, and
# the second F8, pressed once the first shot is written, is read a frame later at least.
screenshot() {
    sleep "${SHOT_SETTLE:-0}"
    [ -z "${SETTLED_SHOTS:-}" ] || take_screenshot
    take_screenshot
    sleep "${SHOT_SETTLE:-0}"
    KEPT_SHOT=""
    if [ -n "${SHOTS_DIR:-}" ]; then
        mkdir -p "$SHOTS_DIR"
        KEPT_SHOT="$SHOTS_DIR/$(printf %02d "$shots")_${1:-shot}.png"
        cp "$SHOT" "$KEPT_SHOT"
    fi
}

# A shot can show a frame from before the last input: shoots again (up to $2 times) until
# the shell test $3 holds for the new shot (named $1); fails with $4. Only the shot that
# passed is kept.
shoot_until() {
    local name=$1 tries=$2 condition=$3 message=$4
    for _ in $(seq "$tries"); do
        screenshot "$name"
        eval "$condition" && return 0
        drop_shot
        sleep 0.2
    done
    fail "$message"
}

# Forgets the kept copy of the last shot (a try that did not show what was waited for).
drop_shot() {
    [ -z "${KEPT_SHOT:-}" ] || rm -f "$KEPT_SHOT"
}

# Pixels of the last shot in the region $1..$4 (x y w h) whose colour lies in the box $5..$10.
count_pixels() { "$PNG_STATS" "$SHOT" count "$@"; }

# Sky blue across the upper part of the last shot, at any resolution: a race frame, not a menu.
race_frame() {
    local width
    width=$("$PNG_STATS" "$SHOT" | awk '{ print $1 }')
    [ "$(count_pixels 0 100 "$width" 100 60 100 180 200 230 255)" -gt 50000 ]
}

# The median of the numbers on standard input, one a line ("n/a" for none).
median() {
    sort -n | awk '{ v[NR] = $1 } END { if (!NR) print "n/a"; else print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# Where a window of a menu layout in media/gui lies on the game's screen now, "x y" in pixels:
# its centre; with "<fx> <fy>", the point at those fractions of its area; with "row <n>", the
# middle of a list's n-th row (from 0). CEGUI lays the layout out at the game window's size, so
# title bars, tab rows and list rows are where the game draws them. Windows are named as in the
# layout; the parts a widget makes itself as tests/e2e/LayoutPoint.cpp's opening says.
layout_point() {
    local window
    window=$(game_window)
    eval "$(xdotool getwindowgeometry --shell "$window")"
    "$BUILD_DIR/tools/quillmor_layout_point" "$BUILD_DIR/media/gui" "$WIDTH" "$HEIGHT" "$@"
}

# Clicks at the pixel ($1, $2) of the game's window.
click_pixel() {
    local window
    window=$(game_window)
    xdotool mousemove --window "$window" "$1" "$2"
    sleep 0.2
    xdotool mousedown 1
    sleep 0.1
    xdotool mouseup 1
}

# Clicks the window $2 of the layout $1 (at the point layout_point names for "$@").
click_button() {
    local point
    point=$(layout_point "$@") || fail "no window '$2' in $1 to click"
    # shellcheck disable=SC2086
    click_pixel $point
}

# Clicks the row $3 (from 0) of the list $2 in the layout $1.
click_row() { click_button "$1" "$2" row "$3"; }

# The settings software GL draws a race fast with: a small window, the costly effects off.
write_fast_race_settings() {
    mkdir -p "$USER_DIR"
    printf '<GameConfig><Video><Resolution value="800 x 600"/></Video><Graphics><Texture quality="1"/><Shadow enable="false"/><HDR enable="false"/><MotionBlur enable="false"/><Vegetation enable="false"/><AdvancedSky enable="false"/></Graphics></GameConfig>\n' >"$USER_DIR/quillmor.cfg"
}

# A player's track of three tiles (start, one checkpoint, finish) in the file $1 of the
# player's track folder, with the name $2 and the table name $3 as the file gives them: the
# PID driver finishes it within a minute. The level menu lists it after the built-in tracks.
write_three_tile_track() {
    mkdir -p "$USER_DIR/maps"
    cat >"$USER_DIR/maps/$1" <<EOF
<Map name="$2" highscore="$3" terrain="Grass">
    <TrackObject name="Start" rotation="0" x="10" y="12" />
    <TrackObject name="Checkpoint" rotation="0" x="10" y="11" checkpoint="1" />
    <TrackObject name="Finish" rotation="0" x="10" y="10" />
</Map>
EOF
}

# That track as "Sprint" (its table Sprint.sde), listed fourth.
write_sprint_track() { write_three_tile_track Sprint.map Sprint.map Sprint.sde; }

# From the main menu, a race on Sprint handed to the computer driver $1 once it has started.
race_sprint_from_main_menu() {
    click_play
    wait_for "$OGRE_LOG" "enter LevelMenuState: done!"
    # The player's tracks follow the three built-in ones: Sprint is the fourth row.
    click_row LevelMenu.xml MapList 3
    click_button LevelMenu.xml Next
    wait_for "$OGRE_LOG" "LoadState: the race runs on .*/maps/Sprint.map" 1 120
    wait_for "$DEBUG_LOG" "^Race started" 1 60
    select_driver "$1"
}

# The main menu's buttons.
click_play() { click_button MainMenu.xml Play; }
click_quit() { click_button MainMenu.xml Quit; }

# Clicks Quit on a main menu just shown until the game ends (the first click after a screen
# appears can come before the game reads the pointer); its status lands in EXIT_STATUS.
quit_from_main_menu() {
    for _ in 1 2 3; do
        click_quit
        for _ in $(seq 160); do
            kill -0 "$GAME_PID" 2>/dev/null || break 2
            sleep 0.05
        done
    done
    wait_for_exit 20
}
