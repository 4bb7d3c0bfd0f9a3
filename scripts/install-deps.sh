#!/usr/bin/env bash
# Installs every Debian package and pinned npm script library the build needs.
# Safe to run again: it installs only what is missing.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(
  build-essential cmake ninja-build ccache lld pkg-config git util-linux
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools
  qt6-webengine-dev qt6-webengine-dev-tools qt6-pdf-dev
  qt6-websockets-dev qt6-svg-dev qt6-image-formats-plugins
  libqt6opengl6-dev libgl-dev libxkbcommon-dev libxcb1-dev
  qtkeychain-qt6-dev libssl-dev libquazip1-qt6-dev libicu-dev
  antiword catdoc libglib2.0-dev poppler-utils
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth fonts-dejavu-core fonts-wqy-microhei
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# Node.js may come from elsewhere on the machine; Debian's npm conflicts with such a one.
command -v npm >/dev/null 2>&1 || missing+=(nodejs npm)

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  echo "Installing: ${missing[*]}"
  $sudo_cmd apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Script libraries shipped inside the app, pinned by the lock file.
if [ ! -d "$here/resources/js/node_modules" ] || [ "$here/resources/js/package-lock.json" -nt "$here/resources/js/node_modules/.package-lock.json" ]; then
  (cd "$here/resources/js" && npm ci --no-audit --no-fund --ignore-scripts)
fi
