#!/usr/bin/env bash
# Builds the .deb from the build folder, unpacks it into a temporary root, and checks what a
# school's IT staff relies on: the Debian dependencies, the files in their places, no path of the
# build machine inside the game, the installed game running headless from another folder with
# its own content, and the desktop entry, metainfo and man page passing their validators.
#
# Usage: installed_package_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
id=org.planetrunner.PlanetRunner
work=$(mktemp -d /tmp/planet-runner-package-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1 \
    || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/pkg/planet-runner_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for package in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 \
    libbullet libsqlite3-0 libsecret-1-0 librsvg2-2 libcairo2 libgles2 libgl1-mesa-dri; do
    [[ "$depends" == *"$package"* ]] || fail "Depends lacks $package: $depends"
done
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section"

# Unpacked somewhere no build ever was: any prefix must do.
dpkg-deb -x "$deb" "$work/root"
usr=$work/root/usr
for f in bin/planet-runner share/planet-runner/content/levels share/applications/$id.desktop \
    share/metainfo/$id.metainfo.xml share/icons/hicolor/scalable/apps/$id.svg \
    share/man/man6/planet-runner.6.gz; do
    [ -e "$usr/$f" ] || fail "missing $f"
done
for size in 16 24 32 48 64 128 256 512; do
    [ -e "$usr/share/icons/hicolor/${size}x$size/apps/$id.png" ] || fail "no ${size}px icon"
done
if grep -q -a -e "$source" -e "$build" "$usr/bin/planet-runner"; then
    fail "the installed game names a folder of the build machine"
fi

# Started by name from another folder, with a fresh home: it finds its own content.
mkdir -p "$work/elsewhere" "$work/home"
run() {
    (cd "$work/elsewhere" && env -u XDG_DATA_HOME HOME="$work/home" PATH="$usr/bin:$PATH" \
        SDL_AUDIODRIVER=dummy planet-runner --headless --autoplay --scene arctic-level \
        --fixed-dt 0.02 --seed 3 --frames 300 "$@")
}
run --report "$work/report.json" >"$work/run.log" 2>&1 || { cat "$work/run.log"; fail "the game"; }
python3 - "$work/report.json" <<'PY' || fail "the run's report"
import json, sys
r = json.load(open(sys.argv[1]))
assert r["frames"] == 300, r
assert r.get("segmentsPlaced", 0) >= 10, "no track was built: %r" % r
PY
[ -e "$work/home/.local/share/planet-runner/preferences.sqlite" ] || fail "no preferences in the home"

# Without its content the game says so; --content-dir still wins over the installed copy.
mv "$usr/share/planet-runner/content" "$work/moved-content"
if run >"$work/run.log" 2>&1; then fail "ran without its content"; fi
grep -q "no content folder found" "$work/run.log" || { cat "$work/run.log"; fail "no message"; }
run --content-dir "$work/moved-content" >"$work/run.log" 2>&1 \
    || { cat "$work/run.log"; fail "--content-dir"; }

# The validators.
desktop-file-validate "$usr/share/applications/$id.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml" || fail "metainfo"
warnings=$(zcat "$usr/share/man/man6/planet-runner.6.gz" | LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z 2>&1)
[ -z "$warnings" ] || fail "man page: $warnings"
# The metainfo shows the README's pictures, and every one of them is committed.
python3 - "$usr/share/metainfo/$id.metainfo.xml" "$source" <<'PY' || fail "screenshots"
import os, re, sys, xml.etree.ElementTree as ET
listed = sorted(os.path.basename(i.text) for i in ET.parse(sys.argv[1]).iter("image"))
readme = open(os.path.join(sys.argv[2], "README.md"), encoding="utf-8").read()
shown = sorted(set(os.path.basename(p) for p in re.findall(r"\(docs/screenshots/([^)]+)\)", readme)))
assert listed == shown, "metainfo %s, README %s" % (listed, shown)
for name in listed:
    assert os.path.isfile(os.path.join(sys.argv[2], "docs", "screenshots", name)), name
PY
echo "package, installed game and validators: all good"
