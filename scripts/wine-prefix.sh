#!/usr/bin/env bash
# Manages the project's Wine prefix under build/wine.
#   wine-prefix.sh start   create the prefix if needed, then start a
#                          persistent wineserver and Wine's services, and
#                          the shared test collector, all detached from
#                          every pipe of the caller
#   wine-prefix.sh stop    stop them
# Detaching matters: Wine's services inherit the pipes of the first Wine
# process, and ctest would wait for them after every test.
# A Windows test cannot start the collector (a Linux program) itself, so one
# shared collector serves them all (tools/collector/collector.py --shared);
# its URL goes to $WINEPREFIX/notavion-collector.url, which wine-run passes
# to the tests as NOTAVION_SHARED_COLLECTOR. Starting twice keeps the
# running one.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEPREFIX="${NOTAVION_WINEPREFIX:-$top/build/wine}"
export WINEARCH=win32
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
collector_url=$WINEPREFIX/notavion-collector.url
collector_pid=$WINEPREFIX/notavion-collector.pid
collector_log=$WINEPREFIX/notavion-collector.log

# The pid of the shared collector this script started, if it still runs.
running_collector() {
  [[ -f $collector_pid ]] || return 1
  local pid command
  pid=$(<"$collector_pid")
  [[ $pid =~ ^[0-9]+$ ]] || return 1
  command=$(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null) || return 1
  [[ $command == *"collector.py --shared"* ]] && echo "$pid"
}

start_collector() {
  if running_collector >/dev/null && [[ -s $collector_url ]]; then return 0; fi
  stop_collector
  : >"$collector_log"
  setsid python3 "$top/tools/collector/collector.py" --shared --port 0 </dev/null >"$collector_log" 2>&1 &
  echo $! >"$collector_pid"
  local port="" tries
  for ((tries = 0; tries < 100; tries++)); do
    port=$(sed -n 's/^PORT \([0-9][0-9]*\)$/\1/p' "$collector_log" 2>/dev/null || true)
    [[ -n $port ]] && break
    running_collector >/dev/null || break
    sleep 0.1
  done
  if [[ -z $port ]]; then
    echo "wine-prefix.sh: the shared collector did not start:" >&2
    cat "$collector_log" >&2
    stop_collector
    return 1
  fi
  echo "http://127.0.0.1:$port" >"$collector_url.tmp"
  mv "$collector_url.tmp" "$collector_url"
}

stop_collector() {
  local pid tries
  if pid=$(running_collector); then
    kill "$pid" 2>/dev/null || true
    # Gone means its ports are closed when this returns.
    for ((tries = 0; tries < 50; tries++)); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
  fi
  rm -f "$collector_url" "$collector_pid"
}

start() {
  mkdir -p "$(dirname "$WINEPREFIX")"
  setsid wineserver -p </dev/null >/dev/null 2>&1 &
  # wineboot creates the prefix on first use; it returns once Wine's
  # services run.
  setsid -w wine wineboot -i </dev/null >/dev/null 2>&1
  if [[ ! -f $WINEPREFIX/.notavion-fonts ]]; then
    # The skin names "微软雅黑"; WenQuanYi Micro Hei stands in for it. The
    # registry file is UTF-16 so that the name survives any Unix locale.
    local reg="$WINEPREFIX/notavion-fonts.reg"
    printf '%s\r\n' 'Windows Registry Editor Version 5.00' '' \
      '[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes]' \
      '"微软雅黑"="WenQuanYi Micro Hei"' '' | iconv -f UTF-8 -t UTF-16 > "$reg"
    setsid -w wine regedit /S "$reg" </dev/null >/dev/null 2>&1
    touch "$WINEPREFIX/.notavion-fonts"
  fi
  start_collector
}

stop() {
  stop_collector
  wineserver -k >/dev/null 2>&1 || true
}

case "${1:-}" in
  start) start ;;
  stop) stop ;;
  *) echo "usage: $0 start|stop" >&2; exit 2 ;;
esac
