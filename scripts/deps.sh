#!/usr/bin/env bash
# Installs everything the project needs on a fresh Debian 12 machine (as root)
# and builds the Windows static libraries from Debian source packages into
# build/deps/. A second run finds the version stamp and returns at once.
#
# Layout of build/deps/:
#   src/        unpacked Debian source packages
#   mingw/      i686 Windows static libraries and headers (curl, jsoncpp,
#               pugixml, googletest, plus the header-only fmt and stb)
#   mingw64/    the same for x86_64, only where it is needed: on machines
#               that cannot run 32-bit programs the Windows tests run as
#               64-bit ones (or when NOTAVION_DEPS_WIN64=1 asks for them)
#   lzma/       the C files of the LZMA SDK (7z reader, Md5.c), compiled by
#               the project itself for both platforms
#   stamp       what the last successful run built
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
deps="$top/build/deps"
# Bump when the package list or any library build below changes.
DEPS_VERSION=2

APT_PACKAGES=(
  build-essential cmake ninja-build pkg-config dpkg-dev git python3 ca-certificates
  g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix mingw-w64-i686-dev binutils-mingw-w64-i686
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev binutils-mingw-w64-x86-64
  wine wine32:i386 wine64 xvfb xauth xdotool x11-xserver-utils xcompmgr imagemagick fonts-wqy-microhei fonts-dejavu-core
  nginx aria2 time hyperfine 7zip iproute2 librsvg2-bin openssl osslsigncode locales
  libcurl4-openssl-dev libjsoncpp-dev libpugixml-dev libfmt-dev libstb-dev
  zlib1g-dev libz-mingw-w64-dev libfreetype-dev libfontconfig-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
)
SOURCE_PACKAGES=(curl libjsoncpp pugixml 7zip)

# The word sizes of the Windows libraries: 32-bit always (the product), and
# 64-bit where the kernel runs no 32-bit code (execve of an i386 program
# fails, so 32-bit Wine cannot run) or when asked for.
win_arches() {
  if [[ ${NOTAVION_DEPS_WIN64:-0} == 1 ]] || ! /lib/ld-linux.so.2 --version >/dev/null 2>&1; then
    echo "i686 x86_64"
  else
    echo "i686"
  fi
}

stamp="$deps/stamp"
# The libraries are built with the toolchain files' flags: a change there
# builds them again, as a change here does.
stamp_for() { echo "v$DEPS_VERSION $(cat "$0" "$top"/cmake/mingw-*.cmake | sha256sum | cut -c1-16) $1"; }
# A stamp means the packages are in, the loader of 32-bit programs with
# them, so the word sizes can be told before anything is installed.
if [[ -f $stamp && "$(cat "$stamp")" == "$(stamp_for "$(win_arches)")" ]]; then
  exit 0
fi

log() { printf '[deps] [%d:%02d] %s\n' $((SECONDS / 60)) $((SECONDS % 60)) "$*"; }
export DEBIAN_FRONTEND=noninteractive
jobs=$(nproc)

# --- Debian packages -------------------------------------------------------
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
fi
# deb-src next to every existing deb entry (deb822 and one-line formats).
if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
  sed -i 's/^Types: deb$/Types: deb deb-src/' /etc/apt/sources.list.d/debian.sources
fi
if [[ -f /etc/apt/sources.list ]] && grep -q '^deb ' /etc/apt/sources.list \
   && ! grep -q '^deb-src ' /etc/apt/sources.list; then
  sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >> /etc/apt/sources.list
fi
log "apt-get update"
apt-get update -qq
log "apt-get install (${#APT_PACKAGES[@]} packages)"
apt-get install -y -qq --no-install-recommends "${APT_PACKAGES[@]}" >/dev/null
# The end-to-end tests run the installer on a Chinese system and on an
# English one: Wine takes the system's language, and the character set of
# the file names it makes, from LC_ALL, which needs that locale here.
log "locales zh_CN.UTF-8 en_US.UTF-8"
for locale in zh_CN en_US; do localedef -i "$locale" -f UTF-8 "$locale.UTF-8"; done

# --- Debian source packages ------------------------------------------------
rm -rf "$deps/src" "$deps/mingw" "$deps/mingw64" "$deps/lzma" "$deps/work"
mkdir -p "$deps/src" "$deps/work"
(
  cd "$deps/src"
  for pkg in "${SOURCE_PACKAGES[@]}"; do
    log "apt-get source $pkg"
    apt-get source -qq "$pkg" >/dev/null 2>&1 || apt-get source "$pkg"
  done
)
srcdir() { find "$deps/src" -maxdepth 1 -mindepth 1 -type d -name "$1" | head -n 1; }

