#!/usr/bin/env bash
# Builds the libFuzzer targets (clang-22 with AddressSanitizer and UBSan) and
# runs every one over its seed corpus, one process per target, as many at
# once as there are build jobs (VESK_BUILD_JOBS, else the cores).
#
# usage: fuzz.sh [--runs N [--heavy-runs M] | --seconds S] [--build FOLDER] [Name...]
#   --runs N        stop each target after N inputs (CI uses this)
#   --heavy-runs M  stop the targets that drive a whole processor after M
#                   inputs instead (default N): each of their inputs loads and
#                   saves a whole patch, some fifty times what a text reader's costs
#   --seconds S     stop each target after S seconds (default 600: a long hunt);
#                   given with --runs, at whichever comes first
#   Name...       only these targets (tests/fuzz/<Name>Fuzz.cpp); default all
#
# Prints executions, coverage, corpus size and crashes per target and exits 1
# when any target crashed. Inputs that reach new code go to
# FOLDER/fuzz-work/<Name>/; crash inputs to FOLDER/fuzz-crashes/<Name>/. Once
# the fault behind a crash is mended, copy its input into
# tests/fuzz/corpus/<Name>/ so every build replays it from then on.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"

run_limit="" heavy_run_limit="" time_limit=""
build="build-fuzz"
names=()
while (($#)); do
  case "$1" in
    --runs) run_limit="$2"; shift 2 ;;
    --heavy-runs) heavy_run_limit="$2"; shift 2 ;;
    --seconds) time_limit="$2"; shift 2 ;;
    --build) build="$2"; shift 2 ;;
    -h|--help) sed -n '2,15p' "$0"; exit 0 ;;
    *) names+=("$1"); shift ;;
  esac
done
[[ -n "$run_limit$time_limit" ]] || time_limit=600
limit=() heavy_limit=()
if [[ -n "$run_limit" ]]; then
  limit+=(-runs="$run_limit")
  heavy_limit+=(-runs="${heavy_run_limit:-$run_limit}")
fi
if [[ -n "$time_limit" ]]; then
  limit+=(-max_total_time="$time_limit")
  heavy_limit+=(-max_total_time="$time_limit")
