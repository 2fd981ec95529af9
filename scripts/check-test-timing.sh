#!/usr/bin/env bash
# Fails when a test source measures a duration: tests wait for the event they expect with a
# deadline that only guards against a hang (a loaded CI machine may be ten times slower), and
# speed claims belong in bench/. A clock read by a test may make a deadline (now() + limit) or be
# compared with one, but no reading is subtracted from another. Times that the system under test
# gives its events (X event times, swap times, its own timer) are fine to compare.
# Only sources that read a clock at all are read twice.
# Usage: check-test-timing.sh [folder...] (default: tests/)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
[ $# -gt 0 ] || set -- "$top/tests"
status=0
while IFS= read -r -d '' file; do
  # Two passes: the first collects the variables that hold a clock reading, the second looks for a
  # reading, or such a variable, on either side of a minus.
  awk -v file="$file" '
    function strip(line) { sub(/\/\/.*/, "", line); return line }
    FNR == NR {
      line = strip($0)
      if (match(line, /[A-Za-z_][A-Za-z_0-9]*[ \t]*=[^;=]*::now\(\)[ \t]*;/)) {
        statement = substr(line, RSTART, RLENGTH)
        if (statement !~ /\+/) {
          split(statement, parts, /[ \t]*=/)
          readings[parts[1]] = 1
        }
      }
      if (match(line, /(clock_gettime|gettimeofday)\([^&]*&[A-Za-z_][A-Za-z_0-9]*/)) {
        call = substr(line, RSTART, RLENGTH)
        sub(/.*&/, "", call)
        readings[call] = 1
      }
      next
    }
    {
      line = strip($0)
      # A reading less a stated duration is a moment (a file time in the past), not a measurement.
      bad = (line ~ /::now\(\)[ \t]*-[^>=-]/ && line !~ /::now\(\)[ \t]*-[ \t]*(std::)?chrono::/) ||
            line ~ /[^-]-[ \t]*[A-Za-z_:]*::now\(\)/
      for (v in readings) {
        if (line ~ ("(^|[^A-Za-z0-9_.>])" v "(\\.tv_[a-z]+)?[ \t]*-[^>=-]") ||
            line ~ ("[^-]-[ \t]*" v "([^A-Za-z0-9_]|$)"))
          bad = 1
      }
      if (bad) {
        printf "%s:%d: a measured duration: %s\n", file, FNR, $0
        found = 1
      }
    }
    END { exit found ? 1 : 0 }
  ' "$file" "$file" || status=1
done < <(find "$@" \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z |
  xargs -0 -r grep -lZ -E '::now\(|clock_gettime|gettimeofday' || true)
if [ "$status" -ne 0 ]; then
  echo "Tests wait for events with a deadline against hangs; timings belong in bench/."
fi
exit "$status"
