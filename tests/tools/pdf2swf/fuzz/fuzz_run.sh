#!/usr/bin/env bash
# Builds the fuzz target with libFuzzer under ASan and UBSan (clang, into build/fuzz, only
# the target and the pdf2swf libraries it links), fuzzes for SECONDS starting from the seed
# corpus, then runs every input the run kept through the target once more and reads each
# movie with the strict validator. (The inputs that once failed, some slow under the
# sanitizers, are replayed by ctest in the ordinary build.)
#
# Usage: fuzz_run.sh SECONDS [--keep-going]
#        fuzz_run.sh --runs N
#   --keep-going  go on after a crash, leak, timeout or memory blow-up (libFuzzer's fork
#                 mode, with PDF2SWF_FUZZ_WORKERS processes, 1 unless set), so that one run
#                 collects every finding; otherwise the first ends it.
#   --runs N      N executions from a fixed random seed: the same amount of fuzzing on every
#                 machine, however fast, so that a test run does not depend on its speed.
# Prints executions per second, inputs kept, findings (saved under the run's folder, which
# is printed) and movies with problems; exits 1 when there is any finding or problem.
set -euo pipefail
usage="usage: fuzz_run.sh SECONDS [--keep-going] | fuzz_run.sh --runs N"
limit=(-max_total_time="${1:?$usage}")
keep_going=${2:-}
if [[ $1 == --runs ]]; then
    limit=(-runs="${2:?$usage}" -seed=1)
    keep_going=
fi
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../../../.." && pwd)
build=${PDF2SWF_FUZZ_BUILD:-$top/build/fuzz}

# poppler's packaged library lacks the type information UBSan's vptr check needs.
sanitizers="-fsanitize=address,undefined -fno-sanitize=vptr -fno-sanitize-recover=undefined"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++-14 "${launcher[@]}" \
    -DCMAKE_CXX_FLAGS="$sanitizers -fsanitize=fuzzer-no-link -fno-omit-frame-pointer" \
    -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" -DPDF2SWF_LIBFUZZER=ON >/dev/null
cmake --build "$build" --target pdf2swf_fuzzer >/dev/null
fuzzer=$build/tools/pdf2swf/tests/fuzz/pdf2swf_fuzzer

run=$(mktemp -d "${TMPDIR:-/tmp}/pdf2swf-fuzz-XXXXXX")
mkdir -p "$run/corpus" "$run/findings"
cp "$here/corpus/"* "$run/corpus/"
options=("${limit[@]}" -timeout=300 -rss_limit_mb=2048 -print_final_stats=1
         -artifact_prefix="$run/findings/")
[[ $keep_going == --keep-going ]] &&
    options+=(-fork="${PDF2SWF_FUZZ_WORKERS:-1}" -ignore_crashes=1 -ignore_ooms=1
              -ignore_timeouts=1)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$here/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
status=0
started=$SECONDS
"$fuzzer" "${options[@]}" "$run/corpus" >"$run/fuzz.log" 2>&1 || status=$?
seconds=$((SECONDS - started > 0 ? SECONDS - started : 1))

# libFuzzer's closing figures; in fork mode only its progress lines "#N: ...".
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$run/fuzz.log" | tail -1)
[[ -n $runs ]] || runs=$(sed -n 's/^#\([0-9]*\):*[[:space:]].*/\1/p' "$run/fuzz.log" | tail -1)
runs=${runs:-0}
findings=$(find "$run/findings" -type f ! -name 'slow-unit-*' | wc -l)
echo "ran $seconds s: $runs executions, $((runs / seconds)) exec/s;" \
    "corpus $(find "$run/corpus" -type f | wc -l) inputs"
echo "findings: $findings (fuzzer status $status)"
find "$run/findings" -type f ! -name 'slow-unit-*' -printf '  %p\n'
echo "slow inputs (over 10 s, not findings): $(find "$run/findings" -name 'slow-unit-*' | wc -l)"
if ((status != 0 && findings == 0)); then
    tail -30 "$run/fuzz.log"
fi

# Every movie of the kept inputs through the validator.
problems=0
/usr/bin/python3 "$here/replay_corpus.py" --libfuzzer "$fuzzer" "$run/corpus" || problems=1
echo "log and inputs: $run"
((status == 0 && findings == 0 && problems == 0))
