#!/usr/bin/env bash
# Installs what the project needs, builds it twice (plain, and with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs the whole test suite: every test in the plain build,
# in the sanitizer build the unit tests, then the game itself end to end. The benchmarks are
# built beside the plain build and each run once, briefly; the fuzz targets are built with
# clang and each replays its seed inputs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh

bash tools/build.sh build -DQUILLMOR_BENCH=ON
(cd build && ctest --output-on-failure -j "$(nproc)")
# A benchmark that no longer runs fails here; its figures are not judged.
mkdir -p build/bench-logs
for bench in build/bin/bench_*; do
  log="build/bench-logs/$(basename "$bench").txt"
  "$bench" --benchmark_min_time=0.01 >"$log" 2>&1 || { cat "$log"; echo "FAILED: $bench" >&2; exit 1; }
  echo "$(basename "$bench"): ran"
done
bash tools/fuzz.sh --replay

bash tools/build.sh build-asan -DQUILLMOR_SANITIZE=ON
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS=suppressions=$PWD/tools/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest -L unit --output-on-failure -j "$(nproc)")
# The whole game and the tool scenes under the sanitizers, leaks and mismatched frees
# included. Their scripts judge the reports (tools/sanitizer-check.sh): the GL driver's leaks
# are reported from unloaded modules that no suppression can name. The whole-race test
# (label "plain") runs in the plain build only: two races take too long with the sanitizers.
(cd build-asan && ctest -L e2e -LE plain --output-on-failure -j "$(nproc)")
