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
    ("the journal entry's magic", ["fileio/journalentry.h"], r"PWJRNL|'P',\s*'W',\s*'J'"),
    ("the journal's file names (entries, reasons, the set-aside folder)", ["fileio/journalentry.h"],
     r'"(\.entry|\.reason|set-aside)"'),
    ("the question about recovery copies is asked by the offer alone", ["editor/recovery/recoveryoffer.cpp",
     "editor/recovery/recoverydialog.*"], r"\bTRecoveryDialog\b"),
    ("the boxes about recovery copies", ["editor/recovery/recoveryoffer.cpp"],
     r'"(A copy|Copies) of unsaved edits (cannot|is not|are not)'),
    ("what a folder of copies that is not the user's alone means", ["editor/recovery/recoverycopies.cpp"],
     r"No copy of unsaved edits is written there"),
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
