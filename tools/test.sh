#!/usr/bin/env bash
# Builds everything and runs every test: the Qt tests offscreen, the end-to-end tests each in an X
# server of its own. Then builds it all a second time with AddressSanitizer and
# UndefinedBehaviorSanitizer (into build-asan beside build/) and runs every test again there, where
# any memory error, leak or undefined behaviour fails the test. Needs no display and no sound server;
# exits non-zero when any test fails.
set -euo pipefail

repo="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${VEXAR_BUILD_DIR:-$repo/build}"
sanitized_dir="$build_dir-asan"
bash "$repo/tools/setup.sh"
jobs=$(nproc)
((jobs > 4)) && jobs=4
ctest --test-dir "$build_dir" --output-on-failure -j "$jobs"

cmake -S "$repo" -B "$sanitized_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXAR_SANITIZE=ON
cmake --build "$sanitized_dir" -j "$(nproc)"
ctest --test-dir "$sanitized_dir" --output-on-failure -j "$jobs"
