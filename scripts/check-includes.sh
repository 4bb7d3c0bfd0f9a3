#!/usr/bin/env bash
# Checks that every source file of the app and its libraries compiles on its own: no unity sources that
# lend a file their includes, no precompiled header, no optimisation (only the includes are
# being checked). The everyday build hides a missing include; this finds it.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${TIVOREL_JOBS:-$(nproc)}"
export CCACHE_BASEDIR="$here"
export CCACHE_NOHASHDIR=1
# "Check" is a build type of no flags of its own, so nothing is optimised.
cmake -S "$here" -B "$here/build-includes" -G Ninja -DCMAKE_BUILD_TYPE=Check \
  -DTIVOREL_UNITY_BUILD=OFF -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON \
  -DTIVOREL_BUILD_TESTS=OFF -DTIVOREL_BUILD_BENCH=OFF >/dev/null
cmake --build "$here/build-includes" -j "$jobs"
echo "Every source file of the app compiles on its own."
