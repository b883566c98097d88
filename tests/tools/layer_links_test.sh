# The link check (cmake/CheckLinks.sh) on small built libraries of three layers, low <- mid <-
# top, and one aside: calls and variables that point down pass; a call or a variable use that
# points up, or aside into a library not used, fails and names the caller, the symbol and its
# library. The calls are declared by hand, as one that dodges the include check would be.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# $1: library, $2: its one source
library() {
    printf '%s\n' "$2" >"$work/$1.cpp"
    c++ -c "$work/$1.cpp" -o "$work/$1.o" && rm -f "$work/lib$1.a" && ar rcs "$work/lib$1.a" "$work/$1.o"
}

# $1: case name, $2: expected status (0 passes), $3...: text the output must hold
check() {
    local name=$1 expected=$2
    shift 2
    bash "$root/cmake/CheckLinks.sh" "$work" >"$work/out" 2>&1
    local status=$?
    if { [ "$expected" -eq 0 ] && [ $status -ne 0 ]; } || { [ "$expected" -ne 0 ] && [ $status -eq 0 ]; }; then
        echo "FAIL $name: status $status"; cat "$work/out"; failures=$((failures + 1)); return
    fi
    for text in "$@"; do
        grep -qF -- "$text" "$work/out" || { echo "FAIL $name: no \"$text\""; cat "$work/out"; failures=$((failures + 1)); }
    done
    echo "ok $name"
}

cat >"$work/layers.txt" <<LIST
layer low low
layer mid mid low
layer other other low
layer top top mid low
LIST
low='int lowCount = 3; int lowValue() { return lowCount; }'
mid='int lowValue(); extern int lowCount; int midValue() { return lowValue() + lowCount; }'
library low "$low"
library mid "$mid"
library other 'int lowValue(); int otherValue() { return lowValue(); }'
library top 'int midValue(); int lowValue(); int topValue() { return midValue() + lowValue(); }'
check "calls and variables that point down" 0 "ok every library uses only the layers below it"

library low "$low int midValue(); int lowTwice() { return midValue(); }"
check "a call that points up" 1 "FAIL low uses midValue() of mid"
library low "$low"

library mid "$mid extern int topCount; int midCount() { return topCount; }"
library top 'int midValue(); int topCount = 1; int topValue() { return midValue(); }'
check "a variable that points up" 1 "FAIL mid uses topCount of top"
library mid "$mid"

library top 'int midValue(); int otherValue(); int topValue() { return midValue() + otherValue(); }'
check "a call into a library not used" 1 "FAIL top uses otherValue() of other"

[ $failures -eq 0 ]
