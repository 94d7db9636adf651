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
[ -n "$missing" ] || exit 0
if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
    echo "setup: installing$missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq || true
    # shellcheck disable=SC2086
    apt-get install -y -qq $missing
else
    echo "setup: please install these packages:$missing" >&2
    echo "       e.g. sudo apt-get install$missing" >&2
    exit 1
fi
