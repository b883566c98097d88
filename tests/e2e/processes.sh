# Shared by the launcher's tests: processes told apart by pid and start, so that a pid given to
# another process once its own has ended (other builds and tests beside these go through the
# pids in a minute or two) is never taken for it.

# A process as "<pid>:<start>".
process() {
    local stat
    stat=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null) || return 1
    echo "$1:$(cut -d ' ' -f 20 <<<"$stat")"
}

# Whether the process $1 ("<pid>:<start>") runs: an ended one may wait a while as a zombie for
# its parent.
alive() {
    local stat
    stat=$(sed 's/.*) //' "/proc/${1%%:*}/stat" 2>/dev/null) || return 1
    [ "$(cut -d ' ' -f 1 <<<"$stat")" != Z ] && [ "$(cut -d ' ' -f 20 <<<"$stat")" = "${1#*:}" ]
}

# Whether the process $1 has ended or ends within $2 seconds.
ends_within() {
    local until=$((SECONDS + $2))
    while alive "$1"; do
        [ "$SECONDS" -lt "$until" ] || return 1
        sleep 0.05
    done
}

# The processes below the pid $1, found from it, not by name: other tests run games and
# servers beside these.
descendants() {
    local child
    for child in $(pgrep -P "$1"); do
        process "$child" || true
        descendants "$child"
    done
}
