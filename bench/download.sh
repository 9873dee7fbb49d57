#!/usr/bin/env bash
# shellcheck disable=SC2317  # cleanup and run_contender run from a trap and from bash -c
# Download throughput of the installer's downloaders next to the usual
# tools, on the loopback, in two cases:
#   loopback  Debian's nginx serves a 1 GiB random package under its digest
#             folder, the product address /software/465 redirecting there
#             as the real download server does;
#   limited   a 256 MiB package through /software/466, sent at most
#             LIMITED_RATE (nginx limit_rate, default 40m: 40 MiB/s) per
#             connection, as servers that limit each connection do: where
#             two connections are worth having.
# Each contender fetches the package through the redirect, REPETITIONS
# times (interleaved, so that no contender always runs on a warm or a cold
# machine), and the script prints, per case and contender, the median
# wall-clock seconds, the ratios to "curl -o" alone and to "curl -o"
# followed by "md5sum" (the installer checks the digest too), and the peak
# resident memory (GNU time's maximum RSS; for a command line of several
# programs, the largest of them).
#
#   bench/download.sh
#   NOTAVION_BUILD_DIR=build/my-release REPETITIONS=3 CASES=limited bench/download.sh
#
# Contenders:
#   curl -o           curl -sS -fL -o FILE (no digest)
#   curl -o + md5sum  the same, then md5sum FILE, compared with the digest
#   aria2c -x2 -s2    two connections, two segments; --file-allocation=none
#                     (the default "prealloc" writes or reserves the whole
#                     file first, which neither curl nor the installer does),
#                     --auto-save-interval=0 (no ".aria2" control file
#                     written during the download; it is removed at the end),
#                     --no-conf (no user configuration), --quiet
#   notavion-fetch --type 1   CCurlDownloader (one stream, digest checked)
#   notavion-fetch --type 3   CMTCurlDownloader (two ranges, joined, digest
#                             checked)
# The limited case runs curl -o, aria2c and both notavion-fetch types.
# notavion-fetch comes from NOTAVION_BUILD_DIR (default build/linux-release,
# a Release build without sanitizers); the script configures that folder
# with the linux-release preset's settings if it does not exist and builds
# the target if needed. Its status lines go to /dev/null.
#
# Everything goes into one temporary folder (under TMPDIR, default /tmp),
# removed at exit; it needs about 3.5 GiB free: the packages, plus, for the
# segmented downloader, its two part files and the joined target. Each
# download is deleted (and the disk synced, outside the timing) before the
# next. Exits non-zero when a contender fails or the package arrives wrong.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${NOTAVION_BUILD_DIR:-$top/build/linux-release}
[[ $build = /* ]] || build=$top/$build
repetitions=${REPETITIONS:-5}
cases=${CASES:-loopback limited}
limited_rate=${LIMITED_RATE:-40m}
package_bytes=$((1024 * 1024 * 1024))
limited_bytes=$((256 * 1024 * 1024))
need_bytes=$((3 * 1024 * 1024 * 1024 + 2 * 256 * 1024 * 1024))
run_limit=600  # seconds; a contender that takes longer has hung
nginx_bin=/usr/sbin/nginx

die() { echo "download.sh: $*" >&2; exit 1; }

[[ $repetitions =~ ^[1-9][0-9]*$ ]] || die "REPETITIONS must be a positive number, not '$repetitions'"
[[ $limited_rate =~ ^[1-9][0-9]*[km]?$ ]] || die "LIMITED_RATE must be an nginx rate such as 40m, not '$limited_rate'"
for case_name in $cases; do
  [[ $case_name == loopback || $case_name == limited ]] || die "CASES holds loopback and/or limited, not '$case_name'"
done
for tool in "$nginx_bin" curl aria2c md5sum /usr/bin/time cmake; do
  command -v "$tool" >/dev/null || die "$tool is missing (scripts/deps.sh installs the toolchain, nginx and aria2c)"
done
# Loopback only: no proxy from the environment may stand in between.
unset http_proxy https_proxy all_proxy HTTP_PROXY HTTPS_PROXY ALL_PROXY no_proxy NO_PROXY

tmp_base=${TMPDIR:-/tmp}
free_bytes=$(( $(df -Pk "$tmp_base" | awk 'NR == 2 { print $4 }') * 1024 ))
if (( free_bytes < need_bytes )); then
  die "not enough free disk in $tmp_base: $((free_bytes / 1048576)) MiB free, about $((need_bytes / 1048576)) MiB needed (set TMPDIR to a roomier folder)"
fi

# notavion-fetch, from a Release build without sanitizers.
if [[ ! -f $build/CMakeCache.txt ]]; then
  echo "== configuring $build (linux-release settings)"
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNOTAVION_WERROR=ON >/dev/null
fi
grep -q '^CMAKE_BUILD_TYPE:STRING=Release$' "$build/CMakeCache.txt" \
  || die "$build is not a Release build; timings from it would mean nothing"
if grep -qE '^NOTAVION_SANITIZE:STRING=.+$' "$build/CMakeCache.txt"; then
  die "$build is built with sanitizers; timings from it would mean nothing"
fi
echo "== building notavion-fetch in $build"
cmake --build "$build" --target notavion-fetch -- -j2 >/dev/null || die "building notavion-fetch failed"
fetch=$build/bin/notavion-fetch
[[ -x $fetch ]] || die "$fetch was not built"

work=$(mktemp -d "$tmp_base/notavion-download-bench.XXXXXX")
nginx_pid=
cleanup() {
  if [[ -n $nginx_pid ]]; then
    kill "$nginx_pid" 2>/dev/null || true
    wait "$nginx_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

name=setup.7z
mkdir -p "$work/out" "$work/nginx"
# Writes a random package of $2 bytes for case $1 under root/<case>/<md5>/
# and sets digest_<case>.
write_package() {
  echo "== writing a $(($2 / 1048576)) MiB random package ($1)"
  head -c "$2" /dev/urandom >"$work/package"
  local sum
  sum=$(md5sum "$work/package" | cut -d' ' -f1)
  mkdir -p "$work/root/$1/$sum"
  mv "$work/package" "$work/root/$1/$sum/$name"
  printf -v "digest_$1" '%s' "$sum"
}
digest_loopback=none
digest_limited=none
for case_name in $cases; do
  if [[ $case_name == loopback ]]; then write_package loopback "$package_bytes"; else write_package limited "$limited_bytes"; fi
done

# nginx in the foreground as one process, every path inside $work/nginx.
start_nginx() { # port token
  cat >"$work/nginx/nginx.conf" <<EOF
daemon off;
master_process off;
pid "$work/nginx/nginx.pid";
error_log "$work/nginx/error.log" notice;
events { worker_connections 256; }
http {
    log_format requests escape=json '\$request_method\t\$request_uri\t\$http_range\t\$status\t\$body_bytes_sent';
    access_log "$work/nginx/access.log" requests;
    client_body_temp_path "$work/nginx/client_body";
    proxy_temp_path "$work/nginx/proxy";
    fastcgi_temp_path "$work/nginx/fastcgi";
    uwsgi_temp_path "$work/nginx/uwsgi";
    scgi_temp_path "$work/nginx/scgi";
    default_type application/octet-stream;
    sendfile on;
    server {
        listen 127.0.0.1:$1;
        root "$work/root";
        location = /software/465 { return 302 /loopback/$digest_loopback/$name; }
        location = /software/466 { return 302 /limited/$digest_limited/$name; }
        location /limited/ { limit_rate $limited_rate; }
        location = /notavion-ready { access_log off; default_type text/plain; return 200 "$2"; }
    }
}
EOF
  : >"$work/nginx/error.log"
  # What it writes to standard error is in its error log as well.
  "$nginx_bin" -p "$work/nginx/" -c "$work/nginx/nginx.conf" -e "$work/nginx/error.log" </dev/null \
    >"$work/nginx/output.log" 2>&1 &
  nginx_pid=$!
}

token=$(head -c 16 /dev/urandom | md5sum | cut -d' ' -f1)
port=
for _ in 1 2 3 4; do
  candidate=$((20000 + RANDOM % 12768))
  start_nginx "$candidate" "$token"
  for _ in $(seq 1 250); do
    # nginx would try a taken port for a few seconds more.
    if grep -q 'Address already in use' "$work/nginx/error.log"; then
      kill "$nginx_pid" 2>/dev/null || true
    fi
    if ! kill -0 "$nginx_pid" 2>/dev/null; then
      wait "$nginx_pid" 2>/dev/null || true
      nginx_pid=
      break
    fi
    if [[ $(curl -s -m 1 "http://127.0.0.1:$candidate/notavion-ready" 2>/dev/null) == "$token" ]]; then
      port=$candidate
      break
    fi
    sleep 0.02
  done
  [[ -n $port ]] && break
  if [[ -n $nginx_pid ]]; then
    die "nginx did not answer on 127.0.0.1:$candidate within 5 s; it logged: $(cat "$work/nginx/error.log")"
  fi
  grep -q 'Address already in use' "$work/nginx/error.log" \
    || die "nginx did not start; it logged: $(cat "$work/nginx/error.log")"
done
[[ -n $port ]] || die "nginx found no free port in 4 attempts"
target=$work/out/$name
echo "== nginx on 127.0.0.1:$port; $repetitions repetitions"

# Runs contender $1 once with $target absent; the command's own checks
# decide success, then the size is checked for the tools that check nothing.
run_contender() {
  case $1 in
    "curl -o")
      curl -sS -fL -o "$target" "$url" ;;
    "curl -o + md5sum")
      curl -sS -fL -o "$target" "$url" && [[ $(md5sum "$target" | cut -d' ' -f1) == "$digest" ]] ;;
    "aria2c -x2 -s2")
      aria2c --no-conf --quiet=true -x2 -s2 --file-allocation=none --auto-save-interval=0 \
        --allow-overwrite=true --auto-file-renaming=false -d "$work/out" -o "$name" "$url" ;;
    "notavion-fetch --type 1")
      "$fetch" --type 1 "$url" "$target" >/dev/null ;;
    "notavion-fetch --type 3")
      "$fetch" --type 3 "$url" "$target" >/dev/null ;;
  esac
}
export -f run_contender
export target work name fetch

# The median of the numbers on standard input; nothing for none.
median() { tr ' ' '\n' | sort -g | awk 'NF { v[++n] = $1 } END { if (n) print (n % 2) ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2 }'; }

# One case: its address, package size and digest, then its contenders.
failed=0
measure_case() { # label url bytes digest contender...
  local label=$1 bytes=$3
  url=$2
  digest=$4
  export url digest
  shift 4
  local contenders=("$@") contender rep report status actual wall max_kib
  declare -A seconds=() rss=() failures=()
  echo "== case $label: $((bytes / 1048576)) MiB from $url"
  for ((rep = 1; rep <= repetitions; rep++)); do
    for contender in "${contenders[@]}"; do
      rm -f "$work/out/"*
      sync
      report=$work/time.txt
      status=0
      # shellcheck disable=SC2016  # $1 belongs to the inner shell
      /usr/bin/time -v -o "$report" timeout "$run_limit" bash -c 'run_contender "$1"' _ "$contender" \
        2>"$work/run.log" || status=$?
      if (( status == 0 )); then
        actual=$(stat -c %s "$target" 2>/dev/null || echo 0)
        (( actual == bytes )) || { status=99; echo "   $contender: $actual bytes arrived, not $bytes" >&2; }
      fi
      wall=$(awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i]; print s }' "$report")
      max_kib=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$report")
      printf '   run %d  %-24s %7.2f s  %6d MiB%s\n' "$rep" "$contender" "$wall" $((max_kib / 1024)) \
        "$( (( status == 0 )) || echo "  FAILED (exit $status)")"
      if (( status != 0 )); then
        tail -n 5 "$work/run.log" | sed 's/^/      /' >&2
        failures[$contender]=$(( ${failures[$contender]:-0} + 1 ))
        continue
      fi
      seconds[$contender]+="$wall "
      if (( max_kib > ${rss[$contender]:-0} )); then rss[$contender]=$max_kib; fi
    done
  done
  rm -f "$work/out/"*

  local curl_alone with_md5 med ratio ratio_md5 note
  curl_alone=$(median <<<"${seconds["curl -o"]:-}")
  with_md5=$(median <<<"${seconds["curl -o + md5sum"]:-}")
  echo
  printf '%-26s %10s %12s %22s %14s\n' "contender ($label)" "median s" "vs curl -o" "vs curl -o + md5sum" "peak RSS MiB"
  for contender in "${contenders[@]}"; do
    med=$(median <<<"${seconds[$contender]:-}")
    if [[ -z $med ]]; then
      printf '%-26s %10s %12s %22s %14s\n' "$contender" "failed" "-" "-" "-"
      failed=1
      continue
    fi
    ratio=-
    ratio_md5=-
    [[ -n $curl_alone ]] && ratio=$(awk -v a="$med" -v b="$curl_alone" 'BEGIN { printf "%.2f", a / b }')
    [[ -n $with_md5 ]] && ratio_md5=$(awk -v a="$med" -v b="$with_md5" 'BEGIN { printf "%.2f", a / b }')
    note=
    if [[ -n ${failures[$contender]:-} ]]; then
      note="  (${failures[$contender]} of $repetitions runs failed)"
      failed=1
    fi
    printf '%-26s %10.2f %12s %22s %14.1f%s\n' "$contender" "$med" "$ratio" "$ratio_md5" \
      "$(awk -v k="${rss[$contender]}" 'BEGIN { print k / 1024 }')" "$note"
  done
  echo
}

for case_name in $cases; do
  if [[ $case_name == loopback ]]; then
    measure_case loopback "http://127.0.0.1:$port/software/465" "$package_bytes" "$digest_loopback" \
      "curl -o" "curl -o + md5sum" "aria2c -x2 -s2" "notavion-fetch --type 1" "notavion-fetch --type 3"
  else
    measure_case "limited $limited_rate per connection" "http://127.0.0.1:$port/software/466" "$limited_bytes" \
      "$digest_limited" "curl -o" "aria2c -x2 -s2" "notavion-fetch --type 1" "notavion-fetch --type 3"
  fi
done
exit $failed
