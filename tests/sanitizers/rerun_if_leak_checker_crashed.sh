#!/usr/bin/env bash
# Runs a test program of the sanitizer build (ctest calls it with the program and its arguments).
# At exit the leak checker stops every thread and looks through their memory; now and then, on a
# busy machine, its own tracer thread dies there ("Tracer caught signal 11" while scanning a range,
# reported as "a fatal error" of LeakSanitizer) after the tests have run and passed. That says
# nothing about the game, so such a run is made again, up to twice more, after a pause, with the
# checker telling which threads it found (for whoever looks into it). Every other failure, a leak
# report among them, stands, and so does the last run's result.
set -uo pipefail
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
for attempt in 1 2 3; do
    "$@" >"$out" 2>&1
    status=$?
    cat "$out"
    if [ "$status" -eq 0 ] || [ "$attempt" -eq 3 ] || ! grep -q "Tracer caught signal" "$out" ||
        ! grep -q "LeakSanitizer has encountered a fatal error" "$out" ||
        grep -q "ERROR: LeakSanitizer: detected memory leaks" "$out"; then
        exit "$status"
    fi
    echo "rerun_if_leak_checker_crashed: the leak checker crashed after the run (attempt" \
        "$attempt); running it again"
    export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}verbosity=1:log_threads=1"
    sleep 2
done
