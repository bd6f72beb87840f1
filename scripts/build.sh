#!/usr/bin/env bash
# Configures and builds one build folder. usage: build.sh FOLDER [cmake options...] [-- targets...]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
folder="$1"; shift
options=(); targets=()
while (($#)); do
  if [[ "$1" == "--" ]]; then shift; targets=("$@"); break; fi
  options+=("$1"); shift
done

export CCACHE_BASEDIR="$(dirname "$here")"
export CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-8G}"
# Precompiled headers are served from the cache too; the files built on them
# then hit as well.
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
jobs="${VESK_BUILD_JOBS:-$(nproc)}"

cmake -S "$here" -B "$folder" -G Ninja "${options[@]}" >/dev/null
if ((${#targets[@]})); then
  cmake --build "$folder" -j "$jobs" --target "${targets[@]}"
else
  cmake --build "$folder" -j "$jobs"
fi
