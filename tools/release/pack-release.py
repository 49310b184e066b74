#!/usr/bin/env python3
"""Packs the release zip that a user downloads, and its SHA-256 sums file, from a Windows build tree.

  pack-release.py BUILD_DIR OUTPUT_DIR

BUILD_DIR/release.txt (written by cmake/Package.cmake) names the zip, then each file it holds, in
zip order. The zip is the same bytes whenever and wherever it is packed from the same build: fixed
order, every entry dated with the last commit's time (SOURCE_DATE_EPOCH when set, for a tree that is
not a git clone), the same attributes. OUTPUT_DIR/SHA256SUMS then names the zip with its SHA-256,
in the form "sha256sum -c" reads."""
import hashlib
import os
import subprocess
import sys
import time
import zipfile


def release_time(source_dir):
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    if not epoch:
        epoch = subprocess.run(["git", "-C", source_dir, "log", "-1", "--format=%ct"], check=True,
                               capture_output=True, text=True).stdout.strip()
    # A zip holds local, two-second times from 1980 on; the commit's UTC time is written as it is.
    return time.gmtime(max(int(epoch), 315532800))[:6]


def main():
    build_dir, output_dir = sys.argv[1], sys.argv[2]
    with open(os.path.join(build_dir, "release.txt"), encoding="utf-8") as listing:
        lines = [line.rstrip("\n") for line in listing if line.strip()]
    source_dir, zip_name, files = lines[0], lines[1], lines[2:]
    when = release_time(source_dir)
    os.makedirs(output_dir, exist_ok=True)
    zip_path = os.path.join(output_dir, zip_name)
    partial = zip_path + ".partial"
    with zipfile.ZipFile(partial, "w") as archive:
        for path in files:
            entry = zipfile.ZipInfo(os.path.basename(path), date_time=when)
            entry.compress_type = zipfile.ZIP_DEFLATED
            entry.create_system = 0          # made on MS-DOS/Windows: what Explorer expects
            entry.external_attr = 0x20       # FILE_ATTRIBUTE_ARCHIVE
            with open(path, "rb") as file:
                archive.writestr(entry, file.read(), compresslevel=9)
    os.replace(partial, zip_path)
    with open(zip_path, "rb") as file:
        digest = hashlib.sha256(file.read()).hexdigest()
    with open(os.path.join(output_dir, "SHA256SUMS"), "w", encoding="ascii", newline="\n") as sums:
        sums.write("%s  %s\n" % (digest, zip_name))
    print(zip_path)


main()
