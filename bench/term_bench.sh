#!/usr/bin/env bash
# Builds the term core and the micro-benchmark, then runs it:
#   bench/term_bench.sh [BUILD_DIR] [CLAUSES] [QUERIES]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
case $build in /*) ;; *) build=$root/$build ;; esac
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$build" --target unitlib > /dev/null
c++ -std=c++20 -O2 -Wall -Wextra -Wpedantic -Werror -I "$root" "$root/bench/term_bench.cpp" \
  "$build/unitlib/libunitlib.a" -o "$build/term_bench"
"$build/term_bench" "${2:-300000}" "${3:-1000000}"
