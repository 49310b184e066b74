#!/usr/bin/env bash
# The 32-bit Windows test environment: these machines' kernel runs no 32-bit code, so 32-bit Wine runs
# in an i386 Debian chroot whose programs the kernel hands to qemu-i386 (user mode, binfmt_misc).
# Nothing 32-bit goes onto the host: the chroot and qemu live under $GRINLET_I386_DIR, outside the clone,
# and are reused by later runs; the host's apt sources are not touched.
#
#   env.sh session COMMAND...  builds the environment when missing or incomplete, registers qemu-i386
#                              and mounts what the chroot needs, runs COMMAND, then unmounts and
#                              unregisters everything again, also when COMMAND fails or is interrupted
#   env.sh exec COMMAND...     (inside a session) runs COMMAND in the chroot, in the current directory,
#                              with the Wine settings of the caller's environment
#   env.sh teardown            unmounts and unregisters what an interrupted session left behind
#
# Needs root (mount, chroot, binfmt_misc). Sessions of several clones on one machine take turns.
set -Eeuo pipefail

DIR=${GRINLET_I386_DIR:-/var/cache/grinlet/i386-bookworm}
CHROOT="$DIR/root"
QEMU="$DIR/qemu-i386"
COMPLETE="$DIR/complete"      # written last: the recipe the environment was built from
BINFMT=/proc/sys/fs/binfmt_misc
BINFMT_NAME=grinlet-i386      # newest entries match first, so this one wins over any other i386 entry
CLONE=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

CHROOT_PACKAGES=(wine wine32 wine32-preloader fonts-wine fonts-ipafont-gothic libxrender1 libxrandr2 libxi6
                 libxcursor1 libxfixes3 libxinerama1 libxcomposite1 libgnutls30 libdbus-1-3)
RECIPE="bookworm i386 minbase; qemu-user from bookworm-backports; ${CHROOT_PACKAGES[*]}"

step() { STEP=$1; echo "[32-bit environment] $1"; }
die() { echo "32-bit environment: $*" >&2; exit 1; }
on_build_error() { echo "32-bit environment: building it failed at the step: $STEP (see the output above)" >&2; }

# The Debian mirror the host's apt already uses.
mirror() {
  local m
  m=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n 1)
  [ -n "$m" ] || m=$(awk '$1 == "deb" { print $2; exit }' /etc/apt/sources.list 2>/dev/null)
  echo "${m:-http://deb.debian.org/debian}"
}

# qemu 10 from bookworm-backports (bookworm's own 7.2 crashes Wine's explorer), fetched with a private
# apt configuration and only unpacked: nothing is installed on the host.
fetch_qemu() {
  step "fetching qemu-user from bookworm-backports"
  local tmp; tmp=$(mktemp -d)
  mkdir -p "$tmp/lists/partial" "$tmp/archives/partial" "$tmp/parts"
  echo "deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $(mirror) bookworm-backports main" \
    >"$tmp/sources.list"
  local apt=(-o Dir::Etc::sourcelist="$tmp/sources.list" -o Dir::Etc::sourceparts="$tmp/parts"
             -o Dir::State::Lists="$tmp/lists" -o Dir::Cache::archives="$tmp/archives"
             -o Dir::Cache::pkgcache="$tmp/pkg.bin" -o Dir::Cache::srcpkgcache="$tmp/src.bin"
             -o APT::Sandbox::User=root)
  apt-get "${apt[@]}" update -q
  (cd "$tmp" && apt-get "${apt[@]}" download qemu-user && dpkg-deb -x qemu-user_*.deb unpacked)
  # The kernel opens the interpreter once at registration (flag F); inside the chroot it must need no
  # library of the host, so only a statically linked qemu will do.
  file -L "$tmp/unpacked/usr/bin/qemu-i386" | grep -q -E 'static(ally|-pie) linked' \
    || { rm -rf "$tmp"; die "the fetched qemu-i386 is not statically linked"; }
  install -m 755 "$tmp/unpacked/usr/bin/qemu-i386" "$QEMU.new" && mv "$QEMU.new" "$QEMU"
  rm -rf "$tmp"
}

register_qemu() {
  mountpoint -q "$BINFMT" || mount -t binfmt_misc binfmt_misc "$BINFMT" \
    || die "cannot mount binfmt_misc at $BINFMT"
  [ -e "$BINFMT/$BINFMT_NAME" ] && echo -1 >"$BINFMT/$BINFMT_NAME"
  # i386 ELF executables and shared objects (e_machine 3) go to qemu-i386; F: opened now, usable in a chroot.
  printf '%s' ":$BINFMT_NAME:M::"'\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:'"$QEMU:F" \
    >"$BINFMT/register" || die "cannot register qemu-i386 in binfmt_misc"
}

