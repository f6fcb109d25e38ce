#!/usr/bin/env bash
# Times td_syntax at detail levels 1, 2 and 3 against the compiler's Ada 83 syntax check
# (gcc -c -x ada -gnat83 -gnats) on the same generated Ada 83 source of many small units of
# varied shape (bench/ada_gen.cpp), and prints the times and their ratios. A benchmark, not a
# test: td_syntax comes from a Release build made here through CMake, or is the program that
# TD_SYNTAX names (to compare with an earlier build).
#
#   bench/parse_bench.sh [BUILD_DIR] [LINES] [RUNS]     (defaults: build-release, 250000, 5)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build-release}
case $build in /*) ;; *) build=$root/$build ;; esac
want=${2:-250000}
runs=${3:-5}
out=$build/parse_bench
command -v gcc > /dev/null || { echo "no gcc: run scripts/install-deps" >&2; exit 2; }

if [ -n "${TD_SYNTAX:-}" ]; then
    td=$TD_SYNTAX
else
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
    cmake --build "$build" --target td_syntax -j 8 > /dev/null
    td=$build/bin/td_syntax
fi
mkdir -p "$build"

rm -rf "$out"
mkdir -p "$out/par"
c++ -std=c++20 -O2 -Wall -Wextra -Werror "$root/bench/ada_gen.cpp" -o "$out/ada_gen"
src=$out/big.adb
"$out/ada_gen" "$want" > "$src"
lines=$(wc -l < "$src")
bytes=$(wc -c < "$src")

# Best of the runs, in seconds.
best() {
    local best="" s e
    for ((i = 0; i < runs; i++)); do
        s=$(date +%s.%N)
        "$@" > /dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
        e=$(date +%s.%N)
        best=$(awk -v s="$s" -v e="$e" -v b="$best" 'BEGIN { t = e - s; if (b == "" || t < b) b = t; printf "%.3f", b }')
        rm -f "$out"/par/*
    done
    echo "$best"
}

t_gcc=$(cd "$out" && best gcc -c -x ada -gnat83 -gnats "$src")
echo "input:               $src ($lines lines, $bytes bytes)"
echo "gcc -gnat83 -gnats:  ${t_gcc} s"
for level in 1 2 3; do
    t=$(best "$td" "-l$level" "$src" "$out/par")
    "$td" "-l$level" "$src" "$out/par" > /dev/null
    size=$(wc -c < "$out/par/big.par")
    rm -f "$out"/par/*
    awk -v l="$level" -v a="$t" -v b="$t_gcc" -v s="$size" \
        'BEGIN { printf "td_syntax -l%d:       %s s  ratio %.2f  (%d bytes of parse file)\n", l, a, a / b, s }'
done
