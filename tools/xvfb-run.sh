#!/usr/bin/env bash
# Runs a command under a private Xvfb server, 1024x768x24. The server picks a free display
# itself (-displayfd), so any number of screen tests may start at once without racing for one.
# In a sanitizer build the command's sanitizer reports are judged by tools/sanitizer-check.sh,
# not by its exit status: it fails on any sanitizer error or leak with a frame in our code.
# A terminal's Ctrl+C or close ends the command as it handles them, and its status is passed
# on: the server outlives it.
# usage: xvfb-run.sh <command> [arguments...]
set -euo pipefail
fifo=$(mktemp -u /tmp/quillmor-xvfb-XXXXXX)
mkfifo "$fifo"
# -noreset: by default the server resets when its last client leaves, refusing connections
# for a moment, and an engine restart closes the game's only connection before it reopens one.
# A session of its own keeps the terminal's signals from the server, which would end at once
# and take the display from a game still saving its run.
setsid Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
xvfb_pid=$!
errors=$(mktemp /tmp/quillmor-stderr-XXXXXX)
trap 'kill "$xvfb_pid" 2>/dev/null || true; rm -f "$fifo" "$errors"' EXIT
read -r -t 20 display <"$fifo" || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display"
tools=$(cd "$(dirname "$0")" && pwd)
export LSAN_OPTIONS="suppressions=$tools/lsan.supp:print_suppressions=0:exitcode=0"
# The terminal's Ctrl+C and close reach the command too, which ends as it handles them: here
# they only wait for it. A trap with a command, not an empty one, which the command would
# inherit as ignored; bash runs it once the command in the foreground has ended.
trap : INT HUP TERM
status=0
"$@" 2>"$errors" || status=$?
# A closed terminal refuses the copy; the status still counts.
cat "$errors" >&2 || true
bash "$tools/sanitizer-check.sh" "$errors" || exit 1
exit "$status"
