#!/usr/bin/env bash
# Times a cold build plus the whole test suite, as CI runs them, on a fresh clone with the
# compiler cache off and the work held to a number of cores; prints minutes per 100,000 lines
# of C++ in the source folders (tests and benchmarks not counted).
#
#   scripts/measure-build.sh [--cores N] [--first-core K] [--rev REV]
#
# --cores N       cores to use (default 2); --first-core K: the first of them (default 0), so
#                 two measurements can run side by side on different cores.
# --rev REV       the commit to measure (default HEAD).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cores=2
first=0
rev=HEAD
while [ $# -gt 0 ]; do
  case "$1" in
    --cores) cores="$2"; shift 2 ;;
    --first-core) first="$2"; shift 2 ;;
    --rev) rev="$2"; shift 2 ;;
    *) echo "usage: $0 [--cores N] [--first-core K] [--rev REV]" >&2; exit 2 ;;
  esac
done
command -v taskset >/dev/null || { echo "taskset (util-linux) is needed" >&2; exit 1; }

work="$(mktemp -d "${TMPDIR:-/tmp}/tivorel-measure.XXXXXX")"
trap 'rm -rf "$work"' EXIT
git clone -q --no-local "$here" "$work/src"
git -C "$work/src" checkout -q "$(git -C "$here" rev-parse "$rev")"
cd "$work/src"

# Installing is not part of the figure: packages are there on a CI machine after the first run.
bash scripts/install-deps.sh >/dev/null 2>&1

lines=$(find . -path ./tests -prune -o -path ./bench -prune -o -path ./resources/js -prune -o \
          \( -name '*.cpp' -o -name '*.h' \) -type f -print0 | xargs -0 cat | wc -l)

export CCACHE_DISABLE=1
export TIVOREL_JOBS="$cores"
export QT_QPA_PLATFORM=offscreen
if [ "$(id -u)" -eq 0 ]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
  export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:---no-sandbox --disable-gpu}"
fi
cpus="$first-$((first + cores - 1))"

start=$(date +%s)
taskset -c "$cpus" bash scripts/build.sh >"$work/build.log" 2>&1 || { tail -40 "$work/build.log"; exit 1; }
built=$(date +%s)
(cd build && taskset -c "$cpus" ctest -j "$cores" --timeout 300 >"$work/test.log" 2>&1) || { tail -40 "$work/test.log"; exit 1; }
done_at=$(date +%s)

build_s=$((built - start))
test_s=$((done_at - built))
total_s=$((done_at - start))
grep -E "tests passed|tests failed" "$work/test.log" || true
awk -v b="$build_s" -v t="$test_s" -v s="$total_s" -v l="$lines" -v c="$cores" -v r="$rev" 'BEGIN {
  printf "revision %s on %d cores: build %.1f min, tests %.1f min, total %.1f min\n", r, c, b / 60, t / 60, s / 60
  printf "%d lines of C++ in the source folders\n", l
  printf "%.1f minutes per 100,000 lines\n", (s / 60) / (l / 100000)
}'
