#!/bin/bash
# Builds one kal program in one variant and runs it: every source file of the
# base unit, of the support unit kit (when a unit of the program uses it) and
# of the program's units through kelc,
# the main unit through zv, the C through gcc with the run-time library, then
# the program, whose standard output and exit status must be those expected.
#
#   run_e2e.sh KELC ZV RUNTIME_DIR KALRT_LIB BASE_DIR KIT_DIR PROGRAM_DIR WORK_DIR VARIANT [CFLAGS]
#
# CFLAGS: further gcc options, as one word (those the run-time library was
# built with, such as the sanitizers').
#
# The program directory holds the unit files (the main unit is named after the
# directory; the others are units it uses), their interface and
# implementation files, expected.out, and optionally expected.status (else 0)
# and expected.err (the whole standard error, else not compared); a program
# whose output depends on its contracts has the same three for its runs
# without checks, named expected-nochecks.*; and optionally cflags, further
# gcc options for its C, one a line (lines starting with # are comments). A
# program whose behaviour a variant does not have (the direct dispatch form
# reads through a null receiver) names that variant on a line of
# skipped-variants: the run then ends with status 77, which ctest counts as
# skipped.
#
# The C is compiled with -Wall -Werror: the run-time header must declare its
# functions so that no call that kelc writes, in any lookup mode, draws a
# warning. The temporaries and handler variables that the C leaves unused
# are not warned of.
#
# Variants: default (lookup through pym_lookup, super lookup; also checks that
# kelc -dgc 0 writes the same C), direct (-flookup-direct -fsuper-direct),
# send (-flookup-send -fsuper-direct), readable (-freadable-c), checked
# (-fcheck-extension-address: every variable's extension found through the
# run-time's checked lookup; with -fatomic-gc, plain stores), nochecks
# (-fno-checks), optimized (the C of the default, direct and send variants
# compiled with gcc -O2), dynamic
# (the definitions of zv without -static, with -y into kit or, without it,
# kal, and, after kelc -1, with -1 for each unit, each compiled but not run).
set -u

