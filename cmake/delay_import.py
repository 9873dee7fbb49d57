#!/usr/bin/env python3
"""Writes a delay-load import library for one system DLL.

usage: delay_import.py NM DLLTOOL MACHINE IMPORT_LIB DLL_NAME OUTPUT

The functions and data that the toolchain's own import library
IMPORT_LIB names for DLL_NAME become a module definition, and dlltool
makes of it a library whose stubs load the DLL at the first call of one
of its functions (through the C runtime's __delayLoadHelper2 and the
program's notification hook) instead of at the program's start.
MACHINE is dlltool's: i386 or i386:x86-64.
"""
import os
import subprocess
import sys
import tempfile


def exports(nm, import_lib, underscore):
    """(name, is_function) for every symbol the import library imports."""
    listing = subprocess.run([nm, "-P", import_lib], check=True, capture_output=True, text=True).stdout
    thunks, imports = set(), set()
    for line in listing.splitlines():
        fields = line.split()
        if len(fields) < 2:
            continue
        symbol, kind = fields[0], fields[1]
        if kind == "T":
            thunks.add(symbol)
        elif kind == "I" and symbol.startswith("__imp_"):
            imports.add(symbol[len("__imp_"):])
    prefix = "_" if underscore else ""
    found = []
    for symbol in sorted(imports):
        if underscore and not symbol.startswith(prefix):
            continue  # the library's own bookkeeping
        name = symbol[len(prefix):]
        found.append((name, symbol in thunks))
    return found


def main(argv):
    if len(argv) != 6:
        sys.exit(__doc__)
    nm, dlltool, machine, import_lib, dll, output = argv
    underscore = machine == "i386"
    entries = exports(nm, import_lib, underscore)
    if not entries:
        sys.exit("no imports found in " + import_lib)
    definition = output + ".def"
    with open(definition, "w") as out:
        out.write("LIBRARY %s\nEXPORTS\n" % dll)
        for name, function in entries:
            out.write("  %s%s\n" % (name, "" if function else " DATA"))
    # dlltool names the library's symbols after the output file as given
    # (__DELAY_IMPORT_DESCRIPTOR_<name>): the bare file name, written in a
    # folder of its own and moved into place once complete.
    folder = os.path.dirname(os.path.abspath(output))
    name = os.path.basename(output)
    with tempfile.TemporaryDirectory(dir=folder) as work:
        # --kill-at: the stdcall names ("Name@16") are linked as written and
        # imported by their bare name, as the DLL exports them.
        subprocess.run([dlltool, "-m", machine, "--kill-at", "--input-def", os.path.abspath(definition),
                        "--dllname", dll, "--output-delaylib", name], check=True, cwd=work)
        os.replace(os.path.join(work, name), output)


if __name__ == "__main__":
    main(sys.argv[1:])