unregister_qemu() {
  [ -e "$BINFMT/$BINFMT_NAME" ] && echo -1 >"$BINFMT/$BINFMT_NAME"
  # binfmt_misc mounted by us for this session only: nothing else has entries in it then.
  if [ -e "$DIR/binfmt-mounted-here" ]; then
    if [ -z "$(ls "$BINFMT" | grep -v -x -e register -e status)" ]; then umount "$BINFMT"; fi
    rm -f "$DIR/binfmt-mounted-here"
  fi
  return 0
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
    mountpoint -q "$target" && { echo "32-bit environment: $target is busy; detaching it" >&2; umount -l "$target"; }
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
  [ -x "$QEMU" ] || fetch_qemu
  register_qemu
  step "removing the incomplete chroot"
  remove_chroot
  step "debootstrap of Debian 12 (i386) into $CHROOT"
  debootstrap --arch=i386 --variant=minbase bookworm "$CHROOT" "$(mirror)"
  step "apt sources of the chroot"
  local m; m=$(mirror)
  printf 'deb %s bookworm main\ndeb %s bookworm-updates main\ndeb %s-security bookworm-security main\n' \
    "$m" "$m" "$m" >"$CHROOT/etc/apt/sources.list"
  mount_all
  step "installing Wine (32-bit) and the Japanese font in the chroot"
  chroot "$CHROOT" apt-get update -q
  chroot "$CHROOT" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    "${CHROOT_PACKAGES[@]}"
  chroot "$CHROOT" apt-get clean
  step "checking that 32-bit Wine starts"
  chroot "$CHROOT" /usr/bin/wine --version
  echo "$RECIPE" >"$COMPLETE"
  trap - ERR
  echo "[32-bit environment] ready in $DIR ($(du -sh --one-file-system --exclude="$CHROOT$CLONE" "$DIR" | cut -f1))"
}

prepare() {
  [ "$(id -u)" -eq 0 ] || die "needs root (it mounts, registers binfmt_misc and uses chroot)"
  mkdir -p "$DIR"
  mountpoint -q "$BINFMT" || { mount -t binfmt_misc binfmt_misc "$BINFMT" && touch "$DIR/binfmt-mounted-here"; } \
    || die "cannot mount binfmt_misc at $BINFMT"
  if [ "$(cat "$COMPLETE" 2>/dev/null)" != "$RECIPE" ] || [ ! -x "$QEMU" ]; then
    echo "[32-bit environment] building it in $DIR (first time only, about 10 minutes)"
    build
  fi
  register_qemu
  mount_all
}

teardown() {
  # Wine's servers in the chroot hold files in the mounts: end them first.
  pkill_chroot_wine
  unmount_all
  unregister_qemu
}

# Ends the processes that run inside this chroot (only those: found by their root folder).
pkill_chroot_wine() {
  local pid root
  for pid in $(ls /proc | grep -E '^[0-9]+$'); do
    root=$(readlink "/proc/$pid/root" 2>/dev/null) || continue
    [ "$root" = "$CHROOT" ] && kill "$pid" 2>/dev/null
  done
  return 0
}

run_in_chroot() {
  exec chroot "$CHROOT" /usr/bin/env -i HOME=/root PATH=/usr/bin:/bin \
    DISPLAY="${DISPLAY:-}" WINEPREFIX="${WINEPREFIX:?no WINEPREFIX}" WINEARCH=win32 \
    WINEDEBUG="${WINEDEBUG:--all}" WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}" \
    LANG="${LANG:-C.UTF-8}" ${LOCPATH:+LOCPATH="$LOCPATH"} \
    /bin/sh -c 'cd "$1" && shift && exec "$@"' sh "$PWD" "$@"
}

case "${1:-}" in
  session)
    shift
    [ "$(id -u)" -eq 0 ] || die "needs root (it mounts, registers binfmt_misc and uses chroot)"
    mkdir -p "$DIR"
    # One session at a time on this machine; the lock is not handed down to the command's processes.
    exec flock -o "$DIR/session.lock" "$0" _session "$@" ;;
  _session)
    shift
    trap 'teardown' EXIT
    trap 'exit 130' INT TERM
    prepare
    "$@" ;;
  exec) shift; mountpoint -q "$CHROOT$CLONE" || die "no session is open (run it through 'env.sh session')"; run_in_chroot "$@" ;;
  teardown) teardown ;;
  *) echo "usage: $0 session COMMAND... | exec COMMAND... | teardown" >&2; exit 2 ;;
esac
