# Ends a test prefix's wine server, with every program it still runs, through the Wine that serves that prefix: the
# one place that knows each Wine's wineserver. Source it.
#   end_wine_server WINE PREFIX
# WINE: wine8 (the host's), wine32 (the i386 chroot's, tests/wine32/env.sh) or wine10 (the trixie chroot's,
# tests/wine10/env.sh); the chroots' are reached only inside their sessions.
WINE_SERVER_TESTS=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

end_wine_server() {  # WINE PREFIX
  local server
  case "$1" in
    wine8) server=(wineserver) ;;
    wine32) server=("$WINE_SERVER_TESTS/wine32/env.sh" exec wineserver) ;;
    wine10) server=("$WINE_SERVER_TESTS/wine10/env.sh" exec wineserver) ;;
    *) echo "end_wine_server: no wine called '$1'" >&2; return 2 ;;
  esac
  WINEPREFIX=$2 "${server[@]}" -k >/dev/null 2>&1 || true
}
