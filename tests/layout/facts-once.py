#!/usr/bin/env python3
"""Facts that the program writes down once. Each rule names a fact, the one place that
holds it, and a pattern that finds it written anywhere else in the program's sources; the
check fails with the file and line of every other place.

    tests/layout/facts-once.py [SOURCE_TOP]
"""
import fnmatch
import os
import re
import subprocess
import sys

# The program's own sources: what the tests, benchmarks and fuzzers do is their own.
PRODUCT = ["main.cpp", "skin/*", "fileio/*", "skinqt/*", "picture/*", "thumbnails/*",
           "editor/*", "tools/*"]

# (fact, its home (globs), pattern that writes it down)
RULES = [
    ("the transparent colour knocked out for showing", ["skinqt/knockout.*"],
     # A pixel compared with the transparent colour (or a see-through value made from it),
     # either way round.
     r"(\]|\bpixel\([^)]*\))[^;{}\n]*?[!=]=\s*\(?\s*(RgbFromColorRef\(\s*)?\w*(knockedOut|seeThrough|[Tt]ransparent)\w*"
     r"|\b\w*(knockedOut|seeThrough|[Tt]ransparent)\w*\s*[!=]=\s*\(?\s*\w+(\[|\.pixel\()"),
    ("the picture file the skin's picture was loaded from", ["editor/picture/picturesource.*"],
     # A string kept for it: named for the picture's file, or said to be it.
     r"QString\s+\w*[Pp]icture\w*(Path|File|Source)\w*\s*[;={]"
     r"|QString\s+\w*([Pp]ath|[Ff]ile)\w*\s*;[^\n]*\bpicture file"),
]


def sources(top):
    listed = subprocess.run(["git", "-C", top, "ls-files", "-z", "--", "*.cpp", "*.h", "*.ui"],
                            check=True, capture_output=True).stdout.decode().split("\0")
    return [p for p in listed if p and any(fnmatch.fnmatch(p, g) for g in PRODUCT)]


def main():
    top = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(
        os.path.dirname(os.path.abspath(__file__))))
    found = 0
    files = sources(top)
    for fact, homes, pattern in RULES:
        expression = re.compile(pattern, re.M)
        for path in files:
            if any(fnmatch.fnmatch(path, home) for home in homes):
                continue
            with open(os.path.join(top, path), encoding="utf-8") as text:
                content = text.read()
            for match in expression.finditer(content):
                line = content.count("\n", 0, match.start()) + 1
                print(f"{path}:{line}: {fact} written again (its home: {', '.join(homes)})")
                found += 1
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
