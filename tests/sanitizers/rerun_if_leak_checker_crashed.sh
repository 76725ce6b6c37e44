#!/usr/bin/env bash
# Runs a test program of the sanitizer build (ctest calls it with the program and its arguments).
# At exit the leak checker stops every thread and looks through their memory; once in many
# thousands of runs its own tracer thread dies there ("Tracer caught signal 11", reported as "a
# fatal error" of LeakSanitizer), after the tests have run and passed. That says nothing about the
# game, so such a run is made once more. Every other failure, a leak report among them, stands, and
# so does the second run's result.
set -uo pipefail
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
"$@" >"$out" 2>&1
status=$?
cat "$out"
if [ "$status" -ne 0 ] && grep -q "Tracer caught signal" "$out" &&
    grep -q "LeakSanitizer has encountered a fatal error" "$out" &&
    ! grep -q "ERROR: LeakSanitizer: detected memory leaks" "$out"; then
    echo "rerun_if_leak_checker_crashed: the leak checker crashed after the run; running it again"
    "$@"
    exit $?
fi
exit "$status"
