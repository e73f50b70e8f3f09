#!/usr/bin/env bash
# Builds the trainer if needed and starts it; arguments go to the program (e.g. --log FILE).
set -euo pipefail

repo="$(cd "$(dirname "$0")/.." && pwd)"
bash "$repo/tools/setup.sh"
exec "${VEXAR_BUILD_DIR:-$repo/build}/vexar" "$@"
