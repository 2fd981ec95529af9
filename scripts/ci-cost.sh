#!/usr/bin/env bash
# Where a build's time goes: the CPU seconds of its build and test runs (as scripts/build.sh and
# scripts/test.sh recorded them in <build>/cpu-seconds.txt), the CPU seconds of the test groups
# (as each test program recorded them in <build>/test-cpu-seconds.txt) with every group or test
# above a minute and every limit below five times its CPU time, the seconds of its build jobs from
# Ninja's log by kind, and the 15 slowest translation units.
# Usage: ci-cost.sh [build folder] (default: build/)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
[ -d "$build" ] || { echo "no build folder $build"; exit 1; }

if [ -s "$build/cpu-seconds.txt" ]; then
  echo "CPU seconds per run (user + system = CPU; wall), in the order they ran:"
  awk '{ printf "  %-14s %8.1f + %7.1f = %8.1f CPU s  %7.1f s wall%s\n", $1, $2, $3, $2 + $3, $4, ($5 == 0 ? "" : "  (failed)") }
       { user += $2; sys += $3; wall += $4 }
       END { printf "  %-14s %8.1f + %7.1f = %8.1f CPU s  %7.1f s wall\n", "all", user, sys, user + sys, wall }' \
    "$build/cpu-seconds.txt"
else
  echo "No CPU record in $build/cpu-seconds.txt (scripts/build.sh and scripts/test.sh write it)."
fi

# A test's limit is a hang guard: on a machine loaded to five times its cores a test gets a fifth of
# a core, so its limit (and its group's) should be at least five times its CPU time.
tests="$build/test-cpu-seconds.txt"
if [ -s "$tests" ]; then
  echo
  echo "Test groups (CPU seconds each test program used, with its children; from $tests):"
  awk '$1 == "group" { sum += $3; n++ } END { printf "  %d groups, %.1f CPU s in all\n", n, sum }' "$tests"
  echo "  the 10 most costly:"
  awk '$1 == "group" { printf "%.1f\t%s\t%s\n", $3, $2, $4 }' "$tests" | sort -t$'\t' -k1,1 -rn |
    awk -F'\t' 'NR <= 10 { printf "    %7.1f CPU s  limit %4d s  %s\n", $1, $3, $2 }'
  awk '$3 > 60 { printf "  above 60 CPU s: %s %s, %.1f CPU s\n", $1, $2, $3; found = 1 }
       END { if (!found) print "  no group or test above 60 CPU s" }' "$tests"
  awk '$4 > 0 && $4 < 5 * $3 { printf "  limit below five times the CPU time: %s %s, %.1f CPU s, limit %d s\n", $1, $2, $3, $4; found = 1 }
       END { if (!found) print "  every limit is at least five times its CPU time" }' "$tests"
fi

log="$build/.ninja_log"
[ -s "$log" ] || { echo "No $log"; exit 0; }
# Ninja's log holds every build into the folder: the last line of each output counts.
jobs=$(mktemp)
trap 'rm -f "$jobs"' EXIT
awk -F'\t' '!/^#/ && NF >= 4 { seconds[$4] = ($2 - $1) / 1000 } END { for (o in seconds) printf "%.3f\t%s\n", seconds[o], o }' \
  "$log" > "$jobs"
echo
echo "Seconds of the build's jobs (Ninja's log; each job's own time, so about its CPU time):"
awk -F'\t' '
  {
    kind = "links and generated"
    if ($2 ~ /\.o$/) {
      if ($2 ~ /^tests\//) kind = "tests"
      else if ($2 ~ /^bench\//) kind = "benchmarks"
      else if ($2 ~ /^fuzz\//) kind = "fuzz targets"
      else if ($2 ~ /^(tools|samples)\//) kind = "tools and samples"
      else kind = "engine"
    }
    seconds[kind] += $1; count[kind]++; all += $1
  }
  END {
    for (k in seconds) printf "%.1f\t%s\t%.1f\t%d\n", seconds[k], k, 100 * seconds[k] / all, count[k]
    printf "%.1f\tall\t100.0\t%d\n", all, NR
  }' "$jobs" | sort -t$'\t' -k1,1 -rn | awk -F'\t' '{ printf "  %-20s %8.1f s %5.1f %%  %4d jobs\n", $2, $1, $3, $4 }'
echo
echo "The 15 slowest translation units:"
awk -F'\t' '$2 ~ /\.o$/' "$jobs" | sort -t$'\t' -k1,1 -rn | awk -F'\t' 'NR <= 15 { printf "  %7.1f s  %s\n", $1, $2 }'
