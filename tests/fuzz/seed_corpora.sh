#!/usr/bin/env bash
# Fills FOLDER with the seed inputs of fuzz target NAME, taken from the shipped files.
#   tests/fuzz/seed_corpora.sh level_file_fuzzer /tmp/seeds
set -euo pipefail
name="$1"
out="$2"
root="$(cd "$(dirname "$0")/../.." && pwd)"
mkdir -p "$out"
copy() { for f in "$@"; do cp "$f" "$out/$(basename "$(dirname "$f")")-$(basename "$f")"; done; }
case "$name" in
    level_file_fuzzer) copy "$root"/content/levels/*.json "$root"/tests/fixtures/levels/*.json ;;
    challenge_content_fuzzer) copy "$root"/content/Content/WrittenContent/*.json ;;
    language_table_fuzzer) copy "$root"/content/Localisation/*.json ;;
    json_fuzzer)
        copy "$root"/content/levels/*.json "$root"/content/Localisation/gc_EN.json \
            "$root"/content/Content/WrittenContent/level1_content_EN.json
        copy "$root"/tests/fuzz/seeds/json/* ;;
    preferences_fuzzer | command_line_fuzzer | portal_answer_fuzzer | answer_batch_fuzzer) copy "$root"/tests/fuzz/seeds/"${name%_fuzzer}"/* ;;
    *) echo "seed_corpora.sh: no seeds for $name" >&2; exit 1 ;;
esac
