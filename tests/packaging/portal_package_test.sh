#!/usr/bin/env bash
# Builds the portal's .deb and checks what a school's IT staff relies on: its Debian dependencies,
# the files in their places, the systemd unit passing systemd's own checks, the maintainer scripts
# making the user and the settings once (and keeping an edited settings file), and the unpacked
# portal-server started with the command line the unit makes from the sample settings, answering
# over HTTPS until it is stopped.
#
# Usage: portal_package_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
unit=planet-runner-portal.service
work=$(mktemp -d /tmp/planet-runner-portal-package-XXXXXX)
server_pid=""
cleanup() {
    [ -z "$server_pid" ] || kill "$server_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work/pkg" -D CPACK_COMPONENTS_ALL=portal \
    >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/pkg/planet-runner-portal_*.deb)
[ "$(dpkg-deb -f "$deb" Section)" = web ] || fail "section"
depends=$(dpkg-deb -f "$deb" Depends)
# The HTTPS front is header-only (Boost.Beast on Asio); TLS is OpenSSL's own package.
for package in adduser libssl3 libsqlite3-0 libpq5 libsodium23; do
    [[ "$depends" == *"$package"* ]] || fail "Depends lacks $package: $depends"
done
[[ "$depends" != *libsdl* && "$depends" != *libgl* ]] || fail "the game's libraries: $depends"

dpkg-deb -x "$deb" "$work/root"
dpkg-deb -e "$deb" "$work/control"
usr=$work/root/usr
sample=$usr/share/planet-runner-portal/portal.conf.sample
for f in bin/portal-server bin/portal-admin lib/systemd/system/$unit \
    share/planet-runner-portal/portal.conf.sample; do
    [ -e "$usr/$f" ] || fail "missing $f"
done
for program in portal-server portal-admin; do
    if grep -q -a -e "$source" -e "$build" "$usr/bin/$program"; then
        fail "the installed $program names a folder of the build machine"
    fi
done
for script in postinst prerm postrm; do
    [ -x "$work/control/$script" ] || fail "no $script"
done

# ---- the unit: systemd's checks, with the program where it was unpacked ----------------------
sed "s|/usr/bin/portal-server|$usr/bin/portal-server|" "$usr/lib/systemd/system/$unit" \
    >"$work/$unit"
verify=$(systemd-analyze verify "$work/$unit" 2>&1) || fail "systemd-analyze verify: $verify"
[ -z "$verify" ] || fail "systemd-analyze verify: $verify"
# 2.0 of 10 is inside systemd's "OK" band; a unit losing its sandbox goes far above it.
systemd-analyze security --offline=true --threshold=20 "$work/$unit" >"$work/security.log" 2>&1 \
    || { grep '✗' "$work/security.log"; fail "the unit exposes too much"; }

