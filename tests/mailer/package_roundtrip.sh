#!/bin/sh
# Builds the Debian package from a finished build, installs it with dpkg,
# builds a small C host against it with pkg-config, runs a demo report with
# it, uses the installed programs, and purges the package, checking that
# nothing it installed is left.
#
# It changes the machine (dpkg -i / --purge), so it runs only when asked:
#   ZEMV_TEST_DEB=1 package_roundtrip.sh BUILD_DIR      (as root, e.g. in CI)
set -eu
build=${1:?usage: package_roundtrip.sh BUILD_DIR}
if [ "${ZEMV_TEST_DEB:-}" != 1 ]; then
    echo "SKIP: set ZEMV_TEST_DEB=1 to build, install and purge the zemvora package on this machine"
    exit 77
fi
if [ "$(id -u)" != 0 ]; then
    echo "SKIP: dpkg -i needs root"
    exit 77
fi
if dpkg-query -W -f='${Status}' zemvora 2>/dev/null | grep -q "installed"; then
    echo "FAIL: a zemvora package is already installed; not touching it"
    exit 1
fi

work=$(mktemp -d)
cleanup() {
    dpkg --purge zemvora >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

(cd "$build" && cpack -G DEB -B "$work/pkg") >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/pkg/zemvora_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "cpack made no .deb"
echo "Package: $deb"
dpkg-deb --info "$deb" | sed -n '/Package:/,$p'

dpkg -i "$deb" || fail "dpkg -i (missing dependencies?)"
dpkg -L zemvora >"$work/files"

for f in /usr/bin/zemvmailer /usr/bin/zemvsetup /usr/share/zemvora/ZemvMail.service.in; do
    [ -e "$f" ] || fail "$f is not installed"
done
command -v zemvreport >/dev/null || fail "zemvreport is not installed"
pkg-config --exists zemvora || fail "no pkg-config file zemvora.pc"
grep -q '/zemvora\.h$' "$work/files" || fail "zemvora.h is not installed"
grep -qi '/cmake/zemvora/.*config\.cmake$' "$work/files" || fail "no CMake package files"
grep -q '/libzemvora\.so' "$work/files" || fail "libzemvora.so is not installed"
makedemo=$(grep '/make_demo\.sh$' "$work/files" | head -n 1)
[ -n "$makedemo" ] || fail "the demo is not installed"

# A host written in C, built the way a host's developer would.
cat >"$work/host.c" <<'C'
#include <zemvora.h>
#include <stdio.h>
#include <string.h>

int main(int argc, char **argv)
{
    ZemvInitInfo info;
    memset(&info, 0, sizeof info);
    strcpy(info.alias, "ZemvDemo");
    strncpy(info.baseFolder, argv[1], sizeof info.baseFolder - 1);
    info.dbKind = ZEMV_DBKIND_SQLITE;
    int rc = Zemv_Init(&info);
    if (rc != 0 || !info.opened) {
        fprintf(stderr, "Zemv_Init: %d\n", rc);
        return 1;
    }
    rc = Zemv_RunReportToFile("Sched\\Daily", "", "pdf", argv[2]);
    if (rc != 0) {
        char why[512];
        Zemv_GetLastError(why, sizeof why);
        fprintf(stderr, "Zemv_RunReportToFile: %d %s\n", rc, why);
        return 1;
    }
    Zemv_Close();
    return 0;
}
C
# shellcheck disable=SC2046
cc -std=c99 -Wall -o "$work/host" "$work/host.c" $(pkg-config --cflags --libs zemvora) || fail "the C host does not build"
sh "$makedemo" "$work/base" >/dev/null || fail "make_demo.sh"
QT_QPA_PLATFORM=offscreen ZEMV_DIALOGS=stderr "$work/host" "$work/base" "$work/daily.pdf" || fail "the demo report did not run"
[ "$(head -c 4 "$work/daily.pdf")" = "%PDF" ] || fail "the demo report is not a PDF"

zemvmailer --help >/dev/null 2>&1 || fail "zemvmailer does not start"
printf 'pw\n' >"$work/pw"
zemvsetup --base "$work/base" --set-account --host 127.0.0.1 --user u --password-file "$work/pw" >/dev/null \
    || fail "zemvsetup --set-account"
[ "$(stat -c %a "$work/base/ZemvMail.ini")" = 600 ] || fail "the account file is not private"
zemvsetup --base "$work/base" --status || fail "zemvsetup --status"

dpkg --purge zemvora || fail "dpkg --purge"
left=0
while read -r f; do
    if [ -f "$f" ] || [ -L "$f" ]; then
        echo "left behind: $f"
        left=1
    fi
done <"$work/files"
[ "$left" = 0 ] || fail "the purge left files"
[ -f "$work/base/ZemvMail.ini" ] || fail "the purge removed the user's data"
echo "PASS"
