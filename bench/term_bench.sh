#!/usr/bin/env bash
# Builds the term core and the micro-benchmark, then runs it:
#   bench/term_bench.sh [BUILD_DIR] [CLAUSES] [QUERIES]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
case $build in /*) ;; *) build=$root/$build ;; esac
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$build" --target term_bench > /dev/null
"$build/bench/term_bench" "${2:-300000}" "${3:-1000000}"
