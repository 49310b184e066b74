# The steps that the test systems in Debian chroots share (tests/wine32/env.sh, tests/wine10/env.sh): building one
# into a cache outside the clone, mounting what it needs, running a command in it, and a session that always
# unmounts again. Sourced by those scripts after they set:
#   SYSTEM        what to call the system in messages ("32-bit environment")
#   DIR           the cache folder; the chroot is DIR/root
#   ARCH SUITE    what debootstrap makes (i386 bookworm)
#   CHROOT_PACKAGES  what apt installs in it
#   RECIPE        a line that changes whenever the above change: a system built from another recipe is made again
#   CHROOT_ENV    NAME=VALUE settings for programs run in it, besides Wine's own
# and define four functions (each may do nothing): before_build (after the host's tools are checked),
# after_install (in the chroot, its packages installed), before_mount (each session, before mount_all) and
# after_unmount (each session, at its end).
# Needs root (mount, chroot). Sessions of several clones on one machine take turns.
set -Eeuo pipefail

CHROOT="$DIR/root"
COMPLETE="$DIR/complete"      # written last: the recipe the system was built from
CLONE=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

step() { STEP=$1; echo "[$SYSTEM] $1"; }
die() { echo "$SYSTEM: $*" >&2; exit 1; }
on_build_error() { echo "$SYSTEM: building it failed at the step: $STEP (see the output above)" >&2; }

# The Debian mirror the host's apt already uses.
mirror() {
  local m
  m=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n 1)
  [ -n "$m" ] || m=$(awk '$1 == "deb" { print $2; exit }' /etc/apt/sources.list 2>/dev/null)
  echo "${m:-http://deb.debian.org/debian}"
}

bind() {  # source, target inside the chroot
  mkdir -p "$CHROOT$2"
  mountpoint -q "$CHROOT$2" || mount --bind "$1" "$CHROOT$2"
}

mount_all() {
  mountpoint -q "$CHROOT/proc" || mount -t proc proc "$CHROOT/proc"
  mountpoint -q "$CHROOT/sys" || mount -t sysfs sysfs "$CHROOT/sys"
  bind /dev /dev
  bind /dev/pts /dev/pts
  mkdir -p /tmp/.X11-unix && chmod 1777 /tmp/.X11-unix
  bind /tmp/.X11-unix /tmp/.X11-unix     # the host's X displays, Xvfb among them
  bind "$CLONE" "$CLONE"                 # the build tree at the same path inside and out
}

# Everything mounted under the chroot, deepest first.
mounts_below() { findmnt -r -n -o TARGET | grep -F "$CHROOT/" | sort -r || true; }

unmount_all() {
  local target tries
  for target in $(mounts_below); do
    for tries in 1 2 3 4 5 6 7 8 9 10; do
      umount "$target" 2>/dev/null && break
      sleep 0.5
    done
    mountpoint -q "$target" && { echo "$SYSTEM: $target is busy; detaching it" >&2; umount -l "$target"; }
  done
  [ -z "$(mounts_below)" ] || die "still mounted under $CHROOT: $(mounts_below | tr '\n' ' ')"
}

# Removes an incomplete chroot, never while anything (the host's /dev, the clone) is mounted in it.
remove_chroot() {
  [ -d "$CHROOT" ] || return 0
  unmount_all
  [ -z "$(mounts_below)" ] || die "refusing to remove $CHROOT: something is still mounted in it"
  rm -rf --one-file-system "$CHROOT"
}

