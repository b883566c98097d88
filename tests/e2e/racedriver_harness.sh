# Shared by the scripts that race through the race test driver (tools/racedriver): starts it
# on one track with given settings, and sends it commands through its control file.
# Source it after game_harness.sh.
CONTROL="$WORK/control"

# Starts the driver on track $1 (a name or a file's path; several, separated by blanks, are raced in turn, each after
# "next") with $2 inside <Graphics> at 1024 x 768 (or RACE_RESOLUTION) and waits for the first
# race; RACE_CORES, when set, is the taskset list it is pinned to.
start_race() {
    mkdir -p "$USER_DIR"
    printf '<GameConfig><Video><Resolution value="%s"/></Video><Graphics>%s</Graphics></GameConfig>\n' \
        "${RACE_RESOLUTION:-1024 x 768}" "$2" >"$USER_DIR/quillmor.cfg"
    start_race_as_set "$1"
}

# As start_race, with the settings file left as it is (one the game's options menu saved).
start_race_as_set() {
    : >"$WORK/stdout"
    local pin=() maps=() track
    [ -n "${RACE_CORES:-}" ] && pin=(taskset -c "$RACE_CORES")
    # A name is a built-in track; a path, any track file.
    for track in $1; do
        if [[ $track == */* ]]; then maps+=("$track"); else maps+=("../media/maps/$track.map"); fi
    done
    (cd "$BIN_DIR" && exec "${pin[@]}" ./quillmor_racedriver "$CONTROL" "${maps[@]}" >"$WORK/stdout" 2>"$WORK/stderr") &
    GAME_PID=$!
    wait_for "$WORK/stdout" "race ready" 1 120
}

# Sends command $1 and waits for the driver's answer matching $2 (one more than before).
send_command() {
    local before
    before=$(grep -c -- "$2" "$WORK/stdout" || true)
    echo "$1" >"$CONTROL"
    wait_for "$WORK/stdout" "$2" $((before + 1)) 60
}

# A screenshot of the race into $1.
take_shot() {
    send_command "shot $1" "^shot $1 "
    grep -q "^shot $1 written" "$WORK/stdout" || fail "$(grep "^shot $1 " "$WORK/stdout")"
}

# The newest speed, in km/h.
current_speed() {
    grep "^speed " "$WORK/stdout" | tail -n 1 | awk '{ print $2 }'
}

# The loops below wait by the race clock: a machine loaded by other tests draws fewer frames a
# second, and the race's time runs slower than the wall's. The wall clock only stops a race that
# no longer reports (nothing for a minute).
watch_reports() {
    watched_reports=$(count_in "$WORK/stdout" "^speed ")
    watched_since=$SECONDS
}
# Fails when the driver has ended, or has reported nothing for a minute, while $1.
still_racing() {
    kill -0 "$GAME_PID" 2>/dev/null || fail "the driver ended while $1"
    local reports
    reports=$(count_in "$WORK/stdout" "^speed ")
    if [ "$reports" != "$watched_reports" ]; then
        watched_reports=$reports
        watched_since=$SECONDS
    fi
    [ $((SECONDS - watched_since)) -lt 60 ] || fail "no report from the race for a minute while $1"
}
# The race clock $1 seconds from the newest report's; whether it has got to $1.
race_time_in() { awk -v now="$(current_race_time)" -v wait="$1" 'BEGIN { print now + wait }'; }
race_clock_at() { awk -v now="$(current_race_time)" -v until="$1" 'BEGIN { exit !(now >= until) }'; }

# Holds the accelerator (the key $3, Up by default) until the car is faster than $1 km/h, up
# to $2 seconds of racing.
drive_to_speed() {
    local until
    until=$(race_time_in "$2")
    xdotool mousemove --window "$(game_window)" 20 20
    xdotool keydown "${3:-Up}"
    watch_reports
    until awk -v limit="$1" '{ exit !($1 > limit) }' <<<"$(current_speed)"; do
        race_clock_at "$until" &&
            fail "the car is not faster than $1 km/h after $2 s of racing (last: $(current_speed) km/h at $(current_place), race clock $(current_race_time) s)"
        still_racing "driving to $1 km/h"
        sleep 0.1
    done
}

# The race clock of the newest report, in seconds.
current_race_time() {
    grep "^speed " "$WORK/stdout" | tail -n 1 | awk '{ print $15 + 0 }'
}

# The car's newest place on the ground: x z.
current_place() {
    grep "^speed " "$WORK/stdout" | tail -n 1 | awk '{ print $4, $5 }'
}

# The newest heading, in degrees.
current_heading() {
    grep "^speed " "$WORK/stdout" | tail -n 1 | awk '{ print $7 }'
}

# Drives a left turn until the car has turned by $1 degrees (either way round), up to $2
# seconds of racing.
turn_left_by() {
    local start until
    start=$(current_heading)
    until=$(race_time_in "$2")
    xdotool mousemove --window "$(game_window)" 20 20
    xdotool keydown Up keydown Left
    watch_reports
    until awk -v a="$start" -v b="$(current_heading)" -v turn="$1" \
        'BEGIN { d = (b - a + 720) % 360; if (d > 180) d = 360 - d; exit !(d >= turn) }'; do
        if race_clock_at "$until"; then
            xdotool keyup Left keyup Up
            fail "the car did not turn by $1 degrees in $2 s of racing (heading $start -> $(current_heading))"
        fi
        still_racing "turning"
        sleep 0.1
    done
    xdotool keyup Left keyup Up
}

# Holds the keys $2... until the race clock is $1 seconds on.
hold_keys_for() {
    local until key
    until=$(race_time_in "$1")
    shift
    xdotool mousemove --window "$(game_window)" 20 20
    for key in "$@"; do xdotool keydown "$key"; done
    watch_reports
    until race_clock_at "$until"; do
        still_racing "$* were held"
        sleep 0.05
    done
    for key in "$@"; do xdotool keyup "$key"; done
}

# Leaves the race; the driver then ends.
end_race() {
    xdotool keyup Up 2>/dev/null || true
    echo next >"$CONTROL"
    wait_for_exit 60
    [ "$EXIT_STATUS" = 0 ] || fail "the driver ended with status $EXIT_STATUS"
}

# As wait_for, with $4 seconds on the race clock of the current race (since its "race ready"):
# until the file $1 holds $3 lines matching $2; 1 when the clock got there first. The wall
# clock only stops a race that no longer runs (nothing reported for two minutes).
wait_for_by_race_clock() {
    local file=$1 pattern=$2 count=$3 limit=$4 last="" still=0
    while [ "$(count_in "$file" "$pattern")" -lt "$count" ]; do
        awk -v limit="$limit" '/race ready/ { now = 0 } /^speed / { now = $15 } END { exit !(now >= limit) }' \
            "$WORK/stdout" && return 1
        kill -0 "$GAME_PID" 2>/dev/null || fail "the driver ended while waiting for '$pattern' ($count)"
        if [ "$(grep -c "^speed " "$WORK/stdout")" = "$last" ]; then
            still=$((still + 1))
            [ "$still" -lt 1200 ] || fail "no report from the race for two minutes"
        else
            last=$(grep -c "^speed " "$WORK/stdout")
            still=0
        fi
        sleep 0.1
    done
}
