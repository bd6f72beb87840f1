#!/usr/bin/env bash
# Runs the instrument: installs and builds on first use, then starts the
# stand-alone application. Without a display it renders the default patch
# playing a short phrase to a WAV file instead.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"

bash scripts/setup.sh
# The compiler every check builds with (scripts/setup.sh installs it).
CC=clang-22 CXX=clang++-22 bash scripts/build.sh build -DCMAKE_BUILD_TYPE=Release -- Vesk_Standalone vesk_render >/dev/null

if [[ -n "${DISPLAY:-}" ]] && command -v xdpyinfo >/dev/null 2>&1 && xdpyinfo >/dev/null 2>&1; then
  exec "build/Vesk_artefacts/Release/Standalone/Vesk" "$@"
elif [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]] && ! command -v xdpyinfo >/dev/null 2>&1; then
  exec "build/Vesk_artefacts/Release/Standalone/Vesk" "$@"
fi

echo "No display found: rendering the default patch to a WAV file instead."
mkdir -p renders
build/vesk_render renders/vesk-default-phrase.wav
