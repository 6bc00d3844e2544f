#!/bin/bash
# Configures and builds both architectures with Ninja: <build>/i686 (the shipped program and its
# unit tests) and <build>/x86_64 (the program, the tests and their helper programs).
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QV_BUILD_DIR:-$repo/build}
mkdir -p "$build"
build=$(cd "$build" && pwd)

configure() {  # <arch> [cmake options...]
  local arch=$1
  shift
  if [[ ! -f $build/$arch/build.ninja ]]; then
    cmake -S "$repo" -B "$build/$arch" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/toolchain-$arch.cmake" "$@"
  else
    cmake -B "$build/$arch" "$@" >/dev/null  # options of an older tree are brought up to date
  fi
}

# The i686 tree builds its own unit tests (run from the x86-64 tree, which registers every test).
configure i686 -DQV_BUILD_TESTS=ON -DQV_REGISTER_TESTS=OFF
configure x86_64 -DQV_BUILD_TESTS=ON -DQV_REGISTER_TESTS=ON -DQV_I686_DIR="$build/i686"
# The i686 tree builds what runs as 32-bit code: the program, its unit tests, the error-box probe and
# the benchmark baselines (its test tools do not build for i686; the 64-bit ones drive both builds).
cmake --build "$build/i686" --target quorvin qv_unit_tests fatal_probe bare_window bare_readout bare_readout2
cmake --build "$build/x86_64"
