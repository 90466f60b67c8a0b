#!/usr/bin/env bash
# Fuzzes pdf2swf for SECONDS (default 600) under ASan and UBSan, going on past findings, and
# reports executions per second, the inputs kept, every crash, leak, timeout or memory
# blow-up, and the kept inputs whose movies the strict validator finds fault with.
# Usage: bench/pdf2swf/fuzz_bench.sh [SECONDS] [WORKERS]   (WORKERS fuzzing processes, default 1)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export PDF2SWF_FUZZ_WORKERS=${2:-1}
exec nice bash "$here/../../tests/tools/pdf2swf/fuzz/fuzz_run.sh" "${1:-600}" --keep-going
