#!/usr/bin/env bash
# The second Windows the 64-bit build is tested on: Wine 10 in an amd64 Debian 13 (trixie) chroot, which runs at
# native speed on this Debian 12 host. Wine 10 behaves as today's Windows does where Wine 8 does not: a program
# that is not DPI aware is drawn at 96 DPI and stretched, and a new prefix reports Windows 10.
# The chroot lives under $GRINLET_TRIXIE_DIR, outside the clone, and is reused by later runs; nothing is
# installed on the host and its apt sources are not touched.
#
#   env.sh session COMMAND...  builds the system when missing or incomplete, mounts what the chroot needs, runs
#                              COMMAND, then unmounts everything again, also when COMMAND fails or is interrupted
#   env.sh build               builds the system when missing or incomplete, and returns
#   env.sh exec COMMAND...     (inside a session) runs COMMAND in the chroot, in the current directory,
#                              with the Wine settings of the caller's environment
#   env.sh teardown            unmounts what an interrupted session left behind
#
# Needs root (mount, chroot). Sessions of several clones on one machine take turns.
SYSTEM="Wine 10 system"
DIR=${GRINLET_TRIXIE_DIR:-/var/cache/grinlet/amd64-trixie}
ARCH=amd64 SUITE=trixie
# With the X client libraries that Wine only recommends (display modes, input, cursors, several monitors) and its own
# fonts (without them caption buttons show as letters).
CHROOT_PACKAGES=(wine64 wine fonts-ipafont-gothic locales fonts-wine libxrandr2 libxi6 libxcursor1 libxinerama1
                 libxcomposite1 libxxf86vm1)
RECIPE="trixie amd64 minbase; ${CHROOT_PACKAGES[*]}; ja_JP.UTF-8"
# Its own compiled Japanese locale (after_install): one compiled by the host's older C library is not read.
CHROOT_ENV=(WINEARCH=win64)
source "$(dirname "${BASH_SOURCE[0]}")/../chroot-env.sh"

before_build() { :; }
after_install() {
  step "compiling the ja_JP.UTF-8 locale in the chroot"
  chroot "$CHROOT" localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
}
before_mount() { :; }
after_unmount() { :; }

chroot_env_main "$@"
