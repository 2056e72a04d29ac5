#!/usr/bin/python3
"""The generated sites of the mirror benchmarks.

    mirror_site.py make SITE FILES FOLDERS MAX_KIB
        FILES files of 1 KiB to MAX_KIB in FOLDERS folders (every fourth
        one inside an earlier one); about a quarter are pages sent in ASCII
        mode. Dated a day back, as an upload image made earlier. The same
        site for the same arguments.
    mirror_site.py touch SITE
        5 % of the files edited ten minutes after the upload (the
        newer-only rule tolerates five minutes of clock difference), 1 %
        deleted.
"""
import os
import random
import sys
import time


def make(site, files, folder_count, max_kib):
    rng = random.Random(20240501)
    folders = []
    for i in range(folder_count):
        parent = folders[rng.randrange(len(folders))] if folders and i % 4 == 3 else ""
        folders.append(os.path.join(parent, "dir%02d" % i))
    for f in folders:
        os.makedirs(os.path.join(site, f), exist_ok=True)
    exts = [".html"] * 5 + [".gif", ".jpg", ".png", ".css", ".js"] * 3
    line = b"<p>\x93\xfa\x96\x7b\x8c\xea page text line</p>\n"
    yesterday = time.time() - 86400
    for n in range(files):
        ext = exts[rng.randrange(len(exts))]
        size = rng.randint(1024, max_kib * 1024)
        path = os.path.join(site, folders[n % folder_count], "file%04d%s" % (n, ext))
        if ext == ".html":
            data = (line * (size // len(line) + 1))[:size]
        else:
            data = rng.randbytes(size)
        with open(path, "wb") as out:
            out.write(data)
        os.utime(path, (yesterday, yesterday))


def touch(site):
    files = sorted(os.path.join(d, f) for d, _, fs in os.walk(site) for f in fs)
    rng = random.Random(7)
    rng.shuffle(files)
    edited = len(files) // 20
    deleted = len(files) // 100
    later = time.time() + 600
    for path in files[:edited]:
        with open(path, "ab") as out:
            out.write(b"\n")
        os.utime(path, (later, later))
    for path in files[edited:edited + deleted]:
        os.remove(path)


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]))
    else:
        touch(sys.argv[2])
