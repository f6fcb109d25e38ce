#!/usr/bin/env bash
# Times partdia on the library file of a generated Ada 83 code base of at least LINES lines
# against the time unitbank took to write that library file. The code base is declaration
# heavy, as declaration diagrams are: library packages holding nested packages (named so that their 8.3 diagram names stay apart), types, objects,
# exceptions, tasks with entries, generics and instantiations, and bodies whose subprograms
# declare local objects. A benchmark, not a test.
#
#   bench/partdia_bench.sh [BUILD_DIR] [LINES]     (defaults: build, 250000)
set -euo pipefail

source "$(dirname "$0")/bench_common.sh"
bench_setup partdia-bench 250000 td_syntax unitbank partdia -- "$@"

# The specification and the body of library package Lib_N.
unit_files() {
  local n=$1 s=$work/lib_$1.ada b=$work/lib_$1_body.ada
  {
    echo "package Lib_$n is"
    echo "   type Count is range 0 .. 10_000;"
    echo "   type Table is array (1 .. 16) of Count;"
    echo "   Overflow, Underflow : exception;"
    echo "   Default_Size : constant Count := 16;"
    echo "   task type Worker is"
    echo "      entry Start (Size : Count);"
    echo "      entry Finish;"
    echo "   end Worker;"
    echo "   generic"
    echo "      type Item is private;"
    echo "   procedure Exchange (A, B : in out Item);"
    for k in 1 2 3 4; do
      echo "   package Q${n}_$k is"
      echo "      subtype Index is Count range 0 .. $k;"
      echo "      Current : Count := 0;"
      echo "      procedure Reset (To : Count);"
      echo "      function Next (From : Count) return Count;"
      echo "   end Q${n}_$k;"
    done
    echo "   procedure Swap is new Exchange (Count);"
    echo "end Lib_$n;"
  } > "$s"
  {
    echo "package body Lib_$n is"
    echo "   task body Worker is"
    echo "      Held : Count := 0;"
    echo "   begin"
    echo "      accept Start (Size : Count) do Held := Size; end Start;"
    echo "      accept Finish;"
    echo "   end Worker;"
    echo "   procedure Exchange (A, B : in out Item) is"
    echo "      T : Item := A;"
    echo "   begin"
    echo "      A := B; B := T;"
    echo "   end Exchange;"
    for k in 1 2 3 4; do
      echo "   package body Q${n}_$k is"
      echo "      Calls : Count := 0;"
      echo "      procedure Reset (To : Count) is"
      echo "         Old : Count := Current;"
      echo "         Seen : Table;"
      echo "      begin"
      echo "         Current := To;"
      echo "         Calls := Calls + 1;"
      echo "      end Reset;"
      echo "      function Next (From : Count) return Count is"
      echo "         Step : constant Count := $k;"
      echo "      begin"
      echo "         if From >= Count'Last - Step then"
      echo "            raise Overflow;"
      echo "         end if;"
      echo "         return From + Step;"
      echo "      end Next;"
      echo "   end Q${n}_$k;"
    done
    echo "end Lib_$n;"
  } > "$b"
  printf 'lib_%s.ada\nlib_%s_body.ada\n' "$n" "$n" >> "$work/sources.lst"
}

: > "$work/sources.lst"
n=0
per_unit=0
while :; do
  n=$((n + 1))
  unit_files $n
  [ $n -eq 1 ] && per_unit=$(cat "$work"/lib_1*.ada | wc -l)
  [ $((n * per_unit)) -ge "$want" ] && break
done
lines=$(cat "$work"/*.ada | wc -l)

cd "$work"
now() { date +%s.%N; }
seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", b - a }'; }
"$bin/td_syntax" -l3 -r=files.ARG @sources.lst . > /dev/null
t0=$(now)
"$bin/unitbank" @files.ARG,lib.PAL, > unitbank.log
t1=$(now)
mkdir out
"$bin/partdia" lib.PAL,out/system > partdia.log
t2=$(now)
echo "Ada:        $lines lines in $((2 * n)) files"
echo "unitbank:   $(seconds "$t0" "$t1") s  ($(wc -l < lib.PAL) library facts, $(grep -c '^entity' lib.PAL) entities)"
echo "partdia:    $(seconds "$t1" "$t2") s  ($(ls out | wc -l) diagram files)"
