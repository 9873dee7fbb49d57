#!/usr/bin/env python3
"""Writes OUTPUT = INPUT with one byte changed: the byte in the middle of
the file, inside what a signature covers, so that the signature no longer
matches the file.

usage: alter_byte.py INPUT OUTPUT
"""
import os
import sys


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__)
    source, output = argv
    with open(source, "rb") as file:
        data = bytearray(file.read())
    data[len(data) // 2] ^= 0x01
    temporary = output + ".tmp"
    with open(temporary, "wb") as file:
        file.write(data)
    os.chmod(temporary, 0o755)
    os.replace(temporary, output)


if __name__ == "__main__":
    main(sys.argv[1:])
