#!/usr/bin/env python3
"""Checks the five interface text tables.

Usage: python3 tools/localisation/check_tables.py [--dir DIR] [--keys FILE]

Reads gc_EN.json, gc_DE.json, gc_HR.json, gc_BAQ.json and gc_ES.json from DIR
(default: content/Localisation of this repository) and reports, one line per
finding, naming the file and the key:

  - a table that is missing, not UTF-8 or not JSON;
  - a top level that is not an object with an "items" array;
  - an item that is not an object, or whose "key" or "value" is missing or not
    a string; an object that repeats a member name;
  - a key that is not ASCII lower case and dot-separated (screen.item...);
  - an empty value;
  - a key repeated within one table;
  - a key that some tables have and others lack;
  - keys in a different order than in gc_EN.json (only when the key sets agree);
  - with --keys FILE: a key listed in FILE (one per line; blank lines and lines
    starting with '#' are skipped) that a table lacks.

Exit status: 0 when nothing was found, 1 on any finding, 2 on bad arguments.
"""

import argparse
import json
import os
import re
import sys

TABLES = ("gc_EN", "gc_DE", "gc_HR", "gc_BAQ", "gc_ES")
KEY_PATTERN = re.compile(r"^[a-z0-9_]+(\.[a-z0-9_]+)+$")


class _RepeatedMember(Exception):
    pass


def _pairs_no_repeats(pairs):
    seen = set()
    for name, _ in pairs:
        if name in seen:
            raise _RepeatedMember(name)
        seen.add(name)
    return dict(pairs)


def load_table(path, findings):
    """Returns the list of (key, value) in file order, or None if unusable.

    Items that are malformed are reported and skipped, so one bad item does
    not hide findings about the rest of the table.
    """
    name = os.path.basename(path)
    try:
        with open(path, "rb") as f:
            raw = f.read()
    except OSError as e:
        findings.append("%s: cannot read table: %s" % (name, e.strerror or e))
        return None
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError as e:
        findings.append("%s: not UTF-8 at byte %d" % (name, e.start))
        return None
    if text.startswith("\ufeff"):
        findings.append("%s: starts with a byte-order mark" % name)
        text = text[1:]
    try:
        data = json.loads(text, object_pairs_hook=_pairs_no_repeats)
    except _RepeatedMember as e:
        findings.append("%s: an object repeats the member %r" % (name, e.args[0]))
        return None
    except ValueError as e:
        findings.append("%s: not valid JSON: %s" % (name, e))
        return None

    if not isinstance(data, dict):
        findings.append("%s: top level is not an object" % name)
        return None
    items = data.get("items")
    if not isinstance(items, list):
        findings.append("%s: no \"items\" array at the top level" % name)
        return None

    entries = []
    for index, item in enumerate(items):
        where = "%s: item %d" % (name, index)
        if not isinstance(item, dict):
            findings.append("%s: not an object" % where)
            continue
        key = item.get("key")
        value = item.get("value")
        if not isinstance(key, str):
            findings.append("%s: \"key\" is %s" % (where, "missing" if key is None else "not a string"))
            continue
        if not isinstance(value, str):
            findings.append("%s: key %r: \"value\" is %s"
                            % (name, key, "missing" if value is None else "not a string"))
            continue
        entries.append((key, value))
    return entries


def check_tables(table_dir, keys_file=None):
    """Returns the list of findings (empty when all is well)."""
    findings = []
    tables = {}  # name -> list of (key, value)
    for table in TABLES:
        entries = load_table(os.path.join(table_dir, table + ".json"), findings)
        if entries is not None:
            tables[table] = entries

    key_sets = {}
    for table, entries in tables.items():
        name = table + ".json"
        first_index = {}
        for index, (key, value) in enumerate(entries):
            if not KEY_PATTERN.match(key):
                findings.append("%s: key %r: not ASCII lower case and dot-separated" % (name, key))
            if value.strip() == "":
                findings.append("%s: key %r: empty value" % (name, key))
            if key in first_index:
                findings.append("%s: key %r: repeated (entries %d and %d)"
                                % (name, key, first_index[key], index))
            else:
                first_index[key] = index
        key_sets[table] = set(first_index)

    # Every key must be in every table that could be read.
    all_keys = set()
    for keys in key_sets.values():
        all_keys |= keys
    for table in TABLES:
        if table not in key_sets:
            continue
        for key in sorted(all_keys - key_sets[table]):
            holders = [t + ".json" for t in TABLES if t in key_sets and key in key_sets[t]]
            findings.append("%s.json: key %r: missing (present in %s)" % (table, key, ", ".join(holders)))

    # Same order as the English table, once the sets agree and nothing repeats.
    reference = tables.get(TABLES[0])
    if reference is not None:
        ref_keys = [k for k, _ in reference]
        for table in TABLES[1:]:
            if table not in tables:
                continue
            keys = [k for k, _ in tables[table]]
            if sorted(keys) != sorted(ref_keys) or len(set(keys)) != len(keys):
                continue
            for position, (mine, theirs) in enumerate(zip(keys, ref_keys)):
                if mine != theirs:
                    findings.append("%s.json: key %r: out of order (entry %d is %r in %s.json)"
                                    % (table, mine, position, theirs, TABLES[0]))
                    break

    if keys_file is not None:
        try:
            with open(keys_file, encoding="utf-8") as f:
                wanted = [line.strip() for line in f]
        except (OSError, UnicodeDecodeError) as e:
            findings.append("%s: cannot read key list: %s" % (keys_file, e))
            wanted = []
        listed = os.path.basename(keys_file)
        seen = set()
        for key in wanted:
            if not key or key.startswith("#") or key in seen:
                continue
            seen.add(key)
            for table in TABLES:
                if table in key_sets and key not in key_sets[table]:
                    findings.append("%s.json: key %r: listed in %s but missing" % (table, key, listed))

    return findings


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    default_dir = os.path.normpath(os.path.join(here, "..", "..", "content", "Localisation"))
    parser = argparse.ArgumentParser(description="Checks the five interface text tables.")
    parser.add_argument("--dir", default=default_dir, help="folder of the tables (default: %(default)s)")
    parser.add_argument("--keys", metavar="FILE", help="file of keys, one per line, that every table must have")
    args = parser.parse_args(argv)

    findings = check_tables(args.dir, args.keys)
    for line in findings:
        print(line)
    if findings:
        print("%d finding(s) in %s" % (len(findings), args.dir), file=sys.stderr)
        return 1
    print("ok: %d tables in %s agree" % (len(TABLES), args.dir))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