if [ $# -ne 9 ] && [ $# -ne 10 ]; then
  echo "usage: $0 KELC ZV RUNTIME_DIR KALRT_LIB BASE_DIR KIT_DIR PROGRAM_DIR WORK_DIR VARIANT [CFLAGS]" >&2
  exit 2
fi
kelc=$1 zv=$2 runtime=$3 kalrt=$4 base=$5 kit=$6 program=$7 work=$8 variant=$9
main=$(basename "$program")
# shellcheck disable=SC2206
cflags=(-std=gnu17 -fcommon -fno-strict-aliasing -Wall -Werror -Wno-unused-variable
  -Wno-unused-but-set-variable -I "$runtime" ${10:-})
if [ -f "$program/cflags" ]; then
  mapfile -t own < <(grep -v '^#' "$program/cflags")
  cflags+=("${own[@]}")
fi

fail() {
  echo "e2e $main ($variant): $*" >&2
  exit 1
}

# Runs a command in a directory; on failure shows it with its output.
step() {
  local dir=$1
  shift
  if ! (cd "$dir" && "$@") >"$work/step.out" 2>&1; then
    cat "$work/step.out" >&2
    fail "in $dir: $* failed"
  fi
}

# The source files a unit file names, in their order, each once.
unit_files() {
  grep -o 'file *"[^"]*"' "$1" | sed 's/^file *"\(.*\)"$/\1/' | awk '!seen[$0]++'
}

# The units of the program directory, those it uses first, the main unit last.
program_units() {
  local u
  for u in "$1"/*.u; do
    u=$(basename "$u" .u)
    [ "$u" = "$main" ] || echo "$u"
  done
  echo "$main"
}

[ -f "$program/$main.u" ] || fail "no unit file $main.u in $program"
if [ -f "$program/skipped-variants" ] && grep -qx "$variant" "$program/skipped-variants"; then
  echo "e2e $main ($variant): skipped"
  exit 77
fi

# The directories of the units, in the work directory: the base unit, kit
# when the program uses it, the program.
dirs=(kal)
grep -Eq '^[[:space:]]*uses[^;]*\<kit\>' "$program"/*.u && dirs+=(kit)
dirs+=("$main")

# Copies the directories into ROOT and compiles every source file of every
# unit with the kelc options given.
build_units() {
  local root=$1
  shift
  rm -rf "$root"
  mkdir -p "$root"
  cp -r "$base" "$root/kal"
  cp -r "$kit" "$root/kit"
  cp -r "$program" "$root/$main"
  local f u
  for f in $(unit_files "$root/kal/kal.u"); do
    step "$root/kal" "$kelc" "$@" -u kal "$f"
  done
  if [ "${dirs[1]}" = kit ]; then
    for f in $(unit_files "$root/kit/kit.u"); do
      step "$root/kit" "$kelc" "$@" -I "$root" -u kit "$f"
    done
  fi
  for u in $(program_units "$root/$main"); do
    for f in $(unit_files "$root/$main/$u.u"); do
      step "$root/$main" "$kelc" "$@" -I "$root" -u "$u" "$f"
    done
  done
}

# Every C file that kelc wrote under ROOT.
compiled_files() {
  local dir f
  for dir in "${dirs[@]}"; do
    for f in "$1/$dir"/*.c; do
      case $f in *-r.c) ;; *) echo "$f" ;; esac
    done
  done
}

# Resolves statically, links, runs and compares.
run_program() {
  local root=$1 suffix=$2
  step "$root/$main" "$zv" -static -I "$root" "$main"
  mapfile -t sources < <(compiled_files "$root")
  step "$root/$main" gcc "${cflags[@]}" -o program "${sources[@]}" "$main-r.c" "$kalrt" \
    -Wl,-z,execstack
  # What the run must give: the files of the suffix when it has its own.
  local expected=$program/expected$suffix status=0
  [ -f "$expected.out" ] || expected=$program/expected
  [ -f "$expected.status" ] && status=$(cat "$expected.status")
  (cd "$root/$main" && timeout 10 ./program >"$root/stdout" 2>"$root/stderr")
  local rc=$?
  if ! cmp -s "$expected.out" "$root/stdout"; then
    diff "$expected.out" "$root/stdout" >&2
    cat "$root/stderr" >&2
    fail "standard output differs from $expected.out"
  fi
  [ "$rc" = "$status" ] || { cat "$root/stderr" >&2; fail "exit status $rc, expected $status"; }
  if [ -f "$expected.err" ] && ! cmp -s "$expected.err" "$root/stderr"; then
    diff "$expected.err" "$root/stderr" >&2
    fail "standard error differs from $expected.err"
  fi
}

# The info files of the program's main unit are those in its golden
# directory, if it has one, but for their compile dates: what they list is
# ordered by the identity of objects, so a run that makes one object more or
# less before them moves the order.
check_golden() {
  local root=$1 g
  [ -d "$program/golden" ] || return 0
  for g in "$program"/golden/*; do
    cmp -s <(grep -v '^(compile-date ' "$g") \
      <(grep -v '^(compile-date ' "$root/$main/$(basename "$g")") ||
      fail "$main/$(basename "$g") differs from golden/$(basename "$g")"
  done
}

# kelc -dgc 0 writes the same C as kelc without it.
check_dgc() {
  local root=$1 dir u f c
  for dir in "${dirs[@]}"; do
    for u in "$root/$dir"/*.u; do
      u=$(basename "$u" .u)
      for f in $(unit_files "$root/$dir/$u.u"); do
        c=$(basename "${f%.*}")
        step "$root/$dir" "$kelc" -dgc 0 -I "$root" -u "$u" "$f" dgc.c dgc.i
        cmp -s "$root/$dir/$c.c" "$root/$dir/dgc.c" || fail "kelc -dgc 0 changes $dir/$c.c"
        rm -f "$root/$dir/dgc.c" "$root/$dir/dgc.i"
      done
    done
  done
}

# The C of the dynamic modes compiles.
check_dynamic() {
  local root=$1 u
  mkdir -p "$root/dynamic" "$root/app"
  step "$root/dynamic" "$zv" -I "$root/$main:$root" "$main"
  step "$root/dynamic" gcc "${cflags[@]}" -c "$main-r.c"
  step "$root/app" "$zv" -I "$root/$main:$root" -y "${dirs[-2]}" "$main"
  step "$root/app" gcc "${cflags[@]}" -c "$main-r.c"
  # One unit at a time: every unit's C and definitions with -1, each unit's
  # definitions in a directory of its name, as the using units include them.
  local single=$work/single
  build_units "$single" -1
  mapfile -t sources < <(compiled_files "$single")
  for f in "${sources[@]}"; do
    step "$(dirname "$f")" gcc "${cflags[@]}" -c "$f" -o "$f.o"
  done
  local objects=("${sources[@]/%/.o}")
  for u in "${dirs[@]:0:${#dirs[@]}-1}" $(program_units "$single/$main"); do
    mkdir -p "$single/defs/$u"
    step "$single/defs/$u" "$zv" -1 -I "$single/$main:$single" "$u"
    step "$single/defs/$u" gcc "${cflags[@]}" -I "$single/defs" -c "$u-r.c"
    objects+=("$single/defs/$u/$u-r.o")
  done
  # No unit's C or definitions define what another's do.
  step "$single" gcc -r -nostdlib "${objects[@]}" -o units.o
}

mkdir -p "$work"
root=$work/build
case $variant in
  default) build_units "$root" && run_program "$root" "" && check_golden "$root" && check_dgc "$root" ;;
  direct) build_units "$root" -flookup-direct -fsuper-direct && run_program "$root" "" ;;
  send) build_units "$root" -flookup-send -fsuper-direct && run_program "$root" "" ;;
  readable) build_units "$root" -freadable-c && run_program "$root" "" ;;
  checked) build_units "$root" -fcheck-extension-address -fatomic-gc && run_program "$root" "" ;;
  nochecks) build_units "$root" -fno-checks && run_program "$root" -nochecks ;;
  optimized)
    cflags+=(-O2)
    build_units "$root" && run_program "$root" ""
    # A program that skips the direct variant skips its -O2 run too.
    if ! grep -qsx direct "$program/skipped-variants"; then
      build_units "$work/direct" -flookup-direct -fsuper-direct && run_program "$work/direct" ""
    fi
    build_units "$work/send" -flookup-send -fsuper-direct && run_program "$work/send" ""
    ;;
  dynamic) build_units "$root" && check_dynamic "$root" ;;
  *) fail "unknown variant" ;;
esac
