# Sourced by wine-run and wine-prefix.sh: the prefix, architecture and Wine
# programs of NOTAVION_WINE_ARCH (win32, the default, or win64).
# Debian's wine and wineserver wrappers prefer the 32-bit programs whenever
# they are installed, even where the kernel cannot run them; a 64-bit prefix
# calls the 64-bit ones directly.
case "${NOTAVION_WINE_ARCH:-win32}" in
  win64)
    export WINEARCH=win64
    export WINEPREFIX="${NOTAVION_WINEPREFIX:-$top/build/wine64}"
    export WINELOADER=/usr/lib/wine/wine64
    export WINESERVER=/usr/lib/wine/wineserver64
    wine_program=/usr/lib/wine/wine64
    wineserver_program=/usr/lib/wine/wineserver64
    ;;
  *)
    export WINEARCH=win32
    export WINEPREFIX="${NOTAVION_WINEPREFIX:-$top/build/wine}"
    wine_program=wine
    wineserver_program=wineserver
    ;;
esac
export WINEDEBUG=-all
# No Mono and no Gecko; a caller's own overrides (a test that makes Wine
# prefer a library it finds to its own) come after.
export WINEDLLOVERRIDES="mscoree,mshtml=${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"
# Real windows need an X display: wine-prefix.sh starts Xvfb (with a
# compositing manager, so that layered windows keep their alpha) when the
# caller has no display, and every Wine program of the prefix uses it.
if [[ -z ${DISPLAY:-} && -s $WINEPREFIX/notavion-display ]]; then
  DISPLAY=$(<"$WINEPREFIX/notavion-display")
  export DISPLAY
fi
