#!/usr/bin/env bash
# Keeps the private Xvfb server of tools/xvfb-run.sh and ends it after the launcher, however the
# launcher ended: a launcher killed outright (SIGKILL) runs no cleanup of its own. Started by
# the launcher in a session of its own, with the launcher's pipe as its input (the launcher
# holds the only write end: the pipe ends when the launcher does) and fd 3 open on the pipe the
# launcher waits on for the display. The launcher writes the pid of the command it runs, and
# the line "reaped" once it has seen the command end. A command the launcher did not see end is
# asked to end with SIGTERM once the launcher is gone, as a logout asks the game (it saves what
# a quit saves), and waited for; a reaped command's pid may be another process's by then. Then
# the server ends and the launcher's folder is removed.
# usage: xvfb-watchdog.sh <the launcher's temporary folder>
set -uo pipefail
folder=$1
# -noreset: by default the server resets when its last client leaves, refusing connections
# for a moment, and an engine restart closes the game's only connection before it reopens one.
# The display is read here and handed on: a server that ends without one (or is not
# installed) ends its pipe, and the launcher hears at once, by an empty line.
mkfifo "$folder/server"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$folder/server" </dev/null >/dev/null 2>&1 &
server=$!
display=""
read -r -t 20 display <"$folder/server" || true
# In a subshell: writing to a launcher already gone ends the writer (SIGPIPE).
(echo "$display" >&3) 2>/dev/null || true
exec 3>&-

# Whether the process $1 runs: an ended one may wait a while as a zombie for its parent.
running() { ps -o stat= -p "$1" 2>/dev/null | grep -qv '^Z'; }

command=""
reaped=""
read -r command || true
read -r reaped || true
# Whatever else the pipe brings, until its end.
cat >/dev/null
if [ -n "$command" ] && [ "$reaped" != reaped ] && running "$command"; then
    kill -s TERM "$command" 2>/dev/null
    while running "$command"; do sleep 0.1; done
fi
# The command's error output, unless the launcher has shown it (and removed it): killed, it
# could not.
cat "$folder/errors" >&2 2>/dev/null || true
kill "$server" 2>/dev/null
wait "$server"
rm -rf "$folder"
