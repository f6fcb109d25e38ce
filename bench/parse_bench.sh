#!/usr/bin/env bash
# Times a level-3 run of td_syntax against the compiler's Ada 83 syntax check
# (gcc -c -x ada -gnat83 -gnats) on the same large generated Ada 83 unit, and prints both times
# and their ratio. A benchmark, not a test.
#
#   bench/parse_bench.sh [BUILD_DIR] [LINES]     (defaults: build, 100000)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
case $build in /*) ;; *) build=$root/$build ;; esac
want=${2:-100000}
out=$root/bench/out
td=$build/bin/td_syntax
[ -x "$td" ] || { echo "no td_syntax in $build/bin: build first" >&2; exit 2; }

# One procedure body per copy, modelled on the bundled sensor example: a task with entries and a
# selective wait, types, aggregates, loops, if, case, exceptions and literals of every kind.
block() {
cat <<'ADA'
   -- Worker @N@: samples its sensors through a local task.
   procedure Worker_@N@ (Count : in Integer; Result : out Integer) is
      type Sensor_Id is range 1 .. 4;
      type Reading is range -50 .. 150;
      type Table is array (Sensor_Id) of Reading;
      type Pair is record
         Low, High : Reading := 0;
      end record;
      Mask    : constant := 16#FF#;
      Name    : constant String := "Worker ""@N@""";
      Mark    : Character := 'W';
      Samples : Table := (others => 0);
      Limits  : Pair;
      Sum     : Integer := 0;
      task Sampler is
         entry Start (Id : in Sensor_Id);
         entry Latest (Value : out Reading);
         entry Stop;
      end Sampler;
      task body Sampler is
         My_Id   : Sensor_Id := 1;
         Current : Reading := 0;
      begin
         accept Start (Id : in Sensor_Id) do
            My_Id := Id;
         end Start;
         loop
            select
               accept Latest (Value : out Reading) do
                  Value := Current;
               end Latest;
            or
               accept Stop;
               exit;
            or
               delay 0.1;
               Current := Reading (Integer (My_Id) * 10 mod 100);
            end select;
         end loop;
      end Sampler;
      function Average return Reading is
         Total : Integer := 0;
      begin
         for I in reverse Sensor_Id loop
            Total := Total + Integer (Samples (I));
         end loop;
         return Reading (Total / Integer (Sensor_Id'LAST));
      end Average;
   begin
      Sampler.Start (1);
      for I in Sensor_Id loop
         Sampler.Latest (Samples (I));
         if Samples (I) > Limits.High and Mark /= ' ' then
            Limits.High := Samples (I);
         elsif Samples (I) < Limits.Low then
            Limits.Low := Samples (I);
         else
            null;
         end if;
      end loop;
      case Count is
         when 0 => Sum := Mask;
         when 1 | 2 => Sum := Count * 2 + Name'LENGTH;
         when others => Sum := Integer (Average) + Count ** 2;
      end case;
      Sampler.Stop;
      Result := Sum;
   exception
      when Constraint_Error => Result := -1;
   end Worker_@N@;

ADA
}

rm -rf "$out"
mkdir -p "$out/par"
src=$out/big.adb
per=$(block | wc -l)
copies=$(( (want + per - 1) / per ))
{
    echo "package body Big is"
    echo
    block | awk -v n="$copies" '{ text = text $0 "\n" } END {
        for (i = 1; i <= n; i++) { b = text; gsub(/@N@/, i, b); printf "%s", b } }'
    echo "end Big;"
} > "$src"
lines=$(wc -l < "$src")

# Best of three runs, in seconds.
best() {
    local best="" s e
    for _ in 1 2 3; do
        s=$(date +%s.%N)
        "$@" > /dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
        e=$(date +%s.%N)
        best=$(awk -v s="$s" -v e="$e" -v b="$best" 'BEGIN { t = e - s; if (b == "" || t < b) b = t; printf "%.3f", b }')
        rm -f "$out"/par/*
    done
    echo "$best"
}

t_td=$(best "$td" -l3 "$src" "$out/par")
t_gcc=$(cd "$out" && best gcc -c -x ada -gnat83 -gnats "$src")
echo "input:               $src ($lines lines)"
echo "td_syntax -l3:       ${t_td} s"
echo "gcc -gnat83 -gnats:  ${t_gcc} s"
awk -v a="$t_td" -v b="$t_gcc" 'BEGIN { printf "ratio td/gcc:        %.2f\n", a / b }'
