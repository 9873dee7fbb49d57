#!/usr/bin/env bash
# The project's test command: installs what is missing (scripts/deps.sh),
# builds the native and the Windows configurations, runs the native suite,
# the analytics tests again under ThreadSanitizer, and the same suite
# cross-compiled under Wine; builds (without running) the benchmarks; and
# ends with one line "N passed, N failed". Exits non-zero on any failure.
#
#   scripts/test.sh            everything
#   CTEST_ARGS="-R Thread" scripts/test.sh   a subset of both suites
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

passed=0
failed=0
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

for preset in linux windows; do
  echo "== configure and build: $preset"
  cmake --preset "$preset" >"build/configure-$preset.log" 2>&1 \
    || { tail -n 40 "build/configure-$preset.log"; die "configuring $preset failed"; }
  cmake --build --preset "$preset" 2>&1 | tail -n 60 | grep -vE '^\[[0-9]+/[0-9]+\]' || true
  [[ ${PIPESTATUS[0]} -eq 0 ]] || die "building $preset failed"
done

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

run_suite() { # preset
  local preset=$1 report="$top/build/ctest-$1.xml"
  echo "== tests: $preset"
  rm -f "$report"
  # shellcheck disable=SC2086
  timeout 1500 ctest --preset "$preset" --output-junit "$report" ${CTEST_ARGS:-} 2>&1 \
    | grep -vE '^ +Start +[0-9]+:|Passed +[0-9.]+ sec$'
  read -r ok bad < <(count "$report")
  passed=$((passed + ok))
  failed=$((failed + bad))
}

run_suite linux

# The analytics SDK is used from several threads; its tests run once more
# under ThreadSanitizer. A report stops the program at once (exit 66) and
# goes to a file of its own, since tests capture standard error; a report,
# or a non-zero exit that the XML does not show as a failed test, counts as
# one failure.
run_tsan() {
  local report="$top/build/tsan-analytics.xml" log="$top/build/linux-tsan/analytics_tests.log"
  local races="$top/build/linux-tsan/race-report"
  echo "== configure and build: linux-tsan (analytics_tests)"
  cmake --preset linux-tsan >build/configure-linux-tsan.log 2>&1 \
    || { tail -n 40 build/configure-linux-tsan.log; die "configuring linux-tsan failed"; }
  cmake --build --preset linux-tsan 2>&1 | tail -n 60 | grep -vE '^\[[0-9]+/[0-9]+\]' || true
  [[ ${PIPESTATUS[0]} -eq 0 ]] || die "building linux-tsan failed"
  echo "== tests: linux-tsan analytics_tests"
  rm -f "$report" "$races".*
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 log_path=$races" \
    timeout 600 build/linux-tsan/bin/analytics_tests --gtest_output="xml:$report" >"$log" 2>&1
  local rc=$?
  grep -E '^\[  FAILED  \]|^\[==========\] [0-9]+ tests? from' "$log" | sort -u
  read -r ok bad < <(count "$report")
  [[ $bad -eq 0 ]] || grep -A12 ': Failure$' "$log" | head -n 80
  if compgen -G "$races.*" >/dev/null; then
    for file in "$races".*; do echo "-- $file"; head -n 60 "$file"; done
    [[ $bad -gt 0 ]] || bad=1
  fi
  if [[ $rc -ne 0 && $bad -eq 0 ]]; then
    tail -n 40 "$log"
    echo "analytics_tests under ThreadSanitizer exited with $rc"
    bad=1
  fi
  passed=$((passed + ok))
  failed=$((failed + bad))
}
run_tsan

# The benchmarks are only built, so that they keep compiling.
echo "== configure and build: linux-release (benchmarks)"
cmake --preset linux-release >build/configure-linux-release.log 2>&1 \
  || { tail -n 40 build/configure-linux-release.log; die "configuring linux-release failed"; }
cmake --build --preset linux-release --target benchmarks 2>&1 | tail -n 60 | grep -vE '^\[[0-9]+/[0-9]+\]' || true
[[ ${PIPESTATUS[0]} -eq 0 ]] || die "building the benchmarks failed"

scripts/wine-prefix.sh start || die "starting Wine failed"
trap 'scripts/wine-prefix.sh stop' EXIT
run_suite windows

finish
