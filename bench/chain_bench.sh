#!/usr/bin/env bash
# Times the default chain with calls and tasking (chainrun -c) on at least LINES lines of Ada 83:
# the project's own Ada sources (the sensor example and the structure-diagram cases) repeated
# with every unit renamed per copy, so that each copy is a program of its own with diagrams of
# its own. chainrun starts timing stand-ins for its three children, so that each program's
# share of the run is printed beside the whole. A benchmark, not a test.
#
#   bench/chain_bench.sh [BUILD_DIR] [LINES]     (defaults: build, 250000)
set -euo pipefail

source "$(dirname "$0")/bench_common.sh"
bench_setup chain-bench 250000 chainrun td_syntax unitbank strudia -- "$@"

cases=$root/strudia/testdata/cases
corpus=("$root"/examples/sensor/sensors.ads "$root"/examples/sensor/sensors.adb
        "$root"/examples/sensor/display.ads "$root"/examples/sensor/display.adb
        "$root"/examples/sensor/monitor.adb "$cases"/chain_tasks_and_calls/in/buffer.ada
        "$cases"/chain_tasks_and_calls/in/main.ada "$cases"/chain_generics_and_types/in/stacks.ada)
units="Sensors Sampler Samplers Average Sample Start_All Stop_All Display Reading_IO Show Monitor
       Watchdog Buffers Buffer Produce Main Consumer Stacks Push Pop Depth Shapes Kinds
       Shape_Stacks"
rename=""
for u in $units; do rename="$rename s/\\b$u\\b/Q@_$u/g;"; done

mkdir "$work/src" "$work/out" "$work/tmp"
: > "$work/src/sources.lst"
copies=0
lines=0
while [ "$lines" -lt "$want" ]; do
  copies=$((copies + 1))
  for f in "${corpus[@]}"; do
    name=q${copies}_$(basename "$f")
    sed -e "${rename//@/$copies}" "$f" > "$work/src/$name"
    echo "$name" >> "$work/src/sources.lst"
  done
  lines=$((lines + $(cat "${corpus[@]}" | wc -l)))
done

# chainrun finds its children in its own directory first: a copy of it beside stand-ins that
# time the real programs.
mkdir "$work/bin"
cp "$bin/chainrun" "$work/bin/"
for p in td_syntax unitbank strudia; do
  cat > "$work/bin/$p" <<SH
#!/usr/bin/env bash
t0=\$(date +%s.%N)
"$bin/$p" "\$@"
rc=\$?
echo "$p \$t0 \$(date +%s.%N)" >> "$work/times"
exit \$rc
SH
  chmod +x "$work/bin/$p"
done

cd "$work/src"
t0=$(date +%s.%N)
TEMP="$work/tmp" "$work/bin/chainrun" -c @sources.lst "$work/out/system.bde" \
  < /dev/null > "$work/chain.log" 2>&1
t1=$(date +%s.%N)
seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", b - a }'; }
# A program's share is its part of the whole run of chainrun, in per cent.
share() { awk -v a="$1" -v b="$2" -v t="$3" 'BEGIN { printf "%.0f", (t > 0 ? 100 * (b - a) / t : 0) }'; }
total=$(seconds "$t0" "$t1")
echo "Ada:        $lines lines in $((copies * ${#corpus[@]})) files ($copies copies of the corpus)"
while read -r p a b; do
  printf '%-11s %s s (%s%%)\n' "$p:" "$(seconds "$a" "$b")" "$(share "$a" "$b" "$total")"
done < "$work/times"
echo "chainrun -c: $total s in all"
echo "diagrams:   $(ls "$work/out" | grep -c '\.bde$') files, $(cat "$work"/out/*.bde | wc -c) bytes"
if grep -q 'Abnormal termination' "$work/chain.log"; then
  echo "strudia ended abnormally:" >&2
  tail -5 "$work/chain.log" >&2
  exit 1
fi
