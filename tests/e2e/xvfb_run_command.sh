# tools/xvfb-run.sh and its watchdog with a command other than the game, which keeps the
# signals it is given. A table of cases:
#   ctrl-c:group, ctrl-c:launcher  `sleep 30` under the launcher, SIGINT to the launcher's
#       process group (a terminal's Ctrl+C) or to its pid alone: the status 130 passed on within
#       a few seconds, nothing the launcher started still running, its temporary files gone.
#   start:terminal, start:nohup  the signals the command starts with ignored: neither SIGINT nor
#       SIGQUIT, whatever the launcher was started with; SIGHUP only where the launcher was
#       started to ignore it (nohup, here from a script, which also has it ignore Ctrl+C).
#   watchdog:reaped, watchdog:killed  the watchdog started as the launcher starts it and handed,
#       as the command's pid, an unrelated process's: once the launcher's pipe ends, the
#       process is left alone when the launcher wrote that it reaped the command, and ended
#       (SIGTERM) when it did not, as when a launcher is killed.
#   reused:end, reused:INT  the launcher itself, in a pid namespace of its own, where the test
#       can place a process at the pid of the command the launcher has just reaped: that
#       process is left alone by the launcher's end, and by a SIGINT to the launcher after the
#       command's end. Needs root (unshare); without it, the test is skipped (status 77).
# usage: xvfb_run_command.sh <build folder> <case>...
set -euo pipefail
source "$(dirname "$0")/processes.sh"
TOOLS=$(cd "$(dirname "$0")/../../tools" && pwd)
SCRIPT="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"
BUILD_DIR=$1
shift

# Run again by itself in a pid namespace of its own (see reused_inside), it has a /tmp of its own,
# made on the empty folder PRIVATE_TMP and moved over /tmp, with a copy of the launcher's tools
# in it: the source tree itself may lie below /tmp (a clone there).
if [[ "$*" == inside:* ]]; then
    mount -t tmpfs -o mode=1777 tmpfs "$PRIVATE_TMP"
    mkdir "$PRIVATE_TMP/tools"
    cp "$TOOLS"/{xvfb-run.sh,xvfb-watchdog.sh,sanitizer-check.sh,lsan.supp} "$PRIVATE_TMP/tools/"
    mount --move "$PRIVATE_TMP" /tmp
    TOOLS=/tmp/tools
fi
WORK=$(mktemp -d /tmp/quillmor-e2e-XXXXXX)
LAUNCHER=""
# What the launcher started (see processes.sh), and its temporary folder.
STARTED=""
FOLDER=""
# A process of the test's own, standing where the command was.
UNRELATED=""

fail() {
    echo "FAIL: $*" >&2
    for log in "$WORK"/stderr "$WORK"/stdout; do
        [ ! -s "$log" ] || { echo "--- $(basename "$log")"; head -c 2000 "$log"; echo; } >&2
    done
    exit 1
}

# What a failure leaves running is killed.
cleanup() {
    local status=$? each
    set +e
    [ -z "$LAUNCHER" ] || { kill -s KILL "$LAUNCHER"; wait "$LAUNCHER"; } 2>/dev/null
    for each in $STARTED $UNRELATED; do
        ! alive "$each" || kill -s KILL "${each%%:*}" 2>/dev/null
    done
    [ -z "$FOLDER" ] || rm -rf "$FOLDER"
    rm -rf "$WORK"
    exit "$status"
}
trap cleanup EXIT

# Starts the launcher with the command $2..., in a session of its own that it leads, as a
# shell started from a terminal does; $1 names the signals it starts with ignored ("" for none).
# Returns once the command runs, with COMMAND its pid.
start_launcher() {
    local signals="--default-signal=INT,QUIT,HUP" started=$SECONDS
    [ -z "$1" ] || signals="--ignore-signal=$1"
    shift
    # The launcher's background job would start with Ctrl+C ignored: the signals are set here.
    (exec setsid env "$signals" \
        bash "$TOOLS/xvfb-run.sh" "$@" >"$WORK/stdout" 2>"$WORK/stderr") &
    LAUNCHER=$!
    COMMAND=""
    until [ -n "$COMMAND" ]; do
        kill -0 "$LAUNCHER" 2>/dev/null || fail "the launcher ended before it started its command"
        [ $((SECONDS - started)) -lt 120 ] || fail "the launcher started no command in two minutes"
        sleep 0.05
        COMMAND=$(pgrep -P "$LAUNCHER" -x "$(basename "$1")") || COMMAND=""
    done
    # The server is up before the command starts.
    STARTED=$(descendants "$LAUNCHER")
    FOLDER=$(dirname "$(readlink "/proc/$LAUNCHER/fd/4")")
    [[ "$FOLDER" == /tmp/quillmor-xvfb-* ]] || fail "the launcher's fd 4 is not its pipe: $FOLDER"
}

