#!/usr/bin/env bash
# A soak run: the demo player plays LEVEL headless for MINUTES game minutes (faster than real
# time, every frame 0.02 s) in a throwaway data folder. Fails on a non-zero exit (a sanitizer's
# finding included) or a run that stopped short.
#   tests/sanitizers/soak.sh build-full/game arctic-level 10
set -euo pipefail
game="$1"
level="$2"
minutes="${3:-10}"
here="$(cd "$(dirname "$0")" && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
frames=$(( minutes * 60 * 50 ))
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$here/lsan.supp}"
export SDL_AUDIODRIVER=dummy
"$game" --headless --autoplay --fixed-dt 0.02 --seed 7 --frames "$frames" --scene "$level" \
    --data-dir "$scratch/data" --report "$scratch/report.json" > "$scratch/log.txt" 2>&1 || {
    status=$?
    tail -n 60 "$scratch/log.txt"
    echo "soak: $level stopped with status $status"
    exit 1
}
python3 - "$scratch/report.json" "$minutes" "$level" <<'PY'
import json, sys
report = json.load(open(sys.argv[1]))
wanted = float(sys.argv[2]) * 60 - 0.5
print(f"soak: {sys.argv[3]}: {report['frames']} frames, {report['gameSeconds']:.0f} game s in "
      f"{report['wallSeconds']:.0f} s, score {report.get('score', 0):.0f}, "
      f"peak {report['peakMemoryKb'] // 1024} MB, warnings {report['warnings']}")
sys.exit(0 if report["gameSeconds"] >= wanted else 1)
PY
