#!/usr/bin/env python3
"""Reads the hardening of a careful Windows program from a built Grinlet.exe, and fails when a rule is missing.

  hardening.py OBJDUMP PROGRAM.exe LINKER.map

Each rule is read from the program itself through binutils' objdump (its headers, its load configuration's bytes,
its code), and where the program is stripped from its linker's map as well (where a symbol lies). One line per
rule: ok or FAIL, the rule, and what was read. docs/release.md has the same rules as a table."""
import bisect
import re
import subprocess
import sys

LOAD_LIBRARY_SEARCH_SYSTEM32 = 0x800
# The Windows 7 load configuration that platform/LoadConfig.cpp gives: its Size, and where DependentLoadFlags lies.
LOAD_CONFIG = {"pei-i386": (0x48, 0x36), "pei-x86-64": (0x70, 0x4E)}


def objdump(tool, *arguments):
    # Its headings and flag names in English whatever the user's locale.
    return subprocess.run([tool, *arguments], check=True, capture_output=True, text=True,
                          env={"LC_ALL": "C", "PATH": "/usr/bin:/bin"}).stdout


def map_symbol(map_text, name):
    """The address of a symbol in the map, with or without the "_" that i686 C names carry; None when absent."""
    found = re.findall(r"^\s+0x([0-9a-fA-F]+)\s+_?" + re.escape(name) + r"\s*$", map_text, re.MULTILINE)
    return int(found[0], 16) if found else None


# What a constructor may call before the entry point's first line: functions of KnownDLLs (which Windows takes from
# System32 alone, whatever the search) that work in memory and load no DLL. A function that may load one (LoadLibrary,
# a cryptographic provider, COM, the shell ...) or a DLL that is not a KnownDLL is no plain function.
PLAIN = {
    "KERNEL32.dll": r"(Initialize|Enter|Leave|Delete)CriticalSection|InitializeCriticalSectionAndSpinCount|"
                    r"Create(Semaphore|Mutex|Event)W|Tls(Alloc|Free|GetValue|SetValue)|GetCurrent(Process|Thread)(Id)?|"
                    r"GetTickCount(64)?|QueryPerformance(Counter|Frequency)|GetSystemTimeAsFileTime|(Get|Set)LastError|"
                    r"GetModuleHandle[AW]|GetProcessHeap|Heap(Alloc|Free|ReAlloc|Size)|Interlocked\w+",
    "MSVCRT.dll": r"malloc|calloc|realloc|free|_?onexit|atexit|__dllonexit|mem(cpy|move|set|cmp)|str\w+|wcs\w+|"
                  r"_lock|_unlock|abort",
}
# Calls that the rule above would refuse, each shown harmless by the code that makes it (the constructor's object
# as the map names it, the function, why).
HARMLESS = {
    ("crtend.o", "KERNEL32.dll!LoadLibraryA"): "libgcc's frame registration (32-bit) takes libgcc's DLL only when "
                                               "GetModuleHandleA finds it loaded already, which this static program never has",
    ("crtend.o", "KERNEL32.dll!GetProcAddress"): "the same, in libgcc's DLL when it is loaded already",
}