build() {
  trap on_build_error ERR
  rm -f "$COMPLETE"
  mkdir -p "$DIR"
  step "checking the host's tools"
  local tool
  for tool in debootstrap apt-get dpkg-deb file findmnt; do
    command -v "$tool" >/dev/null || die "building it failed at the step: checking the host's tools ($tool is missing)"
  done
  before_build
  # On a fresh machine there is nothing to remove, and nothing is said.
  [ ! -d "$CHROOT" ] || step "removing the incomplete chroot"
  remove_chroot
  step "debootstrap of Debian $SUITE ($ARCH) into $CHROOT"
  debootstrap --arch="$ARCH" --variant=minbase "$SUITE" "$CHROOT" "$(mirror)"
  step "apt sources of the chroot"
  local m; m=$(mirror)
  printf 'deb %s %s main\ndeb %s %s-updates main\ndeb %s-security %s-security main\n' \
    "$m" "$SUITE" "$m" "$SUITE" "$m" "$SUITE" >"$CHROOT/etc/apt/sources.list"
  mount_all
  step "installing Wine and the Japanese font in the chroot"
  chroot "$CHROOT" apt-get update -q
  chroot "$CHROOT" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    "${CHROOT_PACKAGES[@]}"
  chroot "$CHROOT" apt-get clean
  after_install
  step "checking that Wine starts"
  chroot "$CHROOT" /usr/bin/wine --version
  echo "$RECIPE" >"$COMPLETE"
  trap - ERR
  echo "[$SYSTEM] ready in $DIR ($(du -sh --one-file-system --exclude="$CHROOT$CLONE" "$DIR" | cut -f1))"
}

built() { [ "$(cat "$COMPLETE" 2>/dev/null)" = "$RECIPE" ]; }

# Builds the system when it is missing, incomplete or of another recipe.
ensure_built() {
  [ "$(id -u)" -eq 0 ] || die "needs root (it mounts and uses chroot)"
  built && return 0
  echo "[$SYSTEM] building it in $DIR (first time only)"
  local started=$SECONDS
  build
  unmount_all
  echo "[$SYSTEM] built in $(((SECONDS - started) / 60)) min $(((SECONDS - started) % 60)) s"
}

teardown() {
  # Wine's servers in the chroot hold files in the mounts: end them first.
  end_chroot_processes
  unmount_all
  after_unmount
}

# Ends the processes that run inside this chroot (only those: found by their root folder).
end_chroot_processes() {
  local pid root
  for pid in $(ls /proc | grep -E '^[0-9]+$'); do
    root=$(readlink "/proc/$pid/root" 2>/dev/null) || continue
    [ "$root" = "$CHROOT" ] && kill "$pid" 2>/dev/null
  done
  return 0
}

run_in_chroot() {
  exec chroot "$CHROOT" /usr/bin/env -i HOME=/root PATH=/usr/bin:/bin \
    DISPLAY="${DISPLAY:-}" WINEPREFIX="${WINEPREFIX:?no WINEPREFIX}" \
    WINEDEBUG="${WINEDEBUG:--all}" WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}" \
    LANG="${LANG:-C.UTF-8}" "${CHROOT_ENV[@]}" \
    /bin/sh -c 'cd "$1" && shift && exec "$@"' sh "$PWD" "$@"
}

# The commands every such script takes; $0 is the script itself.
chroot_env_main() {
  case "${1:-}" in
    session)
      shift
      [ "$(id -u)" -eq 0 ] || die "needs root (it mounts and uses chroot)"
      mkdir -p "$DIR"
      # One session at a time on this machine; the lock is not handed down to the command's processes.
      exec flock -o "$DIR/session.lock" "$0" _session "$@" ;;
    _session)
      shift
      trap 'teardown' EXIT
      trap 'exit 130' INT TERM
      ensure_built
      before_mount
      mount_all
      "$@" ;;
    build)
      [ "$(id -u)" -eq 0 ] || die "needs root (it mounts and uses chroot)"
      mkdir -p "$DIR"
      exec flock -o "$DIR/session.lock" "$0" _build ;;
    _build)
      trap 'teardown' EXIT
      trap 'exit 130' INT TERM
      ensure_built ;;
    exec)
      shift
      mountpoint -q "$CHROOT$CLONE" || die "no session is open (run it through '$(basename "$(dirname "$0")")/env.sh session')"
      run_in_chroot "$@" ;;
    teardown) teardown ;;
    *) echo "usage: $0 session COMMAND... | build | exec COMMAND... | teardown" >&2; exit 2 ;;
  esac
}
