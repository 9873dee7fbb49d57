#!/usr/bin/env python3
"""Writes OUTPUT = PROGRAM followed by the payload files (see Payload.h).

usage: append_payload.py OUTPUT PROGRAM NAME=FILE [NAME=FILE ...]
"""
import os
import struct
import sys

MAGIC = b"NOTAVION-PAYLOAD"


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    output, program, pairs = argv[0], argv[1], argv[2:]
    index = b""
    temporary = output + ".tmp"
    with open(temporary, "wb") as out:
        with open(program, "rb") as source:
            out.write(source.read())
        for pair in pairs:
            name, _, path = pair.partition("=")
            if not name or not path or "\t" in name or "\n" in name:
                sys.exit("bad payload entry: " + pair)
            with open(path, "rb") as source:
                data = source.read()
            out.write(data)
            index += name.encode("utf-8") + b"\t" + str(len(data)).encode("ascii") + b"\n"
        out.write(index)
        out.write(struct.pack("<I", len(index)))
        out.write(MAGIC)
    os.chmod(temporary, 0o755)
    os.replace(temporary, output)


if __name__ == "__main__":
    main(sys.argv[1:])
