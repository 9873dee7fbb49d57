#!/usr/bin/env bash
# The demo: the installer's installation chain on this machine, without its
# window (which comes later). It serves the stand-in package from the
# stand-in package server on a loopback port, installs the demo product
# into a fresh folder, then installs again into a second folder, which first
# runs the uninstaller that the first installation left. Every status code
# is printed as it arrives; the trace lines go to trace.txt in the demo
# folder, which is kept for a look afterwards.
#
#   scripts/demo.sh [--type 1|2|3]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
type=1
if [[ ${1:-} == --type && -n ${2:-} ]]; then type=$2; fi

bash scripts/deps.sh >/dev/null
cmake --preset linux >/dev/null
cmake --build --preset linux --target notavion-install sample-package >/dev/null

work=$(mktemp -d /tmp/notavion-demo.XXXXXX)
server=
# The server stops when its input closes.
stop_server() {
  [[ -n $server ]] || return 0
  exec {SERVER[1]}>&-
  wait "$server" 2>/dev/null || true
}
trap stop_server EXIT
mkdir -p "$work/site"
cp build/linux/bin/sample-package "$work/site/NotavionSetup.exe"

coproc SERVER { exec python3 tools/package-server/package_server.py --root "$work/site" --port 0; }
server=$SERVER_PID
read -r word port <&"${SERVER[0]}"
[[ $word == PORT ]] || { echo "demo: the package server did not start" >&2; exit 1; }
url="http://127.0.0.1:$port/software/465"

echo "== installing into $work/Notavion (downloader type $type)"
build/linux/bin/notavion-install --type "$type" --language zh-CN "$url" "$work/Notavion" 2>>"$work/trace.txt"
echo "-- installed files:"; ls -l "$work/Notavion"

echo
echo "== installing into $work/Notavion 2, removing the first installation first"
build/linux/bin/notavion-install --type "$type" --uninstaller "$work/Notavion/uninst.ep" "$url" "$work/Notavion 2" \
  2>>"$work/trace.txt"
echo "-- the first folder is gone: $([[ -e $work/Notavion ]] && echo no || echo yes)"
echo "-- installed files:"; ls -l "$work/Notavion 2"
echo
echo "demo folder (installed files, trace.txt): $work"
