#!/usr/bin/env bash
# The demo: NotavionInstaller.exe installing the demo product under Wine.
#
#   scripts/demo.sh
#
# It installs what is missing (scripts/deps.sh, as root on Debian 12),
# builds the installer and the stand-in programs, starts the package server
# with the sample package and the collector on loopback ports, and runs the
# installer on a fresh machine of the project's Wine prefix:
#   - with a DISPLAY, on that display: you click (立即安装, or 自定义安装),
#     and close the window when it is done;
#   - without one, in Xvfb, clicked like the end-to-end test: 立即安装, the
#     installing page, the finished page, closed.
# Every page shown is photographed into build/demo/. At the end it prints
# the pages shown, the installed folder's files, the registry values and
# the analytics events the collector received. The installation stays in
# the prefix (build/wine) until the next demo or test run.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

step() { echo "== demo: $*"; }

mkdir -p build
step "dependencies (scripts/deps.sh)"
bash scripts/deps.sh >build/demo-deps.log 2>&1 || { tail -n 30 build/demo-deps.log; exit 1; }

# The installer is a 32-bit program; where the kernel runs no 32-bit
# programs the same program is built for 64-bit Wine.
preset=windows
if ! /lib/ld-linux.so.2 --version >/dev/null 2>&1; then
  preset=windows64
  export NOTAVION_WINE_ARCH=win64
fi

build() { # preset targets...
  local name=$1
  shift
  cmake --preset "$name" >"build/demo-configure-$name.log" 2>&1 \
    || { tail -n 30 "build/demo-configure-$name.log"; exit 1; }
  cmake --build --preset "$name" --target "$@" >"build/demo-build-$name.log" 2>&1 \
    || { grep -vE '^\[[0-9]+/[0-9]+\]' "build/demo-build-$name.log" | tail -n 40; exit 1; }
}
step "building the installer and the stand-ins ($preset), and skinview (linux)"
build "$preset" NotavionInstaller sample-package sample-uninstaller demo-product
build linux skinview notavion_product_skin

interactive=()
if [[ -n ${DISPLAY:-} ]]; then
  interactive=(--interactive)
  step "the installer opens on your display ($DISPLAY)"
else
  step "no display: the installer runs in Xvfb and is clicked for you"
fi
scripts/wine-prefix.sh start >/dev/null
trap 'scripts/wine-prefix.sh stop >/dev/null 2>&1' EXIT
NOTAVION_E2E_BIN="$top/build/$preset/bin" python3 scripts/demo-drive.py "${interactive[@]}"
