#!/usr/bin/env bash
# Fuzzes pdf2swf for SECONDS (default 600) under ASan and UBSan, going on past findings, and
# reports executions per second, the inputs kept, every crash, leak, timeout or memory
# blow-up, and the kept inputs whose movies the strict validator finds fault with.
# Usage: bench/pdf2swf/fuzz_bench.sh [SECONDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exec nice bash "$here/../../tests/tools/pdf2swf/fuzz/fuzz_run.sh" "${1:-600}" --keep-going
