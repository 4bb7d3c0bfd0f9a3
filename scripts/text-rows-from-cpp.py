#!/usr/bin/env python3
"""Moves text pairs from an old hand-kept app/LocalizationTable.cpp into app/localization/texts.tsv.

The table used to be a C++ file; a branch made before the change may still add rows to it. After
merging such a branch, run

    scripts/text-rows-from-cpp.py app/LocalizationTable.cpp [--origin app] [--write]

It lists the pairs whose key texts.tsv lacks, as TSV rows, and says on stderr where the English
of a key both hold differs. With --write it appends the new rows to texts.tsv; then delete the
old .cpp file, since the build makes the table from texts.tsv.
"""
import argparse
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
TEXTS = ROOT / "app" / "localization" / "texts.tsv"
HEADER = ROOT / "app" / "Localization.h"

ROW = re.compile(r'^\s*\{(?:u"((?:[^"\\]|\\.)*)"|KeyPageNotes::(\w+)),\s*u"((?:[^"\\]|\\.)*)"\},\s*$')
NOTE = re.compile(r'inline constexpr QStringView (\w+) = u"((?:[^"\\]|\\.)*)";')


def from_cpp(text):
    """A C++ literal's body as TSV text: the escapes \\n, \\t and \\\\ stay, \\" becomes a quote."""
    out, i = [], 0
    while i < len(text):
        if text[i] == "\\":
            nxt = text[i + 1]
            if nxt in "nt\\":
                out.append("\\" + nxt)
            elif nxt in "\"'":
                out.append(nxt)
            else:
                sys.exit(f"unsupported escape \\{nxt} in: {text}")
            i += 2
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("cpp", type=pathlib.Path)
    parser.add_argument("--origin", default="app", choices=["given", "written", "app", "host"])
    parser.add_argument("--write", action="store_true", help="append the new rows to texts.tsv")
    args = parser.parse_args()

    notes = dict(NOTE.findall(HEADER.read_text(encoding="utf-8")))
    lines = TEXTS.read_text(encoding="utf-8").splitlines()
    known = {}
    for line in lines[1:]:
        if not line:
            continue
        key, english, context, _ = line.split("\t")
        known[key + ("|" + context if context else "")] = english

    new_rows = []
    for line in args.cpp.read_text(encoding="utf-8").splitlines():
        match = ROW.match(line)
        if not match:
            continue
        literal, note, english = match.groups()
        key = from_cpp(literal) if literal is not None else from_cpp(notes[note])
        english = from_cpp(english)
        if key in known:
            if known[key] != english:
                print(f"differs: {key}\n  texts.tsv: {known[key]}\n  {args.cpp}: {english}", file=sys.stderr)
            continue
        plain, _, context = key.rpartition("|") if "|" in key else (key, "", "")
        new_rows.append("\t".join([plain, english, context, args.origin]))
        known[key] = english

    for row in new_rows:
        print(row)
    if args.write and new_rows:
        with TEXTS.open("a", encoding="utf-8") as out:
            out.write("\n".join(new_rows) + "\n")
        print(f"appended {len(new_rows)} rows to {TEXTS.relative_to(ROOT)}", file=sys.stderr)


if __name__ == "__main__":
    main()
