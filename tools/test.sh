#!/usr/bin/env bash
# Builds everything and runs every test: the Qt tests offscreen, the end-to-end tests each in an X
# server of its own. Needs no display and no sound server; exits non-zero when any test fails.
set -euo pipefail

repo="$(cd "$(dirname "$0")/.." && pwd)"
bash "$repo/tools/setup.sh"
jobs=$(nproc)
((jobs > 4)) && jobs=4
ctest --test-dir "${VEXAR_BUILD_DIR:-$repo/build}" --output-on-failure -j "$jobs"
