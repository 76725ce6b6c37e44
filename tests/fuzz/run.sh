#!/usr/bin/env bash
# Runs one fuzz target for SECONDS (default: until stopped) from its seed corpus.
#   tests/fuzz/run.sh build-full/tests/fuzz/level_file_fuzzer 900
# New inputs go to fuzz-corpus/<target>/ beside the program (kept between runs); a finding is
# written to fuzz-findings/<target>/ as crash-*/leak-*/timeout-* and the run fails.
set -euo pipefail
target="$1"
seconds="${2:-0}"
shift $(( $# >= 2 ? 2 : 1 ))
here="$(cd "$(dirname "$0")" && pwd)"
name="$(basename "$target")"
corpus="$(dirname "$(realpath "$target")")/fuzz-corpus/$name"
seeds="$(mktemp -d)"
trap 'rm -rf "$seeds"' EXIT
findings="$(dirname "$(realpath "$target")")/fuzz-findings/$name"
mkdir -p "$corpus" "$findings"
"$here/seed_corpora.sh" "$name" "$seeds"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export LSAN_OPTIONS="suppressions=$here/../sanitizers/lsan.supp"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
exec "$target" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2560 -max_len=65536 \
    -artifact_prefix="$findings/" -print_final_stats=1 "$@" "$corpus" "$seeds"
