#!/usr/bin/env bash
# Fuzzes the targets in fuzz/ with libFuzzer (clang, ASan + UBSan).
#
#   scripts/fuzz.sh SECONDS [TARGET] [-- LIBFUZZER_FLAGS...]
#       Runs every target (or only TARGET) for SECONDS each, with its
#       committed corpus fuzz/corpus/TARGET/ as the corpus: the inputs that
#       reach new code are added there, to be minimised and committed.
#       Exits 1 at the first crash, timeout or broken invariant and prints
#       the saved input (fuzz/crashes/TARGET/crash-*, never committed);
#       replay it with build/fuzz/bin/TARGET_fuzzer PATH, or with
#       build/fuzz/bin/TARGET_replay PATH for the plain stack.
#   scripts/fuzz.sh minimise [TARGET]
#       Merges each corpus into a fresh folder (-set_cover_merge=1) and puts
#       that in its place: the fewest inputs with the same coverage (edges
#       only when hit counts would keep more than 200), plus the
#       hand-written seeds (seed_*), which keep their names.
#
# Examples: scripts/fuzz.sh 60
#           scripts/fuzz.sh 300 staging_records
#           scripts/fuzz.sh 60 location_reply -- -only_ascii=1
#
# The targets are the folders of fuzz/corpus. The build lives in build/fuzz
# (configured and brought up to date on every run); libFuzzer's logs go to
# build/fuzz/logs/.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$top/build/fuzz
corpora=$top/fuzz/corpus
crashes=$top/fuzz/crashes
# The committed corpus of a target stays small: it is replayed by every test
# run, natively and under Wine.
max_corpus_files=200

usage() {
  awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "${BASH_SOURCE[0]}" >&2
  exit 2
}

# Longest input per target: a program of property changes needs little;
# staging files and location replies are cut at 64 KiB by their readers,
# a reply is a few short strings; skin files and images are a few KiB, and
# a skin archive holds several of them. A package's report lines come in
# reads of 1 KiB and are cut at 8 KiB, so a few lines' worth finds the
# cut; command lines, settings files, proxy settings and the registry's
# paths are short texts.
max_len() {
  case $1 in
    json_writer) echo 4096 ;;
    staging_records) echo 65536 ;;
    location_reply) echo 8192 ;;
    skin_archive) echo 8192 ;;
    skin_builder) echo 16384 ;;
    image_loader) echo 16384 ;;
    report_lines) echo 20480 ;;
    command_line) echo 4096 ;;
    profile) echo 8192 ;;
    proxy_route) echo 4096 ;;
    registry_text) echo 4096 ;;
    *) echo 4096 ;;
  esac
}

[[ $# -ge 1 ]] || usage
mode=run
if [[ $1 == minimise ]]; then
  mode=minimise
  shift
elif [[ $1 =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
else
  usage
fi
only=
if [[ $# -ge 1 && $1 != -- ]]; then
  only=$1
  shift
fi
extra=()
if [[ $# -ge 1 && $1 == -- ]]; then
  shift
  extra=("$@")
elif [[ $# -ge 1 ]]; then
  usage
fi

targets=()
for folder in "$corpora"/*/; do
  name=$(basename "$folder")
  [[ -z $only || $name == "$only" ]] && targets+=("$name")
done
if [[ ${#targets[@]} -eq 0 ]]; then
  echo "fuzz: no target ${only:-at all} (the targets are the folders of fuzz/corpus)" >&2
  exit 2
fi

# Warnings stay warnings: the code is kept clean for gcc, and clang reports
# a few things gcc does not.
cmake -S "$top" -B "$build" -G Ninja \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DNOTAVION_SANITIZE=address,undefined \
  -DNOTAVION_WERROR=OFF \
  -DNOTAVION_FUZZ=ON >/dev/null
build_targets=()
for target in "${targets[@]}"; do build_targets+=("${target}_fuzzer" "${target}_replay"); done
nice -n 5 cmake --build "$build" -j2 --target "${build_targets[@]}"

mkdir -p "$build/logs"
cd "$build/logs"  # where libFuzzer's own files (fuzz-N.log of -fork) land
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

for target in "${targets[@]}"; do
  fuzzer=$build/bin/${target}_fuzzer
  corpus=$corpora/$target
  log=$build/logs/$target.log
  if [[ $mode == minimise ]]; then
    # The hand-written seeds (seed_*) stay under their names; the rest is
    # the smallest set of inputs libFuzzer finds with the same coverage.
    fresh=$build/merge/$target
    for counters in 1 0; do
      rm -rf "$fresh"
      mkdir -p "$fresh"
      "$fuzzer" -set_cover_merge=1 -use_counters=$counters -max_len="$(max_len "$target")" \
        "$fresh" "$corpus" >"$log" 2>&1 || {
        echo "fuzz: merging $target failed, see $log" >&2
        exit 1
      }
      # Past the cap, edges alone decide (hit counts make many more inputs
      # look new). The seeds are kept besides, so they count towards it.
      seed_count=$(find "$corpus" -maxdepth 1 -type f -name 'seed_*' | wc -l)
      (($(find "$fresh" -type f | wc -l) + seed_count <= max_corpus_files)) && break
    done
    find "$corpus" -maxdepth 1 -type f ! -name 'seed_*' -delete
    declare -A seeds=()
    for seed in "$corpus"/seed_*; do
      [[ -f $seed ]] && seeds[$(sha1sum <"$seed" | cut -d' ' -f1)]=1
    done
    for input in "$fresh"/*; do
      [[ -f $input && -z ${seeds[$(basename "$input")]:-} ]] && cp "$input" "$corpus"/
    done
    unset seeds
    echo "fuzz: $target: $(find "$corpus" -type f | wc -l) inputs, $(cat "$corpus"/* | wc -c) bytes"
    continue
  fi
  mkdir -p "$crashes/$target"
  echo "fuzz: $target for ${seconds}s (log: $log)"
  status=0
  "$fuzzer" "$corpus" \
    -max_total_time="$seconds" \
    -max_len="$(max_len "$target")" \
    -timeout=10 \
    -rss_limit_mb=2048 \
    -print_final_stats=1 \
    -artifact_prefix="$crashes/$target/" \
    ${extra[@]+"${extra[@]}"} >"$log" 2>&1 || status=$?
  grep -E '^(#[0-9]+[[:space:]]+DONE|stat::number_of_executed_units|stat::new_units_added)' "$log" || true
  if [[ $status -ne 0 ]]; then
    grep -E 'ERROR: |runtime error: |fuzz check failed|ParseReply threw' "$log" | head -5 >&2 || true
    echo "fuzz: $target failed (exit $status), full report in $log" >&2
    grep -oE '(Test unit|artifact) written to [^ ]+' "$log" | sed 's/.* written to /fuzz: input saved as /' >&2 || true
    exit 1
  fi
done
