#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, sanitizers) into build-fuzz/ and runs them:
#   scripts/fuzz.sh [seconds per target, default 60] [target ...]   (default: every target)
# Each target runs on a fresh copy of its corpus plus its regression files, with one job per core
# (ZV_FUZZ_JOBS to change); new crashes land in fuzz/findings/<target>/, the grown corpus stays in
# the build folder. ZV_FUZZ_BUILD_DIR chooses another build folder.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${ZV_FUZZ_BUILD_DIR:-$top/build-fuzz}
seconds=${1:-60}
shift || true
jobs=${ZV_FUZZ_JOBS:-$(nproc)}

all_targets=(property_text property_binary property_compressed decompress cipher messagepump value_text
             qgi zvb qtx qsb bmp jpg png tif grids registry aircraft shader wav geometry converter_settings qff
             tiles)
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=("${all_targets[@]}")
fi

CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZV_FUZZ=ON -DZV_SANITIZE=ON -DZV_BUILD_TESTS=OFF -DZV_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "$jobs" --target zv_fuzz

# Readers must refuse huge claims by themselves: a null from malloc is their failure path, and a
# single allocation above 2 GiB is a finding.
export ASAN_OPTIONS=${ASAN_OPTIONS:-allocator_may_return_null=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

status=0
for target in "${targets[@]}"; do
  program="$build/fuzz/fuzz_$target"
  if [ ! -x "$program" ]; then
    echo "fuzz.sh: no target $target" >&2
    exit 2
  fi
  work="$build/fuzz-run/$target"
  findings="$top/fuzz/findings/$target"
  rm -rf "$work"
  mkdir -p "$work/corpus" "$findings"
  cp -r "$top/fuzz/corpus/$target/." "$work/corpus/" 2>/dev/null || true
  cp -r "$top/fuzz/regress/$target/." "$work/corpus/" 2>/dev/null || true
  dictionary=()
  if [ -f "$top/fuzz/dict/$target.dict" ]; then
    dictionary=(-dict="$top/fuzz/dict/$target.dict")
  fi
  echo "== $target: ${seconds}s, $jobs jobs"
  (cd "$work" && "$program" "$work/corpus" "${dictionary[@]}" -max_total_time="$seconds" -jobs="$jobs" -workers="$jobs" \
     -artifact_prefix="$findings/" -rss_limit_mb=2560 -malloc_limit_mb=2048 -timeout=25 -max_len=65536 \
     -print_final_stats=1 >"$work/log.txt" 2>&1) || true
  # With -jobs, every job writes its own fuzz-<n>.log in the working folder.
  if grep -h -E "^==[0-9]+==ERROR|runtime error|ALARM|out-of-memory|deadly signal" "$work"/fuzz-*.log "$work/log.txt" 2>/dev/null | head -5; then
    echo "== $target: FINDINGS (see $findings and $work)"
    status=1
  else
    echo "== $target: clean ($(ls "$work/corpus" | wc -l) corpus files)"
  fi
  rmdir "$findings" 2>/dev/null || true
done
exit $status
