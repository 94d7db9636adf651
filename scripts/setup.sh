#!/bin/sh
# Installs what a fresh Debian machine lacks to build and test the tool chain.
set -e
missing=""
need() { command -v "$1" >/dev/null 2>&1 || missing="$missing $2"; }
need g++ g++
need cmake cmake
need ninja ninja-build
need flex flex
need bison bison
need clang clang
# The fuzzer's run-time library (only recommended by clang).
if command -v clang >/dev/null 2>&1; then
    ls "$(clang -print-resource-dir)"/lib/linux/libclang_rt.fuzzer-*.a >/dev/null 2>&1 ||
        missing="$missing libclang-rt-dev"
fi
[ -f /usr/include/gtest/gtest.h ] || missing="$missing libgtest-dev"
[ -f /usr/include/gmock/gmock.h ] || missing="$missing libgmock-dev"
[ -f /usr/include/benchmark/benchmark.h ] || missing="$missing libbenchmark-dev"
# The benchmarks count instructions with valgrind when it is there; nothing
# else needs it, so it is installed only where installing is possible.
optional=""
command -v valgrind >/dev/null 2>&1 || optional=valgrind
can_install=false
[ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1 && can_install=true
if [ -z "$missing" ]; then
    if [ -n "$optional" ] && $can_install; then
        echo "setup: installing $optional"
        export DEBIAN_FRONTEND=noninteractive
        { apt-get update -qq && apt-get install -y -qq $optional; } >/dev/null 2>&1 || true
    fi
    exit 0
fi
if $can_install; then
    echo "setup: installing$missing $optional"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq || true
    # shellcheck disable=SC2086
    apt-get install -y -qq $missing
    [ -z "$optional" ] || apt-get install -y -qq $optional || true
else
    echo "setup: please install these packages:$missing" >&2
    echo "       e.g. sudo apt-get install$missing" >&2
    exit 1
fi