def constructor_calls(tool, program, linker_map, wide):
    """Each constructor that the C++ run time calls before the entry point's first line (each .ctors entry): its object
    and name by the map, and each DLL function that its code refers to, or the code of any function of the program it
    calls or jumps to. A function's code runs from its address to the next place that the map names (a symbol or an
    input section), so that a function without a name of its own counts with the one before it: more, never less."""
    size = 8 if wide else 4
    sections = sorted((int(a, 16), int(n, 16), name) for name, a, n, _ in
                      re.findall(r"^ \.text(\S*)\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$", linker_map, re.MULTILINE)
                      if int(a, 16) and int(n, 16))
    symbols = {}
    for address, name in re.findall(r"^\s+0x([0-9a-f]+)\s+(?!0x)([^\s=][^=\n]*?)\s*$", linker_map, re.MULTILINE):
        symbols.setdefault(int(address, 16), name)
    places = sorted(set(symbols) | {first for first, _, _ in sections})
    imports = {int(address, 16): f"{library.upper()}.dll!{name.split('@')[0]}" for library, address, name in
               re.findall(r"^ \.idata\$5\s+0x[0-9a-f]+\s+0x[0-9a-f]+\s+\S*lib(\w+)\.a\(\S+\)\n"
                          r"\s+0x([0-9a-f]+)\s+_?_imp__?(\S+)", linker_map, re.MULTILINE)}
    owners = {int(address, 16): path.rsplit("/", 1)[-1] for address, path in
              re.findall(r"^ \.ctors\S*\s+0x([0-9a-f]+)\s+0x[0-9a-f]+\s+(\S+)$", linker_map, re.MULTILINE)}
    start = map_symbol(linker_map, "__CTOR_LIST__ = .")
    end = map_symbol(linker_map, "__DTOR_LIST__ = .")
    dump = objdump(tool, "-s", f"--start-address={start:#x}", f"--stop-address={end:#x}", program)
    data = bytes.fromhex("".join("".join(line.strip().split("  ")[0].split()[1:]) for line in dump.splitlines()
                                 if re.match(r"^ [0-9a-f]+ ", line)))

    def code_at(address):
        for first, length, _ in sections:
            if first <= address < first + length:
                later = places[bisect.bisect_right(places, address):]
                return address, min([p for p in later if p < first + length] or [first + length])
        return None

    found = []
    for offset in range(0, len(data) - size + 1, size):
        constructor = int.from_bytes(data[offset:offset + size], "little")
        if constructor in (0, (1 << (8 * size)) - 1):
            continue
        seen, pending, calls = set(), [constructor], set()
        while pending:
            place = code_at(pending.pop())
            if not place or place in seen:
                continue
            seen.add(place)
            code = objdump(tool, "-d", f"--start-address={place[0]:#x}", f"--stop-address={place[1]:#x}", program)
            for instruction in (line.split("\t")[2] for line in code.splitlines() if line.count("\t") >= 2):
                # "0x..." in a stripped program, bare digits beside a symbol's name in one that is not.
                for address in (int(a, 16) for a in re.findall(r"\b(?:0x)?([0-9a-f]{6,16})\b", instruction)):
                    if address in imports:
                        calls.add(imports[address])
                    elif re.match(r"\s*(call|j[a-z]+)\s", instruction):
                        pending.append(address)
        section = next((n for f, l, n in sections if f <= constructor < f + l), "")
        name = symbols.get(constructor) or f"at {constructor:#x} (.text{section})"
        found.append((owners.get(start + offset, "?"), name, sorted(calls)))
    return found


