#!/usr/bin/env bash
# The project's test command: installs what is missing (scripts/deps.sh),
# builds the native configuration (the benchmarks too, without running
# them), then the ThreadSanitizer and Windows ones in the background while
# the native suite and the analytics, downloader and installation tests
# under ThreadSanitizer run; runs the same suite cross-compiled under Wine;
# and ends with one line "N passed, N failed". Exits non-zero on any
# failure.
#
#   scripts/test.sh            everything
#   CTEST_ARGS="-R Thread" scripts/test.sh   a subset of both suites
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

passed=0
failed=0
# Each stage's heading carries the run's time so far (minutes:seconds), to
# show where a slow run spends its time.
stage() { printf '== [%d:%02d] %s\n' $((SECONDS / 60)) $((SECONDS % 60)) "$*"; }
finish() {
  echo "$passed passed, $failed failed"
  [[ $failed -eq 0 && $passed -gt 0 ]]
  exit $?
}
die() {
  echo "test.sh: $*" >&2
  failed=$((failed + 1))
  finish
}

bash scripts/deps.sh || die "installing the dependencies failed"

# The product is a 32-bit program and its suite runs under 32-bit Wine. A
# machine whose kernel runs no 32-bit code at all (execve of an i386 program
# fails) runs the same suite built as 64-bit programs under 64-bit Wine;
# the 32-bit build is still made.
windows_suite=windows
wine_arch=win32
if ! /lib/ld-linux.so.2 --version >/dev/null 2>&1; then
  windows_suite=windows64
  wine_arch=win64
  echo "== note: this machine cannot run 32-bit programs; the Windows suite runs as 64-bit programs"
fi

# Configures and builds one preset (extra arguments go to the build); the
# whole output goes to build/build-<preset>.log and, when anything fails,
# its end is shown and the build fails: never tests of binaries left over
# from an earlier build.
build_preset() { # preset [build arguments...]
  local preset=$1
  shift
  stage "configure and build: $preset"
  cmake --preset "$preset" >"build/configure-$preset.log" 2>&1 \
    || { tail -n 40 "build/configure-$preset.log"; echo "test.sh: configuring $preset failed"; return 1; }
  if ! cmake --build --preset "$preset" "$@" >"build/build-$preset.log" 2>&1; then
    grep -vE '^\[[0-9]+/[0-9]+\]' "build/build-$preset.log" | tail -n 60
    echo "test.sh: building $preset failed"
    return 1
  fi
}

# The native build (with the benchmarks, which are only built, so that they
# keep compiling) comes first. The ThreadSanitizer build of the programs
# with threads of their own (the analytics, the downloaders, the
# installation chain; the toolkit and the tools have none to race), then
# the Windows build, run in the background at the lowest priority while
# the native and ThreadSanitizer suites run: those tests spend much of
# their time waiting on servers and children, and keep the processor
# whenever they need it.
build_preset linux || die "the native build failed"
background_log="$top/build/background-builds.log"
tsan_built="$top/build/linux-tsan-built"  # the ThreadSanitizer build's exit status
rm -f "$tsan_built" "$tsan_built.tmp"
(
  renice -n 19 -p "$BASHPID" >/dev/null
  build_preset linux-tsan --target analytics_tests download_tests install_tests
  status=$?
  echo "$status" >"$tsan_built.tmp" && mv "$tsan_built.tmp" "$tsan_built"
  [[ $status -eq 0 ]] || exit 1
  build_preset windows || exit 1
  if [[ $windows_suite != windows ]]; then build_preset "$windows_suite" || exit 1; fi
) >"$background_log" 2>&1 &
background_builds=$!
# Counts the results of one run from its JUnit report: ctest's, or
# GoogleTest's (<testcase status="run"> too, a skipped one holding <skipped>).
count() { # report-file
  python3 - "$1" <<'PY'
import sys, xml.etree.ElementTree as ET
try:
    cases = ET.parse(sys.argv[1]).getroot().iter("testcase")
except Exception:
    print("0 1"); sys.exit()
ok = bad = 0
for case in cases:
    if case.get("status") == "run" and case.find("failure") is None and case.find("skipped") is None:
        ok += 1
    else:
        bad += 1
print(ok, bad)
PY
}

