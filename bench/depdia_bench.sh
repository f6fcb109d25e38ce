#!/usr/bin/env bash
# Times the with-dependency chain (chainrun -w: td_syntax -l1, then depdia) on at least LINES
# lines of Ada 83: generated programs of packages (specification and body, some bodies with a
# subunit) that with earlier packages of their program, and one main procedure per program, so
# that depdia draws one diagram per program and an overview. A benchmark, not a test.
#
#   bench/depdia_bench.sh [BUILD_DIR] [LINES] [PROGRAMS]     (defaults: build, 250000, 40)
set -euo pipefail

source "$(dirname "$0")/bench_common.sh"
bench_setup depdia-bench 250000 chainrun td_syntax depdia -- "$@"
programs=${3:-40}

python3 - "$work" "$want" "$programs" <<'PY'
import random, sys
work, want, programs = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
random.seed(7)
lines, files, per = 0, [], 0
# File names stay distinct in their first characters, as parse-file names are made from them.
# About 43 lines per package (specification, body, subunit); packages per program to reach want.
per = max(2, want // (42 * programs) + 1)
def put(name, text):
    global lines
    with open(f"{work}/{name}", "w") as f:
        f.write(text)
    lines += text.count("\n")
    files.append(name)
for p in range(programs):
    names = [f"Prog{p}_Unit{i}" for i in range(per)]
    for i, n in enumerate(names):
        withs = sorted({names[random.randrange(i)] for _ in range(min(i, 3))}) if i else []
        ctx = "".join(f"with {w};\n" for w in withs)
        decls = "".join(f"   Item_{k} : Integer := {k};\n" for k in range(12))
        put(f"s{p:02d}{i:03d}.ads", f"{ctx}package {n} is\n{decls}   procedure Run;\n"
            f"   procedure Work;\nend {n};\n")
        bwith = "".join(f"with {names[random.randrange(i)]};\n" for _ in range(1)) if i else ""
        stmts = "".join(f"      Item_{k} := Item_{k} + 1;\n" for k in range(12))
        put(f"b{p:02d}{i:03d}.adb", f"{bwith}package body {n} is\n   procedure Run is\n   begin\n"
            f"{stmts}   end Run;\n   procedure Work is separate;\nend {n};\n")
        put(f"w{p:02d}{i:03d}.adb", f"separate ({n})\nprocedure Work is\nbegin\n"
            f"   Run;\nend Work;\n")
    ctx = "".join(f"with {n};\n" for n in names[-3:])
    put(f"m{p:03d}.adb", f"{ctx}procedure Prog{p}_Main is\nbegin\n   null;\n"
        f"end Prog{p}_Main;\n")
with open(f"{work}/sources.lst", "w") as f:
    f.write("\n".join(files) + "\n")
print(f"{lines} lines of Ada in {len(files)} files, {programs} programs of {per} packages")
PY

cd "$work"
mkdir out
start=$(date +%s.%N)
TEMP="$work" "$bin/chainrun" -w @sources.lst out/bench </dev/null >chain.log 2>&1
end=$(date +%s.%N)
echo "chainrun -w: $(echo "$end - $start" | bc) s"
echo "diagrams: $(ls out/*.BDE | wc -l), argument files: $(ls out/*.ARG | wc -l)," \
     "report: $(wc -l < out/bench.DEP) lines"
# depdia alone, on parse files kept by td_syntax
"$bin/td_syntax" -l1 -r=kept.arg @sources.lst "$work" >/dev/null 2>&1
mkdir again
start=$(date +%s.%N)
"$bin/depdia" "@kept.arg,again/bench," >depdia.log
end=$(date +%s.%N)
echo "depdia alone: $(echo "$end - $start" | bc) s"
