#!/bin/sh
# Builds and runs the example kal program examples/tally (two units, one
# using the other, on the base unit lib/kal), printing each command: kelc on
# every source file, zv -static on the main unit, gcc on the C with the
# run-time library, then the program.  Works in BUILD/demo-program.  CFLAGS
# are further gcc options, as one word (those the run-time library was built
# with, such as the sanitizers').
#   scripts/demo-program.sh [BUILD [CFLAGS]]
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build}" && pwd)
work=$build/demo-program
kelc=$build/bin/kelc
zv=$build/bin/zv
cflags=${2:-}

run() {
  echo "  \$ $*"
  "$@"
}

rm -rf "$work"
mkdir -p "$work"
cp -r "$top/lib/kal" "$work/kal"
cp -r "$top/examples/tally" "$work/tally"
echo "in $work/kal: the base unit"
cd "$work/kal"
# The base unit's source files, in the order its unit file names them.
base=$(grep -o 'file *"[^"]*"' kal.u | sed 's/^file *"\(.*\)\.t"$/\1/' | awk '!seen[$0]++')
for f in $base; do
  run "$kelc" -u kal "$f.t"
done
echo "in $work/tally: the units counting and tally"
cd "$work/tally"
run "$kelc" -I .. -u counting Counter.t
run "$kelc" -I .. -u tally Tally.t
run "$zv" -static -I .. tally
# shellcheck disable=SC2086,SC2046
run gcc -std=gnu17 -fcommon -fno-strict-aliasing $cflags -I "$top/runtime" -o tally \
  $(for f in $base; do echo "../kal/$f.c"; done) Counter.c Tally.c tally-r.c \
  "$build/libkalrt.a" -Wl,-z,execstack
run ./tally
