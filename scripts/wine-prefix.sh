#!/usr/bin/env bash
# Manages the project's Wine prefix under build/wine (build/wine64 with
# NOTAVION_WINE_ARCH=win64, see wine-env.sh).
#   wine-prefix.sh start   create the prefix if needed, then start a
#                          persistent wineserver and Wine's services, and
#                          the shared test collector, package server and
#                          forward proxy, all detached from every pipe of the caller
#   wine-prefix.sh stop    stop them
# Without a DISPLAY, start also runs a virtual X server (Xvfb) with a
# compositing manager (xcompmgr: without one X draws a layered window's
# alpha as opaque) and keeps its display in $WINEPREFIX/notavion-display,
# which wine-env.sh hands to every Wine program of the prefix.
# Detaching matters: Wine's services inherit the pipes of the first Wine
# process, and ctest would wait for them after every test.
# A Windows test cannot start the collector, the package server or the
# forward proxy (Linux programs) itself, so one shared instance of each
# serves them all (tools/collector/collector.py --shared,
# tools/package-server/package_server.py --shared,
# tools/forward-proxy/forward_proxy.py --shared); their URLs go to
# $WINEPREFIX/notavion-<name>.url, which wine-run passes to the tests as
# NOTAVION_SHARED_COLLECTOR, NOTAVION_SHARED_PACKAGE_SERVER and
# NOTAVION_SHARED_FORWARD_PROXY. Starting twice keeps the running ones.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=scripts/wine-env.sh
source "$top/scripts/wine-env.sh"
# The shared test servers, by name: the collector, the package server and
# the forward proxy.
# Each keeps $WINEPREFIX/notavion-<name>.url, .pid and .log.
server_script() {
  case $1 in
    collector) echo "$top/tools/collector/collector.py" ;;
    package-server) echo "$top/tools/package-server/package_server.py" ;;
    forward-proxy) echo "$top/tools/forward-proxy/forward_proxy.py" ;;
  esac
}

# The pid of the shared server of that name this script started, if it
# still runs.
running_server() {
  local name=$1 pid command
  local pid_file=$WINEPREFIX/notavion-$name.pid
  [[ -f $pid_file ]] || return 1
  pid=$(<"$pid_file")
  [[ $pid =~ ^[0-9]+$ ]] || return 1
  command=$({ tr '\0' ' ' <"/proc/$pid/cmdline"; } 2>/dev/null) || return 1
  [[ $command == *"$(basename "$(server_script "$name")") --shared"* ]] && echo "$pid"
}

start_server() {
  local name=$1
  local url=$WINEPREFIX/notavion-$name.url log=$WINEPREFIX/notavion-$name.log
  if running_server "$name" >/dev/null && [[ -s $url ]]; then return 0; fi
  stop_server "$name"
  : >"$log"
  setsid python3 "$(server_script "$name")" --shared --port 0 </dev/null >"$log" 2>&1 &
  local pid=$!
  echo "$pid" >"$WINEPREFIX/notavion-$name.pid"
  local port="" tries
  for ((tries = 0; tries < 100; tries++)); do
    port=$(sed -n 's/^PORT \([0-9][0-9]*\)$/\1/p' "$log" 2>/dev/null || true)
    [[ -n $port ]] && break
    # Alive is enough here: right after the fork the process may not show
    # the server's command line yet.
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if [[ -z $port ]]; then
    echo "wine-prefix.sh: the shared $name did not start:" >&2
    cat "$log" >&2
    stop_server "$name"
    return 1
  fi
  echo "http://127.0.0.1:$port" >"$url.tmp"
  mv "$url.tmp" "$url"
}

stop_server() {
  local name=$1 pid tries
  if pid=$(running_server "$name"); then
    kill "$pid" 2>/dev/null || true
    # Gone means its ports are closed when this returns.
    for ((tries = 0; tries < 50; tries++)); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
  fi
  rm -f "$WINEPREFIX/notavion-$name.url" "$WINEPREFIX/notavion-$name.pid"
}

# The pid in $WINEPREFIX/notavion-<name>.pid if that process still runs
# the named program.
running_pid() {
  local name=$1 program=$2 pid
  local pid_file=$WINEPREFIX/notavion-$name.pid
  [[ -f $pid_file ]] || return 1
  pid=$(<"$pid_file")
  [[ $pid =~ ^[0-9]+$ ]] || return 1
  [[ "$({ tr '\0' ' ' <"/proc/$pid/cmdline"; } 2>/dev/null)" == *"$program"* ]] && echo "$pid"
}

