#!/usr/bin/env bash
# Runs a command against a real secret service: a private D-Bus session with an unlocked
# gnome-keyring in a throwaway home folder. Used by the credential store's tests.
set -euo pipefail
if [ "${1:-}" != "--inside" ]; then
    exec dbus-run-session -- "$0" --inside "$@" 2>&1
fi
shift
scratch="$(mktemp -d)"
keyring_pid=""
cleanup() {
    [ -n "$keyring_pid" ] && kill "$keyring_pid" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT
export HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/run" XDG_DATA_HOME="$scratch/data"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME"
chmod 700 "$XDG_RUNTIME_DIR"
# --unlock reads the new keyring's password from standard input.
printf 'test-password' > "$scratch/password"
gnome-keyring-daemon --foreground --unlock --components=secrets \
    < "$scratch/password" > "$scratch/keyring.log" 2>&1 &
keyring_pid=$!
for _ in $(seq 1 100); do
    if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q true; then
        break
    fi
    sleep 0.05
done
export PLANET_RUNNER_TEST_KEYRING=1
# The daemon, so that a test can make the service stop answering (kill -STOP) and come back.
export PLANET_RUNNER_TEST_KEYRING_PID="$keyring_pid"
"$@"
