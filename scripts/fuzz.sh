#!/usr/bin/env bash
# Runs the document fuzzer for SECONDS (default 60) from the seed corpus the build wrote.
# Exits non-zero when it finds a crash, a leak, a hang or undefined behaviour; the input that
# did it is kept in the build folder's fuzz-artifacts/.
#   scripts/fuzz.sh [SECONDS] [BUILD_FOLDER]     (BUILD_FOLDER defaults to build/native)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
build="${2:-$root/build/native}"
fuzz="$build/tests/fuzz"

if [ ! -x "$fuzz/document-fuzz" ]; then
    echo "no fuzzer at $fuzz/document-fuzz: build the native preset first" >&2
    exit 2
fi

# New inputs the fuzzer finds go to a working corpus of its own; the seeds stay as built.
mkdir -p "$fuzz/corpus" "$fuzz/fuzz-artifacts"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=0"
"$fuzz/document-fuzz" \
    -max_total_time="$seconds" \
    -timeout=10 \
    -rss_limit_mb=2048 \
    -max_len=65536 \
    -print_final_stats=1 \
    -artifact_prefix="$fuzz/fuzz-artifacts/" \
    "$fuzz/corpus" "$fuzz/seeds"