fi
if ((${#names[@]} == 0)); then
  for f in tests/fuzz/*Fuzz.cpp; do n="$(basename "$f" .cpp)"; names+=("${n%Fuzz}"); done
fi

CC=clang-22 CXX=clang++-22 bash scripts/build.sh "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESK_FUZZ=ON -- vesk_fuzzers

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export VESK_TESTING=1
symbolizer="$(command -v llvm-symbolizer-22 || command -v llvm-symbolizer || true)"
[[ -n "$symbolizer" ]] && export ASAN_SYMBOLIZER_PATH="$symbolizer"

# The targets that drive a whole processor (state loads, renders) get the
# heavy run count.
heavy=() light=()
for name in "${names[@]}"; do
  if grep -q -E "freshProcessor|FuzzTuning" "tests/fuzz/${name}Fuzz.cpp" 2>/dev/null; then heavy+=("$name"); else light+=("$name"); fi
done
is_heavy() { local h; for h in "${heavy[@]}"; do [[ "$h" == "$1" ]] && return 0; done; return 1; }

# The longest runs start first, so the short ones fill the last cores instead
# of one long run finishing alone. A run's cost is its inputs (every seed,
# then the new ones) times what one input costs. Measured per input, a
# target that loads, saves and plays a whole patch, or decodes and analyses
# a sample, costs some two hundred times a text reader that only parses, and
# one that writes its input to a file or fills the play bank some forty
# times; the order follows as the corpora grow. With --seconds every run
# takes about the same time and the heavy ones still go first.
input_weight() {
  if is_heavy "$1" || grep -q "VeskSampleImport" "tests/fuzz/${1}Fuzz.cpp" 2>/dev/null; then echo 200
  elif grep -q -E "TempFolder|FuzzPlayBank" "tests/fuzz/${1}Fuzz.cpp" 2>/dev/null; then echo 40
  else echo 1; fi
}
run_count() {
  local -a r
  if is_heavy "$1"; then r=("${heavy_limit[@]}"); else r=("${limit[@]}"); fi
  [[ "${r[0]}" == -runs=* ]] && echo "${r[0]#-runs=}" || echo 0
}
ordered=()
while read -r _ name; do ordered+=("$name"); done < <(
  for name in "${names[@]}"; do
    seeds="$(find "tests/fuzz/corpus/$name" -type f 2>/dev/null | wc -l)"
    echo "$(( $(input_weight "$name") * (seeds + $(run_count "$name")) )) $name"
  done | sort -k1,1nr -k2,2)
names=("${ordered[@]}")

# No more runs at once than there are cores for them: on a small machine a
# crowd of them would stretch every input past its timeout.
jobs="${VESK_BUILD_JOBS:-$(nproc)}"
declare -A rc_of=()
running=0
finish_one() {
  local done_pid rc=0
  wait -n -p done_pid || rc=$?
  rc_of[$done_pid]=$rc
  running=$((running - 1))
}

pids=()
for name in "${names[@]}"; do
  while ((running >= jobs)); do finish_one; done
  lower="${name,,}"
  binary="$build/tests/${lower}_fuzz"
  [[ -x "$binary" ]] || { echo "fuzz: no target $name ($binary)" >&2; exit 2; }
  work="$build/fuzz-work/$name" crashes="$build/fuzz-crashes/$name"
  rm -rf "$crashes"; mkdir -p "$work" "$crashes"
  if is_heavy "$name"; then runs=("${heavy_limit[@]}"); else runs=("${limit[@]}"); fi
  # The first folder collects new inputs; the seed corpus is only read.
  # Leaks are caught by LeakSanitizer's check when the run ends, over every
  # input it ran: the targets keep one processor between inputs, so nearly
  # every input ends with more allocations than frees and the fuzzer's own
  # check after each input would re-run it with a scan of the whole heap,
  # which was two thirds of what an input cost.
  "$binary" "${runs[@]}" -detect_leaks=0 -timeout=20 -rss_limit_mb=4096 -max_len=16384 -print_final_stats=1 \
    -artifact_prefix="$crashes/" "$work" "tests/fuzz/corpus/$name" >"$build/fuzz-$name.log" 2>&1 &
  pids+=("$!")
  running=$((running + 1))
done
while ((running > 0)); do finish_one; done

status=0
printf '%-16s %12s %8s %8s %8s  %s\n' target executions cov corpus crashes result
for i in "${!names[@]}"; do
  name="${names[$i]}"
  rc="${rc_of[${pids[$i]}]}"
  log="$build/fuzz-$name.log"
  execs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)"
  cov="$(grep -o 'cov: [0-9]*' "$log" | tail -n1 | cut -d' ' -f2)"
  corpus="$(find "$build/fuzz-work/$name" "tests/fuzz/corpus/$name" -type f | wc -l)"
  # A slow-unit file only reports an input that took over 10 s on a busy
  # machine; an input that hangs still fails as a timeout (over 20 s).
  found="$(find "$build/fuzz-crashes/$name" -type f ! -name 'slow-unit-*' | wc -l)"
  result=ok
  if ((rc != 0 || found > 0)); then result="FAILED (see $log)"; status=1; fi
  printf '%-16s %12s %8s %8s %8s  %s\n' "$name" "${execs:-?}" "${cov:-?}" "$corpus" "$found" "$result"
done
if ((status != 0)); then
  for name in "${names[@]}"; do
    log="$build/fuzz-$name.log"
    grep -q -E "ERROR: |expectation failed|runtime error" "$log" && { echo "---- $name"; grep -m1 -A25 -E "ERROR: |expectation failed|runtime error" "$log"; }
  done
fi
exit "$status"
