#!/usr/bin/env python3
"""The shipped NotavionInstaller.exe's size, and what each library brings.

usage: bench/exe_size.py [--budget BYTES] [BIN]   (BIN: build/windows/bin)

Reads the linker's map of the program (NotavionInstaller.map, written
beside it by the build) and adds up the input sections that end up in the
file, by where they came from: the C++ library, the C runtime and
compiler support, libcurl, zlib, jsoncpp, pugixml, stb, the LZMA SDK, our
own code, the system libraries' import stubs. The resources (the skin
archive, icon and manifest) are the .rsrc section of the program. What is
left of the stripped file is headers, alignment and relocations. Code
the compiler makes from the C++ library's templates in our files counts
as our code.
The next change that adds weight shows where it went. With --budget the
exit status is 1 when the shipped program is larger than BYTES (the
suite's size check)."""

import os
import re
import subprocess
import sys

# Input sections the stripped program carries (debug sections are
# stripped; .bss takes no room in the file). The resources are counted
# whole from the program's .rsrc section, the relocations with the
# headers.
def carried(output_section):
    return not output_section.startswith(".debug") and output_section not in (
        ".bss", ".stab", ".stabstr", ".rsrc", ".reloc")


GROUPS = [
    ("C++ library (libstdc++)", re.compile(r"libstdc\+\+\.a")),
    ("C runtime and compiler support", re.compile(r"lib(gcc|gcc_eh|mingw32|mingwex|msvcrt|pthread|winpthread|moldname)\.a|crt[0-9a-z_]*\.o")),
    ("libcurl", re.compile(r"libcurl\.a")),
    ("zlib", re.compile(r"libz\.a")),
    ("jsoncpp", re.compile(r"libjsoncpp\.a")),
    ("pugixml", re.compile(r"libpugixml\.a")),
    ("stb (image decoding and resizing)", re.compile(r"StbImplementation\.cpp")),
    ("LZMA SDK (7z reader)", re.compile(r"libdeps_lzma\.a")),
    ("our code", re.compile(r"libnotavion_|/src/|^src/|CMakeFiles/NotavionInstaller")),
    ("system import stubs", re.compile(r"lib[a-z0-9_]+\.a\(")),
]

ONE_LINE = re.compile(r"^ (\S+)\s+0x[0-9a-fA-F]+\s+0x([0-9a-fA-F]+)\s+(\S.*)$")
NAME_ONLY = re.compile(r"^ (\S+)\s*$")
CONTINUED = re.compile(r"^\s+0x[0-9a-fA-F]+\s+0x([0-9a-fA-F]+)\s+(\S.*)$")
OUTPUT = re.compile(r"^(\.\S+)\s+0x[0-9a-fA-F]+\s+0x[0-9a-fA-F]+")


def group_of(origin):
    for name, pattern in GROUPS:
        if pattern.search(origin):
            return name
    return "other"


def sizes_by_group(map_path):
    totals = {}
    output = None
    pending = None
    in_memory_map = False
    with open(map_path, encoding="utf-8", errors="replace") as lines:
        for line in lines:
            line = line.rstrip("\n")
            if not in_memory_map:
                in_memory_map = line.startswith("Linker script and memory map")
                continue
            top = OUTPUT.match(line)
            if top:
                output = top.group(1)
                pending = None
                continue
            if output is None or not carried(output):
                continue
            whole = ONE_LINE.match(line)
            if whole:
                size, origin = int(whole.group(2), 16), whole.group(3)
            elif pending is not None and CONTINUED.match(line):
                match = CONTINUED.match(line)
                size, origin = int(match.group(1), 16), match.group(2)
            else:
                pending = NAME_ONLY.match(line)
                continue
            pending = None
            if size:
                group = group_of(origin)
                totals[group] = totals.get(group, 0) + size
    return totals


def resource_size(program):
    objdump = os.environ.get("OBJDUMP", "i686-w64-mingw32-objdump")
    headers = subprocess.run([objdump, "-h", program], capture_output=True, text=True, check=True).stdout
    for line in headers.splitlines():
        fields = line.split()
        if len(fields) > 2 and fields[1] == ".rsrc":
            return int(fields[2], 16)
    return 0


def kib(size):
    return "%8.1f KiB" % (size / 1024.0)


def main():
    arguments = sys.argv[1:]
    budget = None
    if arguments[:1] == ["--budget"]:
        budget = int(arguments[1])
        arguments = arguments[2:]
    folder = arguments[0] if arguments else os.path.join("build", "windows", "bin")
    shipped = os.path.join(folder, "NotavionInstaller.exe")
    unstripped = os.path.join(folder, "NotavionInstaller.unstripped.exe")
    totals = sizes_by_group(os.path.join(folder, "NotavionInstaller.map"))
    totals["resources (skin archive, icon, manifest)"] = resource_size(shipped)
    size = os.path.getsize(shipped)
    totals["headers, alignment, relocations"] = max(0, size - sum(totals.values()))
    print("NotavionInstaller.exe: %d bytes (%.2f MiB) shipped, %d bytes unstripped" %
          (size, size / 1048576.0, os.path.getsize(unstripped)))
    for name, part in sorted(totals.items(), key=lambda item: -item[1]):
        if part:
            print("  %-42s %s  %5.1f %%" % (name, kib(part), 100.0 * part / size))
    if budget is not None:
        if size > budget:
            print("over the budget of %d bytes by %d" % (budget, size - budget))
            return 1
        print("within the budget of %d bytes (%d to spare)" % (budget, budget - size))
    return 0


if __name__ == "__main__":
    sys.exit(main())
