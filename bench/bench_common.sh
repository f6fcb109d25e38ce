# Shared start of the bench scripts, sourced by them:
#   bench_setup NAME DEFAULT_LINES PROGRAM... -- "$@"
# sets root, build (first argument, default build), want (second argument, default
# DEFAULT_LINES), bin and work (a fresh scratch directory, removed at exit unless KEEP is set),
# and stops when one of the programs is not built.
bench_setup() {
  local name=$1 default_lines=$2
  shift 2
  local programs=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do programs+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  build=${1:-build}
  case $build in /*) ;; *) build=$root/$build ;; esac
  want=${2:-$default_lines}
  bin=$build/bin
  local p
  for p in "${programs[@]}"; do
    [ -x "$bin/$p" ] || { echo "no $p in $bin: build first" >&2; exit 2; }
  done
  work=$(mktemp -d "/tmp/$name-XXXXXX")
  if [ -n "${KEEP:-}" ]; then echo "kept: $work"; else trap 'rm -rf "$work"' EXIT; fi
}
