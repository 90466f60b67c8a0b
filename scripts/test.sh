#!/usr/bin/env bash
# Builds Flintvale and runs the whole test suite; fails when any test fails. Run as root, the
# permission-dependent tests run a second time as an unprivileged user.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/build.sh"
ctest --test-dir "$top/build" --output-on-failure --parallel 2
# Fuzzing pdf2swf under ASan and UBSan from the seed corpus: a fixed number of executions
# from a fixed seed, so that how much is fuzzed does not depend on the machine's speed.
# Its folder of log and inputs is kept only when the run finds something.
fuzz_tmp=$(mktemp -d)
TMPDIR=$fuzz_tmp bash "$top/tests/tools/pdf2swf/fuzz/fuzz_run.sh" --runs 2000
rm -rf "$fuzz_tmp"
# Root skips the cases that depend on file permissions; they run again as an ordinary user.
bash "$top/scripts/permission-tests.sh"
