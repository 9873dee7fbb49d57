#!/usr/bin/env python3
"""Checks what a Windows program loads at its start.

usage: check_imports.py NM PROGRAM [--expect-failure]

Windows looks for a library that is not one of its KnownDLLs first in the
program's own folder. A program run elevated from a Downloads folder may
therefore import at its start only the libraries below, which every
Windows from Vista on loads from its system folder whatever lies beside
the program; every other system library is delay-loaded
(cmake/DelayLoad.cmake). The check reads the program's import directory
and fails on any other library.

It also reads the delay-load descriptors (found by their symbols, with
the toolchain's NM: GNU ld does not fill in the delay-load directory of the
PE header): every delay-loaded function's import address slot must start at
its loader stub, inside the program's code. A slot left at 0 (GNU ld drops
a stub that no call names, see cmake/mingw-i686.cmake) would make the first
call jump to address 0.

With --expect-failure the exit status is inverted (the checker's own test).
"""
import struct
import subprocess
import sys

# KnownDLLs of every Windows from Vista to 11, lower case. comctl32 is not
# one, but the program's manifest binds version 6 side by side, which the
# loader takes from the system's component store, never from beside the
# program; it is listed for that reason only.
ALLOWED = {
    "advapi32.dll", "comdlg32.dll", "gdi32.dll", "imagehlp.dll", "imm32.dll", "kernel32.dll",
    "msvcrt.dll", "normaliz.dll", "ole32.dll", "oleaut32.dll", "psapi.dll", "rpcrt4.dll",
    "setupapi.dll", "shell32.dll", "shlwapi.dll", "user32.dll", "wldap32.dll", "ws2_32.dll",
    "comctl32.dll",
}

IMPORT_DIRECTORY = 1
EXECUTABLE_SECTION = 0x20000000


class Program:
    def __init__(self, path):
        with open(path, "rb") as file:
            self.data = file.read()
        if self.data[:2] != b"MZ":
            raise ValueError("not a Windows program: " + path)
        header = self.u32(0x3C)
        if self.data[header:header + 4] != b"PE\0\0":
            raise ValueError("no PE header: " + path)
        sections = self.u16(header + 6)
        optional_size = self.u16(header + 20)
        optional = header + 24
        magic = self.u16(optional)
        self.wide = magic == 0x20B
        self.image_base = struct.unpack_from("<Q" if self.wide else "<I", self.data, optional + (24 if self.wide else 28))[0]
        directories = optional + (112 if self.wide else 96)
        count = self.u32(directories - 4)
        self.directories = [(self.u32(directories + 8 * i), self.u32(directories + 8 * i + 4)) for i in range(count)]
        self.sections = []
        table = optional + optional_size
        for index in range(sections):
            at = table + 40 * index
            virtual_size, virtual_address, raw_size, raw_offset = struct.unpack_from("<IIII", self.data, at + 8)
            characteristics = self.u32(at + 36)
            self.sections.append((virtual_address, max(virtual_size, raw_size), raw_offset, characteristics))

    def u16(self, at):
        return struct.unpack_from("<H", self.data, at)[0]

    def u32(self, at):
        return struct.unpack_from("<I", self.data, at)[0]

    def pointer(self, at):
        return struct.unpack_from("<Q" if self.wide else "<I", self.data, at)[0]

    def section_of(self, rva):
        for virtual_address, size, raw_offset, characteristics in self.sections:
            if virtual_address <= rva < virtual_address + size:
                return virtual_address, raw_offset, characteristics
        return None

    def offset(self, rva):
        found = self.section_of(rva)
        if not found:
            raise ValueError("address 0x%x lies in no section" % rva)
        return rva - found[0] + found[1]

    def text(self, rva):
        at = self.offset(rva)
        return self.data[at:self.data.index(b"\0", at)].decode("ascii")

    def imported_libraries(self):
        rva, size = self.directories[IMPORT_DIRECTORY]
        names = []
        if not rva:
            return names
        at = self.offset(rva)
        while True:
            descriptor = struct.unpack_from("<IIIII", self.data, at)
            if not any(descriptor):
                return names
            names.append(self.text(descriptor[3]))
            at += 20

    def delay_loaded(self, descriptors):
        """(library, slots) for each descriptor's address, with slots a list
        of (function, initial slot value)."""
        found = []
        step = 8 if self.wide else 4
        for address in descriptors:
            at = self.offset(address - self.image_base)
            attributes, name, _, iat, names = struct.unpack_from("<IIIII", self.data, at)
            # Attribute bit 0: the fields are addresses relative to the image;
            # without it (older linkers) they are absolute.
            base = 0 if attributes & 1 else self.image_base
            slots = []
            index = 0
            while True:
                entry = self.pointer(self.offset(names - base) + index * step)
                if not entry:
                    break
                function = "#%d" % (entry & 0xFFFF) if entry >> (63 if self.wide else 31) else self.text(entry - base + 2)
                slots.append((function, self.pointer(self.offset(iat - base) + index * step)))
                index += 1
            found.append((self.text(name - base), slots))
        return found


def delay_descriptors(nm, path):
    """The addresses of the delay-load descriptors dlltool's libraries put
    into the program; None when the program has no symbols to find them by."""
    listing = subprocess.run([nm, path], check=True, capture_output=True, text=True).stdout
    if not listing.strip():
        return None
    return [int(fields[0], 16) for fields in (line.split() for line in listing.splitlines())
            if len(fields) == 3 and fields[2].startswith("__DELAY_IMPORT_DESCRIPTOR_")]


def main(argv):
    if len(argv) not in (2, 3) or (len(argv) == 3 and argv[2] != "--expect-failure"):
        sys.exit(__doc__)
    nm, path = argv[:2]
    program = Program(path)
    problems = []
    imported = program.imported_libraries()
    for library in imported:
        if library.lower() not in ALLOWED:
            problems.append("imported at the start, and not a KnownDLL: %s (delay-load it: cmake/DelayLoad.cmake)" % library)
    descriptors = delay_descriptors(nm, path)
    if descriptors is None:
        problems.append("the program has no symbols: its delay-load descriptors cannot be found")
    delayed = program.delay_loaded(descriptors or [])
    for library, slots in delayed:
        for function, value in slots:
            found = program.section_of(value - program.image_base) if value else None
            if not found or not found[2] & EXECUTABLE_SECTION:
                problems.append("delay-loaded %s!%s: its slot starts at 0x%x, not at a stub in the code" %
                                (library, function, value))
    print("imported at the start: " + ", ".join(imported))
    print("delay-loaded: " + ", ".join("%s (%d)" % (library, len(slots)) for library, slots in delayed))
    for problem in problems:
        print(problem)
    failed = bool(problems)
    if len(argv) == 3:
        print("expected to fail: %s" % ("it did" if failed else "it did NOT"))
        return 0 if failed else 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
