#!/usr/bin/env bash
# The 32-bit Windows test environment: these machines' kernel runs no 32-bit code, so 32-bit Wine runs
# in an i386 Debian chroot whose programs the kernel hands to qemu-i386 (user mode, binfmt_misc).
# Nothing 32-bit goes onto the host: the chroot and qemu live under $GRINLET_I386_DIR, outside the clone,
# and are reused by later runs; the host's apt sources are not touched.
#
#   env.sh session COMMAND...  builds the environment when missing or incomplete, registers qemu-i386
#                              and mounts what the chroot needs, runs COMMAND, then unmounts and
#                              unregisters everything again, also when COMMAND fails or is interrupted
#   env.sh build               builds the environment when missing or incomplete, and returns
#   env.sh exec COMMAND...     (inside a session) runs COMMAND in the chroot, in the current directory,
#                              with the Wine settings of the caller's environment
#   env.sh teardown            unmounts and unregisters what an interrupted session left behind
#
# Needs root (mount, chroot, binfmt_misc). Sessions of several clones on one machine take turns.
SYSTEM="32-bit environment"
DIR=${GRINLET_I386_DIR:-/var/cache/grinlet/i386-bookworm}
ARCH=i386 SUITE=bookworm
CHROOT_PACKAGES=(wine wine32 wine32-preloader fonts-wine fonts-ipafont-gothic libxrender1 libxrandr2 libxi6
                 libxcursor1 libxfixes3 libxinerama1 libxcomposite1 libgnutls30 libdbus-1-3)
RECIPE="bookworm i386 minbase; qemu-user from bookworm-backports; ${CHROOT_PACKAGES[*]}"
CHROOT_ENV=(WINEARCH=win32 ${LOCPATH:+LOCPATH="$LOCPATH"})
source "$(dirname "${BASH_SOURCE[0]}")/../chroot-env.sh"

QEMU="$DIR/qemu-i386"
BINFMT=/proc/sys/fs/binfmt_misc
BINFMT_NAME=grinlet-i386      # newest entries match first, so this one wins over any other i386 entry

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
  LC_ALL=C file -L "$tmp/unpacked/usr/bin/qemu-i386" | grep -q -E 'static(ally|-pie) linked' \
    || { rm -rf "$tmp"; die "the fetched qemu-i386 is not statically linked"; }
  install -m 755 "$tmp/unpacked/usr/bin/qemu-i386" "$QEMU.new" && mv "$QEMU.new" "$QEMU"
  rm -rf "$tmp"
}

register_qemu() {
  mountpoint -q "$BINFMT" || { mount -t binfmt_misc binfmt_misc "$BINFMT" && touch "$DIR/binfmt-mounted-here"; } \
    || die "cannot mount binfmt_misc at $BINFMT"
  [ -x "$QEMU" ] || fetch_qemu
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

before_build() { register_qemu; }   # debootstrap's second stage and apt run emulated
after_install() { :; }
before_mount() { register_qemu; }
after_unmount() { unregister_qemu; }

chroot_env_main "$@"
