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

# The tests', benchmarks' and fuzzers' sources and scripts, for the rules about their helpers.
AROUND = ["tests/*", "bench/*", "scripts/*", "fuzz/*"]

# (fact, its home (globs), pattern that writes it down[, where it looks (globs), PRODUCT
# unless given])
RULES = [
    ("the journal entry's magic", ["fileio/journalentry.h"], r"PWJRNL|'P',\s*'W',\s*'J'"),
    # The names of the journal's files in the file layer; the tool's JSON says "set-aside" of
    # an entry's state, which is a word of its own.
    ("the journal's file names (entries, reasons, the set-aside folder)", ["fileio/journalentry.h"],
     r'"(\.entry|\.reason|set-aside)"', ["fileio/*"]),
    ("the check scripts' fail()", ["tests/support/checklib.sh"], r"^\s*fail\s*\(\)", AROUND),
    ("the X display a check script starts", ["tests/support/checklib.sh"], r"^\s*Xvfb\s", AROUND),
    ("the X display a benchmark starts", ["bench/display.cpp"], r'"-displayfd"', AROUND),
    # The programs a skin can be for: the window's list, the gallery and the tool take
    # their names from the one list, as a whole literal, an entry of a form, or "1 Jotter Desk".
    ("the target programs' names", ["skinqt/targetprograms.*"],
     r'"(Jotter|Rally|Moss) Desk"|>(Jotter|Rally|Moss) Desk</string>|\b[0-9] (Jotter|Rally|Moss) Desk'),
    # Their ids compared with or given as a number, a list's index taken for one, or the
    # tool's "1, 2 or 3".
    ("the target programs' ids", ["skinqt/targetprograms.*"],
     r'\b(ProgramId|programId|id)\s*(==|!=|<=|>=|<|>|=)\s*[1-9]'
     r'|\b(ProgramId(\(\))?|currentIndex\(\))\s*[-+]\s*1\b|\b1, 2 or 3\b'),
    # A verdict goes into a stream and comes out of one in one place.
    ("a verdict's record", ["skinqt/skinreport.*"],
     r'operator\s*(<<|>>)\s*\(\s*QDataStream\s*&[^)]*TSkinVerdict'
     r'|(<<|>>)\s*(qu?int32\()?[\w.>-]*\b(ChecksumMismatch|StoredChecksum|ComputedChecksum|OldContentLost)\b'),
    # The editor's settings: opened in one place (the file made the user's alone first),
    # every key with its type and default in one table.
    ("the editor's settings opened", ["editor/settings/editorsettings.cpp", "editor/settings/editorsettings.h"],
     r"<\s*QSettings\s*>|\bQSettings\s*(::|\(|\{|\s+\w+\s*[({])|\bEditorSettings\s*\("),
    ("a settings key", ["editor/settings/settingskeys.h"],
     r'"(Folders|Window|Gallery|Preview|FileDialogs)/|"RecentSkins"|"(OpenSkin|SaveSkin|LoadPicture|SavePicture)"'
     r"|\bTSetting\s*<[^;(){}]*>\s*\w*\s*\{"),
    ("the start-up skin's name", ["editor/startup/startupskin.cpp"], r'"default_jd\.tws"'),
    ("the skin files' dialog filter", ["editor/widgets/filedialogrequests.cpp"],
     r'tr\("Tamber Works Skin \(\*\.tws\)"\)'),
    ("the failed save's box", ["editor/save/skinsave.cpp"], r'tr\("File write error"\)'),
    ("the questions of a save that cannot keep the file whole", ["editor/widgets/messageboxes.cpp"],
     r'tr\("Save without (protection against a crash|the file\'s extended attributes)\?"\)'),
    ("the transparent colour knocked out for showing", ["skinqt/knockout.*"],
     # A pixel compared with the transparent colour (or a see-through value made from it),
     # either way round.
     r"(\]|\bpixel\([^)]*\))[^;{}\n]*?[!=]=\s*\(?\s*(RgbFromColorRef\(\s*)?\w*(knockedOut|seeThrough|[Tt]ransparent)\w*"
     r"|\b\w*(knockedOut|seeThrough|[Tt]ransparent)\w*\s*[!=]=\s*\(?\s*\w+(\[|\.pixel\()"),
    ("the picture file the skin's picture was loaded from", ["editor/picture/picturesource.*"],
     # A string kept for it: named for the picture's file, or said to be it.
     r"QString\s+\w*[Pp]icture\w*(Path|File|Source)\w*\s*[;={]"
     r"|QString\s+\w*([Pp]ath|[Ff]ile)\w*\s*;[^\n]*\bpicture file"),
    ("the question about recovery copies is asked by the offer alone", ["editor/recovery/recoveryoffer.cpp",
     "editor/recovery/recoverydialog.*"], r"\bTRecoveryDialog\b"),
    ("the boxes about recovery copies", ["editor/recovery/recoveryoffer.cpp"],
     r'"(A copy|Copies) of unsaved edits (cannot|is not|are not)'),
    ("what a folder of copies that is not the user's alone means", ["editor/recovery/recoverycopies.cpp"],
     r"No copy of unsaved edits is written there"),
]


def sources(top, where):
    listed = subprocess.run(["git", "-C", top, "ls-files", "-z", "--", "*.cpp", "*.h", "*.ui", "*.sh"],
                            check=True, capture_output=True).stdout.decode().split("\0")
    return [p for p in listed if p and any(fnmatch.fnmatch(p, g) for g in where)]


def main():
    top = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(
        os.path.dirname(os.path.abspath(__file__))))
    found = 0
    for fact, homes, pattern, *where in RULES:
        files = sources(top, where[0] if where else PRODUCT)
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
