#!/usr/bin/env python3
"""Fails when one call's arguments hold two or more random draws.

The order in which a call's arguments are worked out is the compiler's, so two draws from one
generator in one argument list give values that differ between compilers (and could between
builds), and a fixed-step run would no longer repeat elsewhere. Draw one value a statement.
Braced lists (T{a, b}) are worked out left to right and are not reported.

Usage: check_random_args.py [ROOT] [FOLDER...]; the folders default to engine and game.
"""
import os
import re
import sys

# The generators' draws: the engine's, and the file-local helpers over them.
DRAW = re.compile(r"(?:OrnRand_(?:Float|Int|Box|Vector|UnitVector|UnitVectorXZ)|Rand|RandomIndex)$")
NAME_BEFORE = re.compile(r"([A-Za-z_][\w:]*)\s*$")
NOT_CALLS = {"if", "while", "for", "switch", "return", "sizeof", "decltype"}


def strip(text):
    """The source without comments, strings and character literals, lines kept."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def findings(path):
    text = strip(open(path, encoding="utf-8", errors="replace").read())
    stack = []  # [offset, name before the parenthesis, draws inside]
    found = []
    for i, c in enumerate(text):
        if c == "(":
            m = NAME_BEFORE.search(text, max(0, i - 80), i)
            stack.append([i, m.group(1) if m else "", 0])
        elif c == ")" and stack:
            start, name, draws = stack.pop()
            if draws >= 2 and name and name not in NOT_CALLS:
                found.append((text.count("\n", 0, start) + 1, name, draws))
            if stack:
                if DRAW.search(name):
                    stack[-1][2] += 1
                elif not name:  # a parenthesised sub-expression belongs to the call around it
                    stack[-1][2] += draws
    return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    folders = sys.argv[2:] or ["engine", "game"]
    bad = 0
    for folder in folders:
        for base, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(base, name)
                for line, call, draws in findings(path):
                    print("%s:%d: %s(...) draws %d random values in its arguments, in the "
                          "compiler's order: draw one a statement"
                          % (os.path.relpath(path, root), line, call, draws))
                    bad += 1
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