# Waits up to $1 seconds for the launcher to end; its status in STATUS.
launcher_ends_within() {
    ends_within "$(process "$LAUNCHER" || echo "$LAUNCHER:gone")" "$1" || return 1
    STATUS=0
    wait "$LAUNCHER" || STATUS=$?
    LAUNCHER=""
}

# Fails with $1 when anything the launcher started runs 10 seconds from now, or its temporary
# folder is still there.
nothing_left() {
    local each
    for each in $STARTED; do
        ends_within "$each" 10 || fail "$1: left running: $(ps -o pid=,args= -p "${each%%:*}")"
    done
    [ ! -e "$FOLDER" ] || fail "$1: the launcher's folder $FOLDER is still there"
    STARTED="" FOLDER=""
}

# The signals the process $1 ignores, by name, from its status.
ignored_signals() {
    local mask names="" number
    mask=$((16#$(sed -n 's/^SigIgn:\s*//p' "/proc/$1/status")))
    for number in 1 2 3 15; do
        [ $((mask >> (number - 1) & 1)) = 0 ] || names+="$(kill -l "$number") "
    done
    echo "${names% }"
}

ctrl_c() {
    local whom=$1 what="SIGINT to the launcher's group"
    [ "$whom" = group ] || what="SIGINT to the launcher's pid alone"
    start_launcher "" sleep 30
    if [ "$whom" = group ]; then kill -s INT -- "-$LAUNCHER"; else kill -s INT "$LAUNCHER"; fi
    launcher_ends_within 10 || fail "$what: the launcher still runs 10 s later"
    [ "$STATUS" = 130 ] || fail "$what: status $STATUS, not 130"
    nothing_left "$what"
}

start_signals() {
    local how=$1 ignored="" expected=""
    [ "$how" != nohup ] || { ignored=INT,QUIT,HUP; expected=HUP; }
    start_launcher "$ignored" sleep 30
    local found
    found=$(ignored_signals "$COMMAND")
    [ "$found" = "$expected" ] || fail "started as from a $how: the command ignores '$found', not '$expected'"
    kill -s TERM "$LAUNCHER"
    launcher_ends_within 10 || fail "started as from a $how: the launcher still runs 10 s after SIGTERM"
    [ "$STATUS" = 143 ] || fail "started as from a $how: status $STATUS after SIGTERM, not 143"
    nothing_left "started as from a $how"
}

# The watchdog started as the launcher starts it, handed $UNRELATED's pid, and "reaped" after
# it when $1 is "reaped".
watchdog_given_a_pid() {
    local line=$1 display="" started=$SECONDS watchdog
    FOLDER=$(mktemp -d /tmp/quillmor-xvfb-XXXXXX)
    mkfifo "$FOLDER/display" "$FOLDER/launcher"
    exec 3<>"$FOLDER/display" 4<>"$FOLDER/launcher"
    setsid bash "$TOOLS/xvfb-watchdog.sh" "$FOLDER" <"$FOLDER/launcher" 3>"$FOLDER/display" 4>&- \
        >/dev/null 2>"$WORK/stderr" &
    watchdog=$!
    until read -r -t 1 -u 3 display; do
        kill -0 "$watchdog" 2>/dev/null || fail "the watchdog ended before it wrote a display"
        [ $((SECONDS - started)) -lt 120 ] || fail "the watchdog wrote no display in two minutes"
    done
    [ -n "$display" ] || fail "the watchdog's server did not start"
    STARTED="$(process "$watchdog") $(descendants "$watchdog")"
    sleep 60 3>&- 4>&- &
    UNRELATED=$(process $!)
    echo "${UNRELATED%%:*}" >&4
    [ "$line" != reaped ] || echo reaped >&4
    exec 3>&- 4>&-
    nothing_left "the watchdog handed a pid, then '$line'"
}

watchdog_case() {
    local how=$1 unrelated
    watchdog_given_a_pid "$how"
    unrelated=$UNRELATED
    if [ "$how" = reaped ]; then
        alive "$unrelated" || fail "the watchdog ended the process at a pid the launcher had reaped"
        kill -s KILL "${unrelated%%:*}"
        wait "${unrelated%%:*}" 2>/dev/null || true
        UNRELATED=""
    else
        ends_within "$unrelated" 10 || fail "the watchdog left a command the launcher did not see end"
        UNRELATED=""
        local status=0
        wait "${unrelated%%:*}" || status=$?
        [ "$status" = 143 ] || fail "the command the launcher did not see end: status $status, not SIGTERM's 143"
    fi
}

# In a pid namespace of its own, with its own /tmp and network (the server's lock files and
# sockets name pids of the namespace): the launcher runs a command that ends at once, but its
# errors, more than a pipe holds, are held in the copy to the launcher's error output. There,
# having reaped the command, the launcher waits; the test places a process at the command's pid
# and, for "INT", sends the launcher SIGINT, then lets the copy go on.
reused_inside() {
    local how=$1 started=$SECONDS pid other
    mkfifo "$WORK/errors"
    (exec bash "$TOOLS/xvfb-run.sh" sh -c 'echo $$ >"$1"; yes error | head -c 200000 >&2' sh "$WORK/command" \
        >"$WORK/stdout" 2>"$WORK/errors") &
    LAUNCHER=$!
    exec 5<"$WORK/errors"
    until pgrep -P "$LAUNCHER" -x cat >/dev/null; do
        kill -0 "$LAUNCHER" 2>/dev/null ||
            fail "the launcher ended before it copied the command's errors: $(timeout 5 head -c 2000 <&5)"
        [ $((SECONDS - started)) -lt 120 ] || fail "the launcher did not copy the command's errors in two minutes"
        sleep 0.05
    done
    pid=$(cat "$WORK/command")
    [ ! -e "/proc/$pid" ] || fail "the command $pid was not reaped before its errors were copied"
    echo $((pid - 1)) >/proc/sys/kernel/ns_last_pid
    # As a background job it would start with SIGINT ignored, and could not show one sent to it.
    env --default-signal=INT sleep 60 &
    other=$!
    [ "$other" = "$pid" ] || fail "the test's process got the pid $other, not the command's old $pid"
    UNRELATED=$(process "$other")
    STARTED=$(descendants "$LAUNCHER")
    [ "$how" != INT ] || kill -s INT "$LAUNCHER"
    cat <&5 >/dev/null &
    launcher_ends_within 60 || fail "the launcher still runs a minute after its errors were copied"
    [ "$STATUS" = 0 ] || fail "status $STATUS, not the command's 0"
    nothing_left "the command's pid reused ($how)"
    alive "$UNRELATED" || fail "the process now at the command's old pid was ended (${how})"
    kill -s KILL "$other"
    wait "$other" 2>/dev/null || true
    UNRELATED=""
}

reused_case() {
    local how=$1
    if [ "$(id -u)" != 0 ] || ! unshare --pid --fork --mount-proc --net true 2>/dev/null; then
        echo "SKIP: placing a process at a chosen pid needs a pid namespace, which needs root"
        exit 77
    fi
    mkdir -p "$WORK/private-tmp"
    PRIVATE_TMP="$WORK/private-tmp" unshare --pid --fork --mount-proc --net bash "$SCRIPT" "$BUILD_DIR" "inside:$how" ||
        fail "a process at the command's old pid was not left alone ($how)"
}

[ $# != 0 ] || fail "no case given"
for case in "$@"; do
    case $case in
        ctrl-c:group | ctrl-c:launcher) ctrl_c "${case#*:}" ;;
        start:terminal | start:nohup) start_signals "${case#*:}" ;;
        watchdog:reaped | watchdog:killed) watchdog_case "${case#*:}" ;;
        reused:end | reused:INT) reused_case "${case#*:}" ;;
        inside:end | inside:INT) reused_inside "${case#*:}"; continue ;;
        *) fail "no such case: $case" ;;
    esac
    echo "ok: $case"
done
[[ "$*" == inside:* ]] || echo "PASS"
