#!/usr/bin/env bash
# CI as a fresh Debian 12 machine runs it, on this machine: a minimal Debian 12 made by debootstrap (with git, g++,
# cmake and python3, as a new machine has them), in a PID and mount namespace of its own, this repository's HEAD
# cloned into it, and `CI=true bash .ci/run` run there on two CPUs; the host's packages and both chroots are installed
# and built by that run, as on a new machine. Needs root, debootstrap and about 8 GB of disk.
#   tools/fresh-machine/ci.sh [FOLDER [CPUS]]   (/var/tmp/grinlet-fresh, 0,1)
# The machine is made again at each run; its output is CI's.
# Not a test: the CPUs and the kernel are this machine's, and only one 32-bit session may run on it at a time
# (binfmt_misc is the kernel's own), so nothing else of the tests should run beside it.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
base=${1:-/var/tmp/grinlet-fresh}
cpus=${2:-0,1}
root="$base/root"
[ "$(id -u)" -eq 0 ] || { echo "ci.sh: needs root (debootstrap, chroot, mount)" >&2; exit 1; }
started=$SECONDS
rm -rf --one-file-system "$root"
mkdir -p "$base"
debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian
rm -f "$root/etc/apt/sources.list"
cp /etc/apt/sources.list.d/debian.sources "$root/etc/apt/sources.list.d/" 2>/dev/null ||
  echo "deb http://deb.debian.org/debian bookworm main" >"$root/etc/apt/sources.list"
chroot "$root" apt-get update -q
chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q git g++ cmake python3 ca-certificates make \
  procps util-linux file xz-utils
echo "== the fresh machine made in $((SECONDS - started)) s"
mkdir -p "$root/check"
git clone -q --no-local "$repo" "$root/check/main"
echo "== cloned $(git -C "$root/check/main" log --oneline -1)"
unshare --pid --fork --mount bash -c '
  root=$1 cpus=$2
  mount -t proc proc "$root/proc"
  mount -t binfmt_misc binfmt_misc "$root/proc/sys/fs/binfmt_misc" 2>/dev/null || true
  mount --rbind /sys "$root/sys"
  mount --rbind /dev "$root/dev"
  mount -t tmpfs tmpfs "$root/tmp"
  mount -t tmpfs tmpfs "$root/dev/shm"
  exec chroot "$root" bash -c "cd /check/main && CI=true taskset -c $cpus bash .ci/run"
' sh "$root" "$cpus"
