#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test, stage by
# stage, and prints how long each stage took:
#   release  the release build, with RealtimeSanitizer's checks built in
#            (clang): every test, the LV2 bundle loaded through a real LV2
#            host, and the audio entry points abort on any heap call, lock,
#            wait or system call
#   asan     the tests under AddressSanitizer and UndefinedBehaviorSanitizer
#            (clang, in the fuzz build: one build serves both stages)
#   fuzz     every libFuzzer target for a bounded number of runs (clang)
#   tsan     the threaded tests under ThreadSanitizer (clang)
# usage: test.sh [stage...]   (default: all, in this order)
# VESK_BUILD_JOBS and VESK_TEST_JOBS set how many compiles and tests run at
# once (default: one per core).
# The sanitizer builds compile only what their stage runs. Anything that needs a
# display runs under Xvfb. The total time is checked against an hour: CI has
# an hour and a half on a machine that may have only two cores.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"

bash scripts/setup.sh

# The compiler cache stays in the user's real cache folder, so runs on the
# same machine share it; it must be fixed before HOME moves below.
CCACHE_DIR="${CCACHE_DIR:-$(ccache -k cache_dir 2>/dev/null || true)}"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"

# Tests never touch the real user folders.
export HOME="$(mktemp -d)"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"

timings=()
report() {
  rm -rf "$HOME"
  ((${#timings[@]})) || return 0
  local total=$SECONDS
  echo "== stage times ($(build_jobs) build jobs, $(test_jobs) test jobs, $(nproc) cores)"
  printf '   %s\n' "${timings[@]}"
  children_cpu
  printf '   %-8s %3dm%02ds %7d CPU-s\n' total $((total / 60)) $((total % 60)) "$cpu_now"
  rm -f "$cpu_file"
  if ((total > 3600)); then
    echo "== warning: the whole check took over an hour; CI stops at an hour and a half" >&2
  fi
}
trap report EXIT

build_jobs() { echo "${VESK_BUILD_JOBS:-$(nproc)}"; }
# Tests run at once: one per core, unless a shared machine asks for fewer.
test_jobs() { echo "${VESK_TEST_JOBS:-$(nproc)}"; }

stage_folder() {
  case "$1" in
    asan) echo build-fuzz ;;
    *) echo "build-$1" ;;
  esac
}

later_stage_shares() {
  local folder seen=0 s
  folder="$(stage_folder "$1")"
  for s in "${stages[@]}"; do
    if ((seen)) && [[ "$(stage_folder "$s")" == "$folder" ]]; then return 0; fi
    [[ "$s" == "$1" ]] && seen=1
  done
  return 1
}

# Sets cpu_now to the CPU seconds (user and system) used so far by every
# finished child process. The builtin must run in this shell and write to a
# file: in a pipe or a substitution it would run in a new process, which has
# no children yet.
cpu_file="$(mktemp)"
children_cpu() {
  times >"$cpu_file"
  cpu_now="$(tail -n1 "$cpu_file" | awk '{ s = 0; for (i = 1; i <= 2; i++) { split($i, p, "m"); s += p[1] * 60 + p[2] } printf "%d\n", s }')"
}

stage() {
  local name="$1"; shift
  local start=$SECONDS cpu_start
  children_cpu; cpu_start=$cpu_now
  echo "== $name"
  "$@"
  local took=$((SECONDS - start)) cpu
  children_cpu; cpu=$((cpu_now - cpu_start))
  # A clean CI clone keeps no build between runs: each stage's folder goes
  # once it has passed and no later stage builds in it, so the builds never
  # fill the disk together.
  if [[ -n "${CI:-}" ]] && ! later_stage_shares "$name"; then rm -rf "$(stage_folder "$name")"; fi
  timings+=("$(printf '%-8s %3dm%02ds %7d CPU-s' "$name" $((took / 60)) $((took % 60)) "$cpu")")
  echo "== $name took ${took}s (${cpu} CPU-s)"
}

# ctest starts the tests that took longest in a folder's last run first, so
# that no long one runs alone at the end while the other cores wait. A folder
# with no run of its own yet (every folder of a clean CI clone) starts from
# the times of the stage before it, whose tests are the same.
test_times="$HOME/test-times.txt"
# Two runs of one folder go at once (see run_ctest_all), so a file both may
# write is copied beside its place and renamed into it: a plain copy onto a
# file the other run has just created fails, and two at once can interleave.
copy_into_place() {
  local from="$1" to="$2" part="$2.part.$BASHPID"
  cp "$from" "$part" && mv -f "$part" "$to"
}
seed_test_times() {
  local times="$1/Testing/Temporary/CTestCostData.txt"
  if [[ ! -f "$times" && -f "$test_times" ]]; then
    mkdir -p "$(dirname "$times")"
    copy_into_place "$test_times" "$times"
  fi
}
run_ctest() {
  local folder="$1" jobs="$2"; shift 2
  local times="$folder/Testing/Temporary/CTestCostData.txt"
  seed_test_times "$folder"
  local status=0
  xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" \
    ctest --test-dir "$folder" -j "$jobs" --output-on-failure --timeout 600 --no-tests=error "$@" || status=$?
  if [[ -f "$times" ]]; then copy_into_place "$times" "$test_times" || true; fi
  return "$status"
}

# The tests that hold the keyboard focus (label x_focus) take turns on a
# display of their own, where no other test's window can take the focus, while
# the rest run beside them on another: run alone among all the tests, they
# left every core but one idle for minutes. Their output follows the rest's.
run_ctest_all() {
  local folder="$1"; shift
  local focus_log status=0 focus_pid
  focus_log="$(mktemp)"
  seed_test_times "$folder"
  run_ctest "$folder" 1 -L '^x_focus$' "$@" >"$focus_log" 2>&1 &
  focus_pid=$!
  run_ctest "$folder" "$(test_jobs)" -LE '^x_focus$' "$@" || status=$?
  wait "$focus_pid" || status=$?
  echo "== the tests that hold the keyboard focus, on their own display"
  cat "$focus_log"
  rm -f "$focus_log"
  return "$status"
}

symbolizer="$(command -v llvm-symbolizer-22 || command -v llvm-symbolizer || true)"
sanitizer_common="symbolize=1${symbolizer:+:external_symbolizer_path=$symbolizer}"

# RealtimeSanitizer changes nothing the code computes and checks nothing
# outside the functions marked non-blocking, so the release build carries it:
# one build runs the release tests, the LV2 host check (the host links its
# run-time too) and the real-time checks.
release() {
  CC=clang-22 CXX=clang++-22 bash scripts/build.sh build-release -DCMAKE_BUILD_TYPE=Release -DVESK_RTSAN=ON
  export RTSAN_OPTIONS="halt_on_error=1:$sanitizer_common"
  # The proof that the check is on must have run, not been compiled out.
  run_ctest build-release "$(test_jobs)" -R "^RealtimeSanitizerDeathTest\\."
  # A suite to a process, as in the ASan stage: each test process's start
  # (the program, the framework's set-up) cost more than many tests' own work.
  VESK_TEST_PROCESSES=suite run_ctest_all build-release -E "^RealtimeSanitizerDeathTest\\."
  unset RTSAN_OPTIONS
}

# The fuzz build already carries AddressSanitizer and UBSan through all the
# product code, so the unit tests run in it too, and the fuzz stage that
# follows only runs its targets.
asan() {
  CC=clang-22 CXX=clang++-22 bash scripts/build.sh build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESK_FUZZ=ON \
    -- vesk_tests vesk_fuzz_replays vesk_fuzzers
  # A suite to a process (cmake/VeskSuiteProcesses.cmake): under
  # AddressSanitizer each test process took a tenth of a second to start and
  # to check for leaks at its end, for each of some 2,400 tests.
  # Every allocation and free keeps its caller's stack for the report of a
  # fault on that memory: eight frames name the caller and its callers, and
  # the default thirty cost the editor and preset tests a sixteenth of their
  # time. A fault's own stack is reported in full either way.
  VESK_TEST_PROCESSES=suite \
  ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:malloc_context_size=8:$sanitizer_common" \
  LSAN_OPTIONS="suppressions=$here/tests/support/lsan-suppressions.txt:print_suppressions=0" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:$sanitizer_common" \
    run_ctest_all build-fuzz -E "^Lv2\\."
}

# Tests that run threads against each other: the table generator and its
# pickup, settings shared by two instances, the MIDI-learn poller, and a
# host-state restore while the audio thread plays.
# The list is tests/threaded-suites.txt; the ThreadSanitizer build compiles
# only the test files that hold these suites.
threaded_tests="^($(grep -E '^[A-Za-z0-9_]+$' tests/threaded-suites.txt | paste -sd '|'))\\."

tsan() {
  # Only the threaded tests run here, so only vesk_tests is built (holding
  # just the files with those suites). The stand-alone program and the
  # renderer that scripts/run.sh builds, with the same compiler, are built by
  # the release stage.
  CC=clang-22 CXX=clang++-22 bash scripts/build.sh build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESK_TSAN=ON -- vesk_tests
  TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:$sanitizer_common" \
    run_ctest build-tsan "$(test_jobs)" -R "$threaded_tests"
}

fuzz() {
  # A bounded pass for every push: 1500 new inputs for each text reader, 300
  # for the targets that load, save and play a whole patch per input (a
  # tenth of a second each under the sanitizers: 1500 of them were most of
  # the stage). Every seed is run first either way, and the asan stage
  # replays every corpus; longer hunts use fuzz.sh --seconds.
  # No target fuzzes for more than a minute: the inputs a fuzzer makes can
  # turn slow as it goes (a short compressed file that decodes to a minute of
  # audio for the sample import to read took it from twenty inputs a second
  # to three), and the stage's time must not follow where they wander.
  bash scripts/fuzz.sh --runs "${VESK_FUZZ_RUNS:-1500}" --heavy-runs "${VESK_FUZZ_HEAVY_RUNS:-300}" \
    --seconds "${VESK_FUZZ_SECONDS:-60}"
}

stages=("$@")
((${#stages[@]})) || stages=(release asan fuzz tsan)
for s in "${stages[@]}"; do
  case "$s" in
    release|asan|tsan|fuzz) ;;
    *) echo "test.sh: unknown stage $s" >&2; exit 2 ;;
  esac
done
for s in "${stages[@]}"; do stage "$s" "$s"; done
