#!/usr/bin/env bash
# Builds Flintvale and starts it from its application folder.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/build.sh"
exec "$top/build/app/flintvale" "$@"
