#!/usr/bin/env bash
# Installs everything the build, the tests and CI need. Safe to run again:
# it does nothing (and prints nothing) when all is already there.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(
  build-essential cmake ninja-build ccache pkg-config git
  juce-modules-source
  libasound2-dev libfreetype-dev libfontconfig1-dev libcurl4-openssl-dev
  libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev libxcomposite-dev
  libgl-dev libjack-jackd2-dev
  libpng-dev libjpeg-dev libflac-dev libvorbis-dev libogg-dev zlib1g-dev
  libmbedtls-dev picojson-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang-22 libclang-rt-22-dev lld-22
  lv2-dev lilv-utils liblilv-dev
  xvfb xauth x11-utils fonts-dejavu-core
)
# The machine image may already bring its own Node.js; Debian's would conflict.
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  sudo_cmd=""
  [[ $(id -u) -ne 0 ]] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Jost Medium is not packaged by Debian; the npm registry ships it as TTF.
fonts_dir="$here/third_party/fonts"
if [[ ! -s "$fonts_dir/Jost-Medium.ttf" ]]; then
  echo "setup: fetching Jost Medium"
  tmp="$(mktemp -d)"
  (cd "$tmp" && npm pack --silent @expo-google-fonts/jost >/dev/null 2>&1)
  tar -xzf "$tmp"/expo-google-fonts-jost-*.tgz -C "$tmp"
  font="$(find "$tmp/package" -name 'Jost_500Medium.ttf' | head -n1)"
  [[ -n "$font" ]] || { echo "setup: Jost Medium not found in the npm package" >&2; exit 1; }
  mkdir -p "$fonts_dir"
  cp "$font" "$fonts_dir/Jost-Medium.ttf.tmp" && mv "$fonts_dir/Jost-Medium.ttf.tmp" "$fonts_dir/Jost-Medium.ttf"
  rm -rf "$tmp"
fi
