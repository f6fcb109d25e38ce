#!/usr/bin/env bash
# Times td_syntax (level 3) and then unitbank on a generated multi-unit Ada 83 program of at
# least LINES lines: packages with specs and bodies in files of their own, each withing and
# calling the one before it, with tasks, selects, generics and TEXT_IO calls; with GNU time at
# /usr/bin/time also unitbank's peak resident memory. A benchmark, not a test.
#
#   bench/unitbank_bench.sh [BUILD_DIR] [LINES]     (defaults: build, 100000)
set -euo pipefail

source "$(dirname "$0")/bench_common.sh"
bench_setup unitbank-bench 100000 td_syntax unitbank -- "$@"

spec() {
cat <<ADA
with Text_IO;
package Pkg_$1 is
   type Level is range 0 .. 1000;
   subtype Small is Level range 0 .. 10;
   Limit : constant := 100;
   Failure : exception;
   task type Server is
      entry Put (Item : in Level);
      entry Get (Item : out Level);
      entry Stop;
   end Server;
   Main_Server : Server;
ADA
for k in 1 2 3 4 5 6 7 8; do
cat <<ADA
   procedure Step_$k (X : in Level; Y : out Level);
   function Value_$k (X : Level) return Level;
ADA
done
cat <<ADA
end Pkg_$1;
ADA
}

body() {
prev=$(( $1 > 1 ? $1 - 1 : 1 ))
cat <<ADA
with Text_IO, Pkg_$prev;
use Text_IO;
package body Pkg_$1 is
   Total : Level := 0;
   task body Server is
      Current : Level := 0;
      Running : Boolean := True;
   begin
      while Running loop
         select
            when Current < Level'Last =>
               accept Put (Item : in Level) do
                  Current := Item;
               end Put;
         or
            accept Get (Item : out Level) do
               Item := Current;
            end Get;
         or
            accept Stop;
            Running := False;
         or
            delay 1.0;
         end select;
      end loop;
   end Server;
ADA
for k in 1 2 3 4 5 6 7 8; do
cat <<ADA
   procedure Step_$k (X : in Level; Y : out Level) is
      Local : Level := X;
   begin
      for I in 1 .. 10 loop
         if Local < Limit then
            Local := Local + Value_$k (Local);
         elsif Local = Limit then
            Put_Line ("limit");
         else
            Local := Local - 1;
         end if;
      end loop;
      Main_Server.Put (Local);
      Main_Server.Get (Local);
      Pkg_$prev.Step_$k (Pkg_$prev.Level (Local), Pkg_$prev.Level (Y));
      Y := Local;
   exception
      when Failure =>
         Put_Line ("failure");
         Y := 0;
   end Step_$k;

   function Value_$k (X : Level) return Level is
   begin
      case X is
         when 0 .. 10 => return X + 1;
         when others => return X / 2;
      end case;
   end Value_$k;

ADA
done
cat <<ADA
begin
   Total := Value_1 (1) + Value_2 (2);
end Pkg_$1;
ADA
}

n=0
lines=0
: > "$work/sources.lst"
while [ "$lines" -lt "$want" ]; do
  n=$((n + 1))
  spec $n > "$work/pkg_${n}.ada"
  body $n > "$work/pkg_${n}_body.ada"
  printf 'pkg_%s.ada\npkg_%s_body.ada\n' $n $n >> "$work/sources.lst"
  lines=$((lines + $(cat "$work/pkg_${n}.ada" "$work/pkg_${n}_body.ada" | wc -l)))
done
bytes=$(cat "$work"/*.ada | wc -c)

cd "$work"
t0=$(date +%s.%N)
"$bin/td_syntax" -l3 -r=files.ARG @sources.lst . > /dev/null
t1=$(date +%s.%N)
if [ -x /usr/bin/time ]; then  # GNU time, for the peak resident memory
  /usr/bin/time -f %M -o peak.kb "$bin/unitbank" @files.ARG,lib.PAL, > unitbank.log
else
  "$bin/unitbank" @files.ARG,lib.PAL, > unitbank.log
fi
t2=$(date +%s.%N)
par=$(cat ./*.par | wc -c)
echo "Ada:        $lines lines in $((2 * n)) files, $bytes bytes"
seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", b - a }'; }
echo "td_syntax:  $(seconds "$t0" "$t1") s  ($par bytes of parse files)"
echo "unitbank:   $(seconds "$t1" "$t2") s  ($(wc -l < lib.PAL) library facts, $(grep -c '^call_info' lib.PAL) calls)"
if [ -s peak.kb ]; then
  echo "unitbank peak memory: $(awk '{ printf "%.1f", $1 / 1024 }' peak.kb) MB"
fi
