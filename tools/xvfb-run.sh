#!/usr/bin/env bash
# Runs a command under a private Xvfb server, 1024x768x24. The server picks a free display
# itself (-displayfd), so any number of screen tests may start at once without racing for one.
# In a sanitizer build the command's sanitizer reports are judged by tools/sanitizer-check.sh,
# not by its exit status: it fails on any sanitizer error or leak with a frame in our code.
# The command runs in a session of its own: SIGINT, SIGHUP and SIGTERM, sent to this launcher
# alone or to its process group (a terminal's Ctrl+C and close), reach it once, through the
# launcher, and it ends as it handles them; its status is passed on, the server gone by then.
# The command starts with SIGINT and SIGQUIT at their default, as from a terminal; a hangup
# ignored at the launcher's start (nohup) stays ignored.
# The server belongs to tools/xvfb-watchdog.sh, which outlives the launcher: a launcher
# killed (SIGKILL) before it has seen its command end has the command ended with SIGTERM,
# then the server.
# usage: xvfb-run.sh <command> [arguments...]
set -euo pipefail
tools=$(cd "$(dirname "$0")" && pwd)
folder=$(mktemp -d /tmp/quillmor-xvfb-XXXXXX)
mkfifo "$folder/display" "$folder/launcher"
# Opened for reading and writing, which never waits for the other end as opening one way does:
# this launcher may be gone before the watchdog opens its ends.
exec 3<>"$folder/display" 4<>"$folder/launcher"
# The watchdog reads the launcher's pipe, whose only write end is this launcher's fd 4: it
# reads the end of the file once the launcher is gone, however it ended. Its fd 3 writes the
# display. It starts the server in its own session, away from the terminal's signals, which
# would end the server at once and take the display from a command still saving its work.
setsid bash "$tools/xvfb-watchdog.sh" "$folder" <"$folder/launcher" 3>"$folder/display" 4>&- >/dev/null &
watchdog=$!
# The launcher's end closed, the watchdog ends the server and removes the folder; waited for
# through signals, which end a wait early.
end_the_server() {
    exec 4>&-
    while kill -0 "$watchdog" 2>/dev/null; do wait "$watchdog" || true; done
}
trap end_the_server EXIT
# The watchdog writes the display, or an empty line when the server did not start within its
# wait; nothing comes from a watchdog gone.
display=""
until read -r -t 1 -u 3 display; do
    kill -0 "$watchdog" 2>/dev/null || break
done
[ -n "$display" ] || { echo "Xvfb did not start" >&2; exit 1; }
exec 3<&-
export DISPLAY=":$display"
export LSAN_OPTIONS="suppressions=$tools/lsan.supp:print_suppressions=0:exitcode=0"

# Each SIGINT, SIGHUP and SIGTERM the launcher gets is passed to the command, once: a second
# Ctrl+C ends the game at once, losing its run. One that comes before the command's pid is
# known is passed as soon as it is; one that comes after the command has been reaped goes
# nowhere, as its pid may be another process's by then.
command=""
early=""
reaped=""
interrupted=""
pass_on() {
    interrupted=yes
    if [ -n "$reaped" ]; then
        return 0
    elif [ -n "$command" ]; then
        kill -s "$1" "$command" 2>/dev/null || true
    else
        early=$1
    fi
}
trap 'pass_on INT' INT
trap 'pass_on HUP' HUP
trap 'pass_on TERM' TERM
# setsid makes the background command a session of its own, in place (it leads no group), so
# $! is the command's pid; env then hands it SIGINT and SIGQUIT at their default, as bash
# starts a background command with them ignored. A background command would read /dev/null: it
# reads the launcher's input as a command in the foreground does. A hangup the launcher was
# started to ignore (nohup) stays ignored in the command, and bash cannot trap it here.
setsid env --default-signal=INT,QUIT -- "$@" <&0 2>"$folder/errors" 4>&- &
command=$!
echo "$command" >&4
[ -z "$early" ] || pass_on "$early"
# A trapped signal ends wait early with 128 and its number, which the command's own status may
# be too: its trap marks it, and the command is waited for again. A command already reaped
# keeps its status for the next wait.
status=""
until [ -n "$status" ]; do
    interrupted=""
    status=0
    wait "$command" || status=$?
    [ -z "$interrupted" ] || status=""
done
# Reaped: the watchdog is told, and leaves the pid alone.
reaped=yes
echo reaped >&4
# A closed terminal refuses the copy; the status still counts. Shown, the output is removed: the
# watchdog shows what is left there when it ended the command itself.
cat "$folder/errors" >&2 || true
checked=0
bash "$tools/sanitizer-check.sh" "$folder/errors" || checked=1
rm -f "$folder/errors"
[ "$checked" = 0 ] || exit 1
exit "$status"
