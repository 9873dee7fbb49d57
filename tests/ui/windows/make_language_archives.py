#!/usr/bin/env python3
"""Packs the language files the language tests need at their edges:
"language.json" of exactly the size cap and of one byte more (padded with
blanks after a valid array), and one that does not parse.

usage: make_language_archives.py 7ZZ OUTPUT_DIR CAP
"""
import os
import shutil
import subprocess
import sys


def pack(sevenzip, folder, archive, text):
    stage = os.path.join(folder, os.path.basename(archive) + ".stage")
    shutil.rmtree(stage, ignore_errors=True)
    os.makedirs(stage)
    with open(os.path.join(stage, "language.json"), "wb") as out:
        out.write(text)
    if os.path.exists(archive):
        os.remove(archive)
    subprocess.run([sevenzip, "a", "-t7z", "-m0=lzma2", "-bd", "-bso0", "-bsp0", archive, "language.json"],
                   cwd=stage, check=True)
    shutil.rmtree(stage)


def main():
    sevenzip, folder, cap = sys.argv[1], sys.argv[2], int(sys.argv[3])
    os.makedirs(folder, exist_ok=True)
    entry = '[{"id":7,"zh-CN":"边界","en-US":"edge"}]'.encode("utf-8")
    for name, size in (("language_at_cap.7z", cap), ("language_over_cap.7z", cap + 1)):
        pack(sevenzip, folder, os.path.join(folder, name), entry + b" " * (size - len(entry)))
    pack(sevenzip, folder, os.path.join(folder, "language_broken.7z"), b'[{"id":1,"en-US":"unfinished"')


if __name__ == "__main__":
    main()
