#!/usr/bin/env python3
"""Writes text/nfc_tables.cpp, the character data behind text::nfc, from
Unicode's own files (Debian's unicode-data package puts them in
/usr/share/unicode).

    text/make_nfc_tables.py [UNICODE_DIR] > text/nfc_tables.cpp

The output is committed, so a build needs neither Python nor the data files;
run this again when moving to a newer Unicode version, and keep it equal to
the Unicode version of the ICU the tests compare against.

Taken from the files:
- UnicodeData.txt: the canonical combining class of every character and its
  canonical decomposition (compatibility mappings, those with a <tag>, are
  not canonical and stay out);
- CompositionExclusions.txt: the characters NFC never composes to, besides
  those excluded by rule (singletons and non-starter decompositions, derived
  here from UnicodeData.txt, as the file itself says they are).
Hangul syllables are left to the algorithm in nfc.cpp.
"""

import os
import re
import sys

BLOCK_BITS = 7
BLOCK_SIZE = 1 << BLOCK_BITS
LAST_CODE_POINT = 0x10FFFF
HANGUL_FIRST, HANGUL_LAST = 0xAC00, 0xD7A3


def read_unicode_data(path):
    combining_class = {}
    raw_decomposition = {}
    with open(path, encoding="utf-8") as data:
        for line in data:
            fields = line.rstrip("\n").split(";")
            code = int(fields[0], 16)
            ccc = int(fields[3])
            if ccc:
                combining_class[code] = ccc
            mapping = fields[5]
            if mapping and not mapping.startswith("<"):
                raw_decomposition[code] = [int(part, 16) for part in mapping.split()]
    return combining_class, raw_decomposition


def read_exclusions(path):
    excluded = set()
    with open(path, encoding="utf-8") as data:
        for line in data:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            match = re.fullmatch(r"([0-9A-F]+)(?:\.\.([0-9A-F]+))?", line)
            if not match:
                sys.exit(f"unexpected line in CompositionExclusions.txt: {line!r}")
            first = int(match.group(1), 16)
            last = int(match.group(2) or match.group(1), 16)
            excluded.update(range(first, last + 1))
    return excluded


def unicode_version(path):
    with open(path, encoding="utf-8") as data:
        match = re.match(r"# CompositionExclusions-(\d+\.\d+\.\d+)\.txt", data.readline())
    if not match:
        sys.exit("CompositionExclusions.txt does not name its Unicode version")
    return match.group(1)


def full_decomposition(code, raw):
    if code not in raw:
        return [code]
    out = []
    for part in raw[code]:
        out.extend(full_decomposition(part, raw))
    return out


def emit_numbers(out, name, ctype, values, per_line=16):
    out.append(f"const {ctype} {name}[] = {{")
    for i in range(0, len(values), per_line):
        out.append("    " + ", ".join(str(v) for v in values[i:i + per_line]) + ",")
    out.append("};")
    out.append("")


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/unicode"
    unicode_data = os.path.join(folder, "UnicodeData.txt")
    exclusions_file = os.path.join(folder, "CompositionExclusions.txt")
    combining_class, raw = read_unicode_data(unicode_data)
    excluded = read_exclusions(exclusions_file)
    version = unicode_version(exclusions_file)

    # Primary composites: two-character canonical decompositions that are
    # neither excluded by the file nor by rule (a non-starter decomposition:
    # the character or the first of its two is not a starter).
    compositions = []
    for code, parts in raw.items():
        if len(parts) != 2 or code in excluded:
            continue
        if combining_class.get(code, 0) or combining_class.get(parts[0], 0):
            continue
        compositions.append((parts[0], parts[1], code))
    compositions.sort()
    second_of_pair = {second for _, second, _ in compositions}

    # The decompositions, each as its length followed by its characters, in
    # one pool; entry 0 stands for "none".
    pool = [0]
    decomposition_at = {}
    for code in sorted(raw):
        decomposition_at[code] = len(pool)
        parts = full_decomposition(code, raw)
        pool.append(len(parts))
        pool.extend(parts)
    if len(pool) > 0xFFFF:
        sys.exit("the decomposition pool outgrew 16 bits")

    # One record per distinct (class, combines with the previous, decomposition).
    records = [(0, 0, 0)]
    record_of = {records[0]: 0}
    per_code = [0] * (LAST_CODE_POINT + 1)
    for code in sorted(set(combining_class) | set(raw) | second_of_pair):
        record = (combining_class.get(code, 0), 1 if code in second_of_pair else 0, decomposition_at.get(code, 0))
        if record not in record_of:
            record_of[record] = len(records)
            records.append(record)
        per_code[code] = record_of[record]

    # Two stages: a block number for each 128 characters, then a record number
    # for each character of a block; equal blocks are stored once.
    blocks = []
    block_of = {}
    block_index = []
    for start in range(0, LAST_CODE_POINT + 1, BLOCK_SIZE):
        block = tuple(per_code[start:start + BLOCK_SIZE])
        if block not in block_of:
            block_of[block] = len(blocks)
            blocks.append(block)
        block_index.append(block_of[block])

    out = [
        "// Generated by text/make_nfc_tables.py from Unicode " + version + "'s UnicodeData.txt",
        "// and CompositionExclusions.txt. Do not edit; run the script again instead.",
        '#include "text/nfc_tables.h"',
        "",
        "namespace text::nfc_data {",
        "",
        f'const char kUnicodeVersion[] = "{version}";',
        f"static_assert(kBlockBits == {BLOCK_BITS}, \"the tables were cut in blocks of {BLOCK_SIZE}\");",
        "",
        "const CharRecord kRecords[] = {",
    ]
    for ccc, backward, decomposition in records:
        out.append(f"    {{{ccc}, {backward}, {decomposition}}},")
    out.append("};")
    out.append("")
    emit_numbers(out, "kBlockIndex", "std::uint16_t", block_index)
    emit_numbers(out, "kBlockRecords", "std::uint16_t", [r for block in blocks for r in block])
    emit_numbers(out, "kDecompositionPool", "char32_t", pool, per_line=12)
    out.append("const Composition kCompositions[] = {")
    for first, second, composite in compositions:
        out.append(f"    {{0x{first:04X}, 0x{second:04X}, 0x{composite:04X}}},")
    out.append("};")
    out.append(f"const std::size_t kCompositionCount = {len(compositions)};")
    out.append("")
    out.append("}  // namespace text::nfc_data")
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
