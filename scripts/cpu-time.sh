#!/usr/bin/env bash
# Runs a command and appends its CPU seconds (its own and its children's, user and system) and its
# wall seconds to a record file, for scripts/ci-cost.sh. Usage: cpu-time.sh <record> <phase> <command...>
set -uo pipefail
record=$1
phase=$2
shift 2
start=$(date +%s.%N)
"$@"
status=$?
end=$(date +%s.%N)
# Fields 16 and 17 of /proc/<pid>/stat: the CPU ticks of the children this shell has waited for.
read -r -a fields < <(sed 's/^.*) //' "/proc/$$/stat")
ticks=$(getconf CLK_TCK)
mkdir -p "$(dirname "$record")"
awk -v phase="$phase" -v user="${fields[13]}" -v sys="${fields[14]}" -v ticks="$ticks" -v start="$start" \
  -v end="$end" -v status="$status" \
  'BEGIN { printf "%s %.1f %.1f %.1f %d\n", phase, user / ticks, sys / ticks, end - start, status }' >> "$record"
exit "$status"