def main():
    tool, program, map_path = sys.argv[1:4]
    headers = objdump(tool, "-p", program)
    with open(map_path, encoding="utf-8", errors="replace") as map_file:
        linker_map = map_file.read()
    file_format = re.search(r"file format (\S+)", headers).group(1)
    if file_format not in LOAD_CONFIG:
        sys.exit(f"hardening.py: {program} is {file_format}, not a Windows program of ours")
    wide = file_format == "pei-x86-64"
    dll_flags = set(re.findall(r"^\t+([A-Z_]+)$", headers.split("DllCharacteristics", 1)[1].split("SizeOfStack")[0],
                               re.MULTILINE))
    characteristics = headers.split("Characteristics", 1)[1].split("Time/Date")[0]
    directory = {int(m.group(1), 16): (int(m.group(2), 16), int(m.group(3), 16))
                 for m in re.finditer(r"^Entry ([0-9a-f]) ([0-9a-f]+) ([0-9a-f]+) ", headers, re.MULTILINE)}
    image_base = int(re.search(r"^ImageBase\s+([0-9a-f]+)", headers, re.MULTILINE).group(1), 16)
    rules = []

    def rule(name, held, read):
        rules.append((held, name, read))

    relocations = directory.get(5, (0, 0))[1]
    rule("ASLR, with relocations", "DYNAMIC_BASE" in dll_flags and relocations > 0
         and "relocations stripped" not in characteristics,
         f"DllCharacteristics {'has' if 'DYNAMIC_BASE' in dll_flags else 'lacks'} DYNAMIC_BASE; "
         f"base relocation directory of {relocations} bytes")
    rule("DEP", "NX_COMPAT" in dll_flags, f"DllCharacteristics {'has' if 'NX_COMPAT' in dll_flags else 'lacks'} NX_COMPAT")
    if wide:
        rule("high-entropy ASLR", "HIGH_ENTROPY_VA" in dll_flags,
             f"DllCharacteristics {'has' if 'HIGH_ENTROPY_VA' in dll_flags else 'lacks'} HIGH_ENTROPY_VA")
    rule("terminal server aware", "TERMINAL_SERVICE_AWARE" in dll_flags,
         f"DllCharacteristics {'has' if 'TERMINAL_SERVICE_AWARE' in dll_flags else 'lacks'} TERMINAL_SERVICE_AWARE")
    if not wide:
        # --no-seh is a promise: no handler may be declared (a .sxdata table) nor installed (a frame at fs:[0]).
        code = objdump(tool, "-d", program)
        installs = len(re.findall(r"\bmov\s+%\w+,%fs:0x0\b", code))
        declares = len(re.findall(r"^ \.sxdata", linker_map, re.MULTILINE))
        rule("no SEH (NO_SEH, and no handler)", "NO_SEH" in dll_flags and installs == 0 and declares == 0,
             f"DllCharacteristics {'has' if 'NO_SEH' in dll_flags else 'lacks'} NO_SEH; "
             f"{declares} .sxdata sections in the map; {installs} stores to fs:[0] in the code")
    check = map_symbol(linker_map, "__stack_chk_fail")
    calls = 0
    if check is not None:
        code = objdump(tool, "-d", program)
        calls = len(re.findall(r"\bcall\s+(?:0x)?0*%x\b" % check, code))
    rule("stack protector", calls > 0,
         f"{calls} calls to __stack_chk_fail (at {check:#x} by the map)" if check is not None
         else "no __stack_chk_fail in the map")
    refused, harmless, count = [], [], 0
    for owner, name, calls in constructor_calls(tool, program, linker_map, wide):
        count += 1
        for call in calls:
            library, function = call.split("!")
            if re.fullmatch(PLAIN.get(library, r"(?!)"), function):
                continue
            if (owner, call) in HARMLESS:
                harmless.append(f"{owner} {call}: {HARMLESS[owner, call]}")
            else:
                refused.append(f"the constructor {name} of {owner} calls {call}")
    rule("constructors load no DLL", count > 0 and not refused,
         "; ".join(refused) if refused else
         f"{count} constructors, calling only KnownDLLs' plain functions" + "".join(f"; {h}" for h in harmless))
    size, flags_offset = LOAD_CONFIG[file_format]
    rva, length = directory.get(10, (0, 0))
    flags = held_size = None
    if rva:
        dump = objdump(tool, "-s", f"--start-address={image_base + rva:#x}",
                       f"--stop-address={image_base + rva + size:#x}", program)
        # " ADDRESS 48000000 00000000 ...  ASCII": up to four groups of hexadecimal, two blanks before the text.
        data = bytes.fromhex("".join("".join(line.strip().split("  ")[0].split()[1:]) for line in dump.splitlines()
                                     if re.match(r"^ [0-9a-f]+ ", line)))
        if len(data) >= size:
            held_size = int.from_bytes(data[0:4], "little")
            flags = int.from_bytes(data[flags_offset:flags_offset + 2], "little")
    rule("load configuration: DependentLoadFlags System32",
         length == size and held_size == size and flags == LOAD_LIBRARY_SEARCH_SYSTEM32,
         f"directory entry 10: RVA {rva:#x}, {length:#x} bytes; the structure's Size "
         f"{'none' if held_size is None else hex(held_size)}, DependentLoadFlags "
         f"{'none' if flags is None else hex(flags)} (LOAD_LIBRARY_SEARCH_SYSTEM32 is {LOAD_LIBRARY_SEARCH_SYSTEM32:#x})")
    with open(program, "rb") as image:
        manifest = re.search(rb"<requestedExecutionLevel[^>]*>", image.read())
    level = manifest.group(0).decode("ascii", "replace") if manifest else "none"
    rule("manifest: asInvoker, no UI access",
         manifest is not None and b'level="asInvoker"' in manifest.group(0) and b'uiAccess="false"' in manifest.group(0),
         f"requestedExecutionLevel: {level}")
    for held, name, read in rules:
        print(f"{'ok  ' if held else 'FAIL'} {name}: {read}")
    sys.exit(0 if all(held for held, _, _ in rules) else 1)


if __name__ == "__main__":
    main()
