#!/usr/bin/env python3
"""What a run leaves in a Wine prefix and in a program's folder (traces.sh).

  traces.py snapshot OUT PREFIX [FOLDER...]   records every file and folder of the prefix and of each FOLDER (its
                                              kind, size, time of last change and contents' digest; symbolic links by
                                              their target, never followed) and every key and value of the prefix's
                                              registry (its .reg files, each key with its time of last change)
  traces.py diff BEFORE AFTER                 prints each change between two snapshots, one a line, sorted:
      file PATH created|removed|changed       (PATH: prefix/..., or under a FOLDER by the name it was given as)
      folder PATH created|removed|changed     (a folder changes when an entry is made or removed in it)
      key FILE KEY created|removed|written    (KEY with / between its parts; written: its time of last change moved)
      value FILE KEY NAME created|removed|changed
The registry files themselves are compared key by key, not as files."""
import hashlib
import json
import os
import re
import stat
import sys

REGISTRY_FILES = ("system.reg", "user.reg", "userdef.reg")


def files_of(root, label):
    entries = {}
    for folder, subfolders, names in os.walk(root):
        subfolders.sort()
        for name in sorted(subfolders + names):
            path = os.path.join(folder, name)
            if folder == root and name in REGISTRY_FILES:
                continue
            shown = label + "/" + os.path.relpath(path, root)
            info = os.lstat(path)
            if stat.S_ISLNK(info.st_mode):
                entries[shown] = ["link", os.readlink(path)]
            elif stat.S_ISDIR(info.st_mode):
                entries[shown] = ["folder", info.st_mtime_ns]
            else:
                with open(path, "rb") as file:
                    digest = hashlib.sha256(file.read()).hexdigest()
                entries[shown] = ["file", info.st_size, info.st_mtime_ns, digest]
        # The links to the drives (dosdevices/z: is the whole file system) are recorded, never entered.
        subfolders[:] = [s for s in subfolders if not os.path.islink(os.path.join(folder, s))]
    return entries


def registry_of(path):
    """{key: {"time": ..., "values": {name: data}}} from one .reg file as Wine writes it."""
    keys = {}
    current = None
    pending = ""
    with open(path, encoding="utf-8", errors="replace") as file:
        for line in file:
            line = line.rstrip("\n")
            if pending:                           # a value continued on the next line
                line = pending + line.lstrip()
                pending = ""
            if line.endswith("\\") and current is not None and not line.startswith("["):
                pending = line[:-1]
                continue
            header = re.match(r"^\[(.*)\]\s*(\d*)$", line)
            if header:
                current = {"time": header.group(2), "values": {}}
                keys[header.group(1).replace("\\\\", "/")] = current
            elif current is None:
                continue
            elif line.startswith("#time="):
                current["time"] = line[len("#time="):]
            elif line.startswith("#"):            # #class and the like: part of the key
                current["values"][line.split("=", 1)[0]] = line
            elif line.startswith("@=") or line.startswith('"'):
                name, _, data = line.partition("=") if line.startswith("@=") else split_value(line)
                current["values"][name] = data
    return keys


def split_value(line):
    """A quoted name may hold an escaped quote and "=": it ends at the first unescaped quote."""
    i = 1
    while i < len(line):
        if line[i] == "\\":
            i += 2
            continue
        if line[i] == '"':
            break
        i += 1
    return line[:i + 1], "=", line[i + 2:]


def snapshot(out, prefix, folders):
    state = {"files": files_of(prefix, "prefix"), "registry": {}}
    for folder in folders:
        label = os.path.basename(os.path.normpath(folder))
        state["files"].update(files_of(folder, label))
        state["files"][label] = ["folder", os.stat(folder).st_mtime_ns]
    for name in REGISTRY_FILES:
        path = os.path.join(prefix, name)
        if os.path.exists(path):
            state["registry"][name] = registry_of(path)
    with open(out, "w", encoding="utf-8") as file:
        json.dump(state, file)


def diff(before_path, after_path):
    with open(before_path, encoding="utf-8") as file:
        before = json.load(file)
    with open(after_path, encoding="utf-8") as file:
        after = json.load(file)
    changes = []
    old, new = before["files"], after["files"]
    for path in sorted(set(old) | set(new)):
        kind = (new.get(path) or old.get(path))[0]
        kind = "folder" if kind == "folder" else "file"
        if path not in old:
            changes.append("%s %s created" % (kind, path))
        elif path not in new:
            changes.append("%s %s removed" % (kind, path))
        elif old[path] != new[path]:
            changes.append("%s %s changed" % (kind, path))
    for name in sorted(set(before["registry"]) | set(after["registry"])):
        old_keys, new_keys = before["registry"].get(name, {}), after["registry"].get(name, {})
        for key in sorted(set(old_keys) | set(new_keys)):
            if key not in old_keys:
                changes.append("key %s %s created" % (name, key))
                continue
            if key not in new_keys:
                changes.append("key %s %s removed" % (name, key))
                continue
            if old_keys[key]["time"] != new_keys[key]["time"]:
                changes.append("key %s %s written" % (name, key))
            old_values, new_values = old_keys[key]["values"], new_keys[key]["values"]
            for value in sorted(set(old_values) | set(new_values)):
                if value not in old_values:
                    changes.append("value %s %s %s created" % (name, key, value))
                elif value not in new_values:
                    changes.append("value %s %s %s removed" % (name, key, value))
                elif old_values[value] != new_values[value]:
                    changes.append("value %s %s %s changed" % (name, key, value))
    for change in changes:
        print(change)


def main():
    if len(sys.argv) >= 4 and sys.argv[1] == "snapshot":
        snapshot(sys.argv[2], sys.argv[3], sys.argv[4:])
    elif len(sys.argv) == 4 and sys.argv[1] == "diff":
        diff(sys.argv[2], sys.argv[3])
    else:
        sys.exit(__doc__)


main()