start_display() {
  local display_file=$WINEPREFIX/notavion-display
  # A display of the caller's own is used as it is. wine-env.sh may have
  # taken ours from the file already: whether it still runs is checked
  # below.
  if [[ -n ${DISPLAY:-} && ( ! -s $display_file || $DISPLAY != "$(<"$display_file")" ) ]]; then return 0; fi
  mkdir -p "$WINEPREFIX"
  if running_pid xvfb Xvfb >/dev/null && [[ -s $display_file ]]; then
    DISPLAY=$(<"$display_file")
    export DISPLAY
    return 0
  fi
  stop_display
  local number tries
  for ((number = 90; number < 190; number++)); do
    [[ -e /tmp/.X$number-lock || -e /tmp/.X11-unix/X$number ]] || break
  done
  setsid Xvfb ":$number" -screen 0 1280x1024x24 -nolisten tcp </dev/null >"$WINEPREFIX/notavion-xvfb.log" 2>&1 &
  echo $! >"$WINEPREFIX/notavion-xvfb.pid"
  for ((tries = 0; tries < 100; tries++)); do
    DISPLAY=":$number" xdotool getdisplaygeometry >/dev/null 2>&1 && break
    sleep 0.1
  done
  if ! DISPLAY=":$number" xdotool getdisplaygeometry >/dev/null 2>&1; then
    echo "wine-prefix.sh: Xvfb did not start on :$number:" >&2
    cat "$WINEPREFIX/notavion-xvfb.log" >&2
    stop_display
    return 1
  fi
  DISPLAY=":$number" setsid xcompmgr </dev/null >/dev/null 2>&1 &
  echo $! >"$WINEPREFIX/notavion-xcompmgr.pid"
  echo ":$number" >"$display_file"
  DISPLAY=":$number"
  export DISPLAY
  # Wine processes still running hold the display they started on: a new
  # display means a new Wine server.
  "$wineserver_program" -k >/dev/null 2>&1 || true
}

stop_display() {
  local pid
  if pid=$(running_pid xcompmgr xcompmgr); then kill "$pid" 2>/dev/null || true; fi
  if pid=$(running_pid xvfb Xvfb); then kill "$pid" 2>/dev/null || true; fi
  rm -f "$WINEPREFIX/notavion-display" "$WINEPREFIX/notavion-xvfb.pid" "$WINEPREFIX/notavion-xcompmgr.pid"
}

start() {
  mkdir -p "$(dirname "$WINEPREFIX")"
  start_display
  setsid "$wineserver_program" -p </dev/null >/dev/null 2>&1 &
  # wineboot creates the prefix on first use; it returns once Wine's
  # services run.
  setsid -w "$wine_program" wineboot -i </dev/null >/dev/null 2>&1
  if [[ ! -f $WINEPREFIX/.notavion-settings-4 ]]; then
    # The skin names "微软雅黑"; WenQuanYi Micro Hei stands in for it, and
    # for the faces the other languages ask for in traditional Chinese,
    # Japanese and Korean (it covers all three scripts); DejaVu Sans stands
    # in for Segoe UI, the Latin languages' face, as fontconfig gives it to
    # the native tests. A crash ends a test instead of waiting in a dialog. The X display has
    # no window manager: Wine is told not to wait for one (it would wait
    # about 2 s for every top-level window that is hidden). The registry
    # file is UTF-16 so that the names survive any Unix locale.
    local reg="$WINEPREFIX/notavion-fonts.reg"
    printf '%s\r\n' 'Windows Registry Editor Version 5.00' '' \
      '[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes]' \
      '"微软雅黑"="WenQuanYi Micro Hei"' '"Microsoft JhengHei"="WenQuanYi Micro Hei"' \
      '"Yu Gothic UI"="WenQuanYi Micro Hei"' '"Meiryo UI"="WenQuanYi Micro Hei"' \
      '"Malgun Gothic"="WenQuanYi Micro Hei"' '"Segoe UI"="DejaVu Sans"' '' \
      '[HKEY_CURRENT_USER\Software\Wine\WineDbg]' '"ShowCrashDialog"=dword:00000000' '' \
      '[HKEY_CURRENT_USER\Software\Wine\X11 Driver]' '"Managed"="N"' '' \
      | iconv -f UTF-8 -t UTF-16 > "$reg"
    setsid -w "$wine_program" regedit /S "$reg" </dev/null >/dev/null 2>&1
    touch "$WINEPREFIX/.notavion-settings-4"
  fi
  start_server collector
  start_server package-server
  start_server forward-proxy
}

stop() {
  stop_server forward-proxy
  stop_server package-server
  stop_server collector
  "$wineserver_program" -k >/dev/null 2>&1 || true
  stop_display
}

case "${1:-}" in
  start) start ;;
  stop) stop ;;
  *) echo "usage: $0 start|stop" >&2; exit 2 ;;
esac
