#!/usr/bin/env bash
# Builds Flintvale and runs the whole test suite; fails when any test fails.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/build.sh"
ctest --test-dir "$top/build" --output-on-failure --parallel 2
