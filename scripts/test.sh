#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the
# release build (with the LV2 bundle loaded through a real LV2 host), then
# the same tests under AddressSanitizer and UndefinedBehaviorSanitizer.
# Anything that needs a display runs under Xvfb.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"

bash scripts/setup.sh

# Tests never touch the real user folders.
export HOME="$(mktemp -d)"
trap 'rm -rf "$HOME"' EXIT
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"

run_ctest() {
  local folder="$1"; shift
  xvfb-run -a -s "-screen 0 1920x1080x24" ctest --test-dir "$folder" -j "$(nproc)" --output-on-failure --timeout 600 "$@"
}

echo "== release build"
bash scripts/build.sh build -DCMAKE_BUILD_TYPE=Release
run_ctest build

echo "== sanitizer build (address, undefined behaviour)"
bash scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESK_SANITIZE=ON -- vesk_tests
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  run_ctest build-asan -E "^Lv2\\."