# ---- the maintainer scripts, on a temporary root with the system's tools stubbed ------------
# dpkg gives the scripts DPKG_ROOT when it installs into another root; nothing here touches the
# real system's users, /etc or services.
stubs=$work/stubs
mkdir -p "$stubs" "$work/target/usr/share/planet-runner-portal"
cp "$sample" "$work/target/usr/share/planet-runner-portal/"
cat >"$stubs/getent" <<EOF
#!/bin/sh
grep -qx "\$1 \$2" "$work/accounts"
EOF
cat >"$stubs/addgroup" <<EOF
#!/bin/sh
for last; do :; done
echo "group \$last" >>"$work/accounts"
EOF
cat >"$stubs/adduser" <<EOF
#!/bin/sh
for last; do :; done
echo "passwd \$last" >>"$work/accounts"
EOF
cat >"$stubs/chown" <<EOF
#!/bin/sh
echo "\$*" >>"$work/chown.log"
EOF
cat >"$stubs/systemctl" <<EOF
#!/bin/sh
echo "systemctl \$*" >>"$work/systemctl.log"
exit 1
EOF
chmod +x "$stubs"/*
touch "$work/accounts"
scripts() {
    env PATH="$stubs:$PATH" DPKG_ROOT="$work/target" "$work/control/$1" "${@:2}" \
        || fail "$1 $*"
}
target=$work/target
conf=$target/etc/planet-runner-portal/portal.conf
scripts postinst configure
accounts=$(sort "$work/accounts" | tr '\n' ' ')
[ "$accounts" = "group planet-runner-portal passwd planet-runner-portal " ] \
    || fail "the user and group: $accounts"
cmp -s "$conf" "$sample" || fail "no settings file"
[ "$(stat -c %a "$conf")" = 600 ] || fail "the settings file is open to others"
[ "$(stat -c %a "$target/var/lib/planet-runner-portal")" = 750 ] || fail "the state folder"
grep -qx "planet-runner-portal:planet-runner-portal $target/var/lib/planet-runner-portal" \
    "$work/chown.log" || fail "the state folder is not the service's"
# Again, as on an upgrade: no second user, and a school's edited settings stay.
echo "PORTAL_PORT=8443" >>"$conf"
scripts postinst configure 1.0.0
[ "$(wc -l <"$work/accounts")" = 2 ] || fail "the user made twice: $(cat "$work/accounts")"
[ "$(tail -n 1 "$conf")" = PORTAL_PORT=8443 ] || fail "an upgrade replaced the edited settings"
scripts prerm remove
scripts postrm remove
[ -e "$conf" ] || fail "removing (not purging) took the settings"
scripts postrm purge
[ ! -e "$target/etc/planet-runner-portal" ] || fail "purging left the settings"
[ -d "$target/var/lib/planet-runner-portal" ] || fail "purging deleted the school's data"
[ ! -e "$work/systemctl.log" ] || fail "systemctl for another root: $(cat "$work/systemctl.log")"

# ---- the unpacked portal, started as the unit starts it ---------------------------------------
# The sample settings with this machine's certificate, a store in a folder with a space in its
# name (one argument however it is spelt), any free port, and a ready file through the options.
state="$work/school data"
mkdir -p "$state"
(umask 077 && openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
    -days 2 -subj "/CN=127.0.0.1" -addext "subjectAltName=IP:127.0.0.1" \
    -keyout "$work/portal.key" -out "$work/portal.crt" 2>/dev/null) || fail "openssl"
cat >"$work/overrides.conf" <<EOF
PORTAL_CERT=$work/portal.crt
PORTAL_KEY=$work/portal.key
PORTAL_DB="$state/portal.sqlite"
PORTAL_HOST=127.0.0.1
PORTAL_PORT=0
PORTAL_OPTIONS="--access-log --ready-file $work/ready"
EOF
# systemd's rules for the unit: Environment= first, then the EnvironmentFile over it; in
# ExecStart ${NAME} is one argument and $NAME splits at spaces. The sample says a line left out
# takes the value it shows: the unit's defaults must be those values.
mapfile -d '' command < <(python3 - "$work/$unit" "$sample" "$work/overrides.conf" <<'PY'
import re, shlex, sys
unit = open(sys.argv[1]).read().replace("\\\n", " ")
defaults = dict(re.findall(r"^Environment=([A-Z_]+)=(.*)$", unit, re.M))

def settings(path):
    found = {}
    for line in open(path):
        line = line.strip()
        if line and not line.startswith(("#", ";")):
            name, value = line.split("=", 1)
            found[name] = " ".join(shlex.split(value)) if value else ""
    return found

sample = settings(sys.argv[2])
assert sample == defaults, "sample %r, unit %r" % (sample, defaults)
env = {**defaults, **sample, **settings(sys.argv[3])}
assert re.search(r"^EnvironmentFile=/etc/planet-runner-portal/portal.conf$", unit, re.M), \
    "the unit reads another settings file"
(exec_start,) = re.findall(r"^ExecStart=(.*)$", unit, re.M)
args = []
for word in exec_start.split():
    braced = re.fullmatch(r"\$\{([A-Z_]+)\}", word)
    bare = re.fullmatch(r"\$([A-Z_]+)", word)
    if braced:
        args.append(env[braced.group(1)])
    elif bare:
        args.extend(env[bare.group(1)].split())
    else:
        assert "$" not in word, word
        args.append(word)
sys.stdout.write("".join(a + "\0" for a in args))
PY
)
[ ${#command[@]} -gt 0 ] || fail "no command line from the unit"

# The packaged admin program sets up a school in the same store first.
"$usr/bin/portal-admin" --db "$state/portal.sqlite" --weak-password-hashing-for-tests \
    create-school "Test School" test.teacher >"$work/admin.log" 2>&1 \
    || { cat "$work/admin.log"; fail "portal-admin"; }

"${command[@]}" >"$work/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 100); do
    [ -s "$work/ready" ] && break
    kill -0 "$server_pid" 2>/dev/null || { cat "$work/server.log"; fail "portal-server ended"; }
    sleep 0.1
done
[ -s "$work/ready" ] || { cat "$work/server.log"; fail "portal-server never got ready"; }
port=$(cat "$work/ready")
https() {
    curl -s -o /dev/null -w '%{http_code}' --cacert "$work/portal.crt" "https://127.0.0.1:$port$1"
}
[ "$(https /api/user/settings)" = 401 ] || fail "the game's settings without a login"
[ "$(https /)" = 303 ] || fail "the teachers' pages"
kill -TERM "$server_pid"
status=0
wait "$server_pid" || status=$?
server_pid=""
[ "$status" = 0 ] || { cat "$work/server.log"; fail "portal-server stopped with $status"; }
grep -q "portal-server: listening on https://127.0.0.1:$port" "$work/server.log" \
    || fail "no listening line"
grep -q "GET /api/user/settings 401" "$work/server.log" || fail "--access-log from the options"
[ -s "$state/portal.sqlite" ] || fail "no store in $state"
echo "portal package, unit, maintainer scripts and installed portal: all good"
