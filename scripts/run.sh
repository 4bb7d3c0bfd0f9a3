#!/usr/bin/env bash
# Installs what is missing, builds, and starts the app.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "Built. Tivorel needs a desktop session to show its window, and none was found (DISPLAY and WAYLAND_DISPLAY are not set)." >&2
  echo "Run this command again from a desktop session, or try: xvfb-run -a $0" >&2
  exit 1
fi
exec "$here/build/app/tivorel" "$@"
