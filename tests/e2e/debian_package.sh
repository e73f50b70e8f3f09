#!/usr/bin/env bash
# The Debian package as CPack builds it from the build folder: lintian finds no error in it, its
# dependencies were worked out from the binaries, and the program unpacked from it runs from
# wherever it was unpacked.
# Usage: debian_package.sh PATH_TO_VEXAR (in the build folder that is packaged)
set -euo pipefail

readonly BUILD_DIR=$(cd "$(dirname "$1")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/vexar-deb.XXXXXX")
trap 'status=$?; ((status == 0)) && rm -rf "$work" || echo "The failed test files are kept in $work" >&2' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cpack --config "$BUILD_DIR/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.out" 2>&1 ||
    fail "cpack failed: $(cat "$work/cpack.out")"
deb=$(ls "$work"/vexar_*.deb)

lintian "$deb" >"$work/lintian.out" 2>&1 || true
! grep '^E:' "$work/lintian.out" || fail "lintian reports errors"

[[ $(dpkg-deb -f "$deb" Section) == education ]] || fail "the section is '$(dpkg-deb -f "$deb" Section)'"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in 'libqt6core6 (>=' 'libqt6svg6' 'libqt6printsupport6' 'libc6 (>=' qt6-qpa-plugins libasound2 libmpg123-0 fonts-liberation; do
    [[ "$depends" == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
done
[[ -n $(dpkg-deb -f "$deb" Description | sed -n 2p) ]] || fail "the description has no long part"

dpkg-deb -x "$deb" "$work/root"
for file in usr/bin/vexar usr/share/vexar/pictures/background_title.svg usr/share/vexar/sounds/click.wav \
    usr/share/man/man1/vexar.1.gz usr/share/doc/vexar/copyright; do
    [[ -f "$work/root/$file" ]] || fail "the package has no $file"
done
ls "$work"/root/usr/lib/*vexar/libvexar_class_report.so "$work"/root/usr/share/applications/*.desktop \
    "$work"/root/usr/share/metainfo/*.metainfo.xml >/dev/null || fail "modules, menu entry or metainfo missing"

# Every place that names the version names the package's.
version=$(dpkg-deb -f "$deb" Version)
grep -q "<release version=\"$version\"" "$work"/root/usr/share/metainfo/*.metainfo.xml ||
    fail "the metainfo's latest release is not $version"
zcat "$work/root/usr/share/doc/vexar/changelog.gz" | head -n1 | grep -q "^vexar ($version)" ||
    fail "the changelog's latest entry is not $version"

# The unpacked program, far from /usr, answers and sums up a log with the report module beside it.
printf '20.12.2026 05:43:07\xc8\xe2\xe0\xed\xee\xe2\r\n \xd0\xf32: \xe7\xed 150 \xee\xf8 3 \xe2\xf0 120 \xf1\xe5\xea, \xf1\xea\xee\xf0 75 \xe7\xed / \xec\xe8\xed;\r\n' >"$work/vexa.txt"
env -u DISPLAY "$work/root/usr/bin/vexar" --version | grep -q "$version" ||
    fail "the unpacked program's --version does not give the package's version"
env -u DISPLAY "$work/root/usr/bin/vexar" --summary "$work/vexa.txt" --pdf "$work/class.pdf" 2>"$work/pdf.err" ||
    fail "the unpacked program cannot write the PDF: $(cat "$work/pdf.err")"
pdftotext "$work/class.pdf" - | grep -q 'Иванов' || fail "the PDF does not hold Иванов's row"
echo "PASS: $(basename "$deb"), $(grep -c '^W:' "$work/lintian.out") lintian warnings, no errors"
