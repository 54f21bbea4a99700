#!/usr/bin/env bash
# Runs the two fuzzers for SECONDS in all (default 60), half each: the document reader
# (document-fuzz) from the seed corpus the build wrote, and the running show (show-fuzz), which
# plays every document that loads, from those seeds, its own seeds of extreme values and what
# the reader's fuzzing found. Exits non-zero when either finds a crash, a leak, a hang, memory
# beyond its limit or undefined behaviour; the input that did it is kept in the build folder's
# fuzz-artifacts/.
#   scripts/fuzz.sh [SECONDS] [BUILD_FOLDER]     (BUILD_FOLDER defaults to build/native)
# FUZZ_TARGETS picks the fuzzers (default "document-fuzz show-fuzz", each for SECONDS / 2 when
# both run); FUZZ_WORKERS runs that many fuzzing processes of each side by side (default 1).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
build="${2:-$root/build/native}"
fuzz="$build/tests/fuzz"
targets="${FUZZ_TARGETS:-document-fuzz show-fuzz}"
workers="${FUZZ_WORKERS:-1}"

read -r -a names <<<"$targets"
for name in "${names[@]}"; do
    if [ ! -x "$fuzz/$name" ]; then
        echo "no fuzzer at $fuzz/$name: build the native preset first" >&2
        exit 2
    fi
done
share=$(( (seconds + ${#names[@]} - 1) / ${#names[@]} ))

# New inputs each fuzzer finds go to a working corpus of its own; the seeds stay as built.
mkdir -p "$fuzz/corpus" "$fuzz/show-corpus" "$fuzz/fuzz-artifacts"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# A smaller quarantine of freed memory keeps several fuzzing processes side by side within the
# machine's memory; use after free is still found within it.
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=0:quarantine_size_mb=64"
parallel=()
if [ "$workers" -gt 1 ]; then
    parallel=(-jobs="$workers" -workers="$workers")
fi
status=0
for name in "${names[@]}"; do
    # A played document steps its systems many times over (a full batch of particles for
    # dozens of steps takes ten seconds under the sanitizers, and the limit is of wall-clock
    # time on a machine that may be busy), so the show's limit of time per input is longer.
    case "$name" in
        document-fuzz)
            corpora=("$fuzz/corpus" "$fuzz/seeds")
            limits=(-timeout=10 -rss_limit_mb=2048) ;;
        show-fuzz)
            corpora=("$fuzz/show-corpus" "$fuzz/seeds" "$fuzz/show-seeds" "$fuzz/corpus")
            limits=(-timeout=300 -rss_limit_mb=2048) ;;
        *) echo "unknown fuzzer $name" >&2; exit 2 ;;
    esac
    echo "== $name for ${share} s"
    "$fuzz/$name" \
        -max_total_time="$share" \
        "${limits[@]}" \
        -max_len=65536 \
        -print_final_stats=1 \
        -artifact_prefix="$fuzz/fuzz-artifacts/" \
        "${parallel[@]}" \
        "${corpora[@]}" || status=1
done
exit $status