# Adds one stage's counts to the totals. A stage that ran no test at all
# (a filter that no longer matches, a binary that lists nothing) is a
# failure, and so is a non-zero exit that the report does not show as a
# failed test.
tally() { # stage ok bad exit-status
  local stage=$1 ok=$2 bad=$3 rc=$4
  if [[ $ok -eq 0 && $bad -eq 0 ]]; then
    echo "test.sh: $stage ran no test"
    bad=1
  elif [[ $rc -ne 0 && $bad -eq 0 ]]; then
    echo "test.sh: $stage exited with $rc"
    bad=1
  fi
  passed=$((passed + ok))
  failed=$((failed + bad))
}

run_suite() { # preset
  local preset=$1 report="$top/build/ctest-$1.xml"
  stage "tests: $preset"
  rm -f "$report"
  # shellcheck disable=SC2086
  timeout 1500 ctest --preset "$preset" --output-junit "$report" ${CTEST_ARGS:-} 2>&1 \
    | grep -vE '^ +Start +[0-9]+:|Passed +[0-9.]+ sec$'
  local rc=${PIPESTATUS[0]}
  read -r ok bad < <(count "$report")
  tally "$preset" "$ok" "$bad" "$rc"
}

run_suite linux

# The analytics SDK, the downloaders and the installation chain are used
# from several threads; their tests run once more under ThreadSanitizer. A report stops the
# program at once (exit 66) and goes to a file of its own, since tests
# capture standard error; a report, or a non-zero exit that the XML does not
# show as a failed test, counts as one failure.
# The three programs run side by side (most of their time is spent waiting
# on servers and children); their results are read in a fixed order.
start_tsan() { # test binary, gtest filter
  local binary=$1 filter=$2
  local report="$top/build/tsan-$binary.xml" log="$top/build/linux-tsan/$binary.log"
  local races="$top/build/linux-tsan/race-report-$binary"
  rm -f "$report" "$races".* "$log.rc"
  (
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 log_path=$races" \
      timeout 600 "build/linux-tsan/bin/$binary" --gtest_filter="$filter" --gtest_output="xml:$report" >"$log" 2>&1
    echo $? >"$log.rc"
  ) &
  tsan_runs+=($!)
}
collect_tsan() { # test binary
  local binary=$1
  local report="$top/build/tsan-$binary.xml" log="$top/build/linux-tsan/$binary.log"
  local races="$top/build/linux-tsan/race-report-$binary"
  stage "tests: linux-tsan $binary"
  local rc
  rc=$(cat "$log.rc" 2>/dev/null || echo 1)
  grep -E '^\[  FAILED  \]|^\[==========\] [0-9]+ tests? from' "$log" | sort -u
  read -r ok bad < <(count "$report")
  [[ $bad -eq 0 ]] || grep -A12 ': Failure$' "$log" | head -n 80
  if compgen -G "$races.*" >/dev/null; then
    for file in "$races".*; do echo "-- $file"; head -n 60 "$file"; done
    [[ $bad -gt 0 ]] || bad=1
  fi
  [[ $rc -eq 0 || $bad -gt 0 ]] || tail -n 40 "$log"
  tally "linux-tsan $binary" "$ok" "$bad" "$rc"
}
# Waits for the background builds; their log, and the run ends if one failed.
finish_background_builds() {
  wait "$background_builds"
  local status=$?
  cat "$background_log"
  [[ $status -eq 0 ]] || die "a background build failed"
}

stage "waiting for the ThreadSanitizer build"
while [[ ! -f $tsan_built ]] && kill -0 "$background_builds" 2>/dev/null; do sleep 2; done
[[ "$(cat "$tsan_built" 2>/dev/null)" == 0 ]] || finish_background_builds

stage "tests: linux-tsan, started side by side"
tsan_runs=()
start_tsan analytics_tests '*'
start_tsan download_tests '*Downloader*'
start_tsan install_tests '*'
wait "${tsan_runs[@]}"
collect_tsan analytics_tests
collect_tsan download_tests
collect_tsan install_tests

stage "waiting for the Windows build"
finish_background_builds

export NOTAVION_WINE_ARCH=$wine_arch
scripts/wine-prefix.sh start || die "starting Wine failed"
trap 'scripts/wine-prefix.sh stop' EXIT
run_suite "$windows_suite"

stage "done"
finish
