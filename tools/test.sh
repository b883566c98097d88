#!/usr/bin/env bash
# Installs what the project needs, builds it twice (plain, and with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs the whole test suite: every test in the plain build,
# in the sanitizer build the unit tests, then the game itself end to end. The benchmarks are
# built beside the plain build and each run once, briefly; the fuzz targets are built with
# clang and each replays its seed inputs.
# Every stage runs, whatever the one before it did; a summary names each stage with its result,
# the tests that failed and its time, and the script fails when any stage failed.
set -uo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh || { echo "the packages could not be installed: nothing was built" >&2; exit 1; }

summary=()
any_failed=false
# What the stage that just ran says of itself: its failures, or why it could not run.
stage_failures=""

# Runs the stage named $1, the function $2; notes its result and time.
run_stage() {
    local name=$1 function=$2 started=$SECONDS status=0 result
    echo "=== $name"
    stage_failures=""
    "$function" || status=$?
    local seconds=$((SECONDS - started))
    if [ "$status" = 0 ]; then
        result="passed"
    else
        result="FAILED${stage_failures:+ ($stage_failures)}"
        any_failed=true
    fi
    summary+=("$(printf '%-28s %6s  %s' "$name" "$((seconds / 60))m$(printf %02d $((seconds % 60)))s" "$result")")
}

# ctest in the folder $1 with the arguments after it; the failed tests' names in stage_failures.
run_ctest() {
    local folder=$1
    shift
    rm -f "$folder/Testing/Temporary/LastTestsFailed.log"
    (cd "$folder" && ctest --output-on-failure -j "$(nproc)" "$@") && return 0
    if [ -f "$folder/Testing/Temporary/LastTestsFailed.log" ]; then
        stage_failures=$(cut -d: -f2- "$folder/Testing/Temporary/LastTestsFailed.log" | tr '\n' ' ' | sed 's/ $//')
    else
        stage_failures="ctest did not run its tests"
    fi
    return 1
}

plain_built=false
build_plain() {
    bash tools/build.sh build -DQUILLMOR_BENCH=ON && plain_built=true
}
sanitizer_built=false
build_sanitizer() {
    bash tools/build.sh build-asan -DQUILLMOR_SANITIZE=ON && sanitizer_built=true
}

plain_suite() {
    build_plain || { stage_failures="the plain build failed"; return 1; }
    run_ctest build
}

# A benchmark that no longer runs fails here; its figures are not judged.
benchmarks() {
    $plain_built || { stage_failures="not run: the plain build failed"; return 1; }
    local bench log failed=()
    mkdir -p build/bench-logs
    for bench in build/bin/bench_*; do
        log="build/bench-logs/$(basename "$bench").txt"
        if "$bench" --benchmark_min_time=0.01 >"$log" 2>&1; then
            echo "$(basename "$bench"): ran"
        else
            cat "$log"
            failed+=("$(basename "$bench")")
        fi
    done
    [ ${#failed[@]} = 0 ] && return 0
    stage_failures="${failed[*]}"
    return 1
}

fuzz_replay() {
    local log status=0
    log=$(mktemp)
    bash tools/fuzz.sh --replay 2>&1 | tee "$log" || status=$?
    if [ "$status" != 0 ]; then
        stage_failures=$(sed -n 's/^\([A-Za-z0-9_]*\): FAILED on its seed inputs:$/\1/p' "$log" | tr '\n' ' ' | sed 's/ $//')
        [ -n "$stage_failures" ] || stage_failures="the fuzz targets did not build"
    fi
    rm -f "$log"
    return "$status"
}

# The sanitizers' reports: leaks too, and any undefined behaviour ends the test.
use_sanitizer_options() {
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
    export LSAN_OPTIONS=suppressions=$PWD/tools/lsan.supp:print_suppressions=0
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
}

sanitizer_unit_tests() {
    build_sanitizer || { stage_failures="the sanitizer build failed"; return 1; }
    use_sanitizer_options
    run_ctest build-asan -L unit
}

# The whole game and the tool scenes under the sanitizers, leaks and mismatched frees
# included. Their scripts judge the reports (tools/sanitizer-check.sh): the GL driver's leaks
# are reported from unloaded modules that no suppression can name. The whole-race tests
# (label "plain") run in the plain build only: their races take too long with the sanitizers.
sanitizer_end_to_end() {
    $sanitizer_built || { stage_failures="not run: the sanitizer build failed"; return 1; }
    use_sanitizer_options
    run_ctest build-asan -L e2e -LE plain
}

run_stage "plain suite" plain_suite
run_stage "benchmarks" benchmarks
run_stage "fuzz replay" fuzz_replay
run_stage "sanitizer unit tests" sanitizer_unit_tests
run_stage "sanitizer end-to-end tests" sanitizer_end_to_end

echo
echo "=== Summary"
printf '%s\n' "${summary[@]}"
if $any_failed; then
    echo "Some stages failed." >&2
    exit 1
fi
echo "Every stage passed."