mingw_cmake() { # arch name source-dir [cmake options...]
  local arch=$1 name=$2 src=$3; shift 3
  local prefix="$deps/mingw" work="$deps/work/$arch-$name"
  [[ $arch == x86_64 ]] && prefix="$deps/mingw64"
  log "building $name for Windows ($arch)"
  cmake -S "$src" -B "$work" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-$arch.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$work.log" 2>&1 \
    || { tail -n 40 "$work.log"; exit 1; }
  cmake --build "$work" -j "$jobs" >>"$work.log" 2>&1 \
    && cmake --install "$work" >>"$work.log" 2>&1 \
    || { tail -n 40 "$work.log"; exit 1; }
}

arches=$(win_arches)
want_stamp=$(stamp_for "$arches")
for arch in $arches; do
  triple=$arch-w64-mingw32
  prefix="$deps/mingw"
  [[ $arch == x86_64 ]] && prefix="$deps/mingw64"
  mkdir -p "$prefix/include"
  # ENABLE_UNICODE stays off: the download client hands libcurl "file:///"
  # addresses in the ANSI code page, the form curl's narrow file layer opens.
  # Only the protocols the program speaks are built in: HTTP, HTTPS and
  # FILE (every transfer also names its schemes, http/SharedOptions.h).
  mingw_cmake $arch curl "$(srcdir 'curl-*')" \
    -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DCURL_STATICLIB=ON \
    -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_USE_LIBSSH2=OFF \
    -DUSE_LIBIDN2=OFF -DUSE_NGHTTP2=OFF -DCURL_DISABLE_LDAP=ON -DCURL_DISABLE_LDAPS=ON \
    -DCURL_DISABLE_DICT=ON -DCURL_DISABLE_FTP=ON -DCURL_DISABLE_GOPHER=ON -DCURL_DISABLE_IMAP=ON \
    -DCURL_DISABLE_MQTT=ON -DCURL_DISABLE_POP3=ON -DCURL_DISABLE_RTSP=ON -DCURL_DISABLE_SMB=ON \
    -DCURL_DISABLE_SMTP=ON -DCURL_DISABLE_TELNET=ON -DCURL_DISABLE_TFTP=ON \
    -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DENABLE_UNICODE=OFF \
    -DCURL_ZLIB=ON -DZLIB_INCLUDE_DIR=/usr/$triple/include \
    -DZLIB_LIBRARY=/usr/$triple/lib/libz.a \
    -DCURL_CA_BUNDLE=none -DCURL_CA_PATH=none

  mingw_cmake $arch jsoncpp "$(srcdir 'libjsoncpp-*')" \
    -DJSONCPP_WITH_TESTS=OFF -DJSONCPP_WITH_POST_BUILD_UNITTEST=OFF \
    -DJSONCPP_WITH_PKGCONFIG_SUPPORT=OFF -DBUILD_STATIC_LIBS=ON -DBUILD_OBJECT_LIBS=OFF

  mingw_cmake $arch pugixml "$(srcdir 'pugixml-*')" -DPUGIXML_BUILD_TESTS=OFF

  mingw_cmake $arch googletest /usr/src/googletest -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON

  # Header-only libraries: the Debian headers serve both platforms.
  cp -r /usr/include/fmt "$prefix/include/fmt"
  cp -r /usr/include/stb "$prefix/include/stb"
done

# LZMA SDK: only the C files of the 7z reader and MD5. The project compiles
# them itself (cmake/Lzma.cmake) so that both platforms use the same flags.
lzma_src="$(srcdir '7zip-*')/C"
mkdir -p "$deps/lzma"
cp "$lzma_src"/*.h "$deps/lzma/"
for f in 7zAlloc 7zArcIn 7zBuf 7zBuf2 7zCrc 7zCrcOpt 7zDec 7zFile 7zStream \
         Bcj2 Bra Bra86 BraIA64 CpuArch Delta Lzma2Dec LzmaDec Ppmd7 Ppmd7Dec Md5; do
  cp "$lzma_src/$f.c" "$deps/lzma/"
done

rm -rf "$deps/work"
{
  echo "$want_stamp"
} > "$stamp.tmp"
mv "$stamp.tmp" "$stamp"
log "done"
