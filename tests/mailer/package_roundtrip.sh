#!/bin/sh
# Builds the Debian packages (scripts/package.sh), runs lintian on each
# (failing on any error or warning), installs them with dpkg, builds a small C
# host against them with pkg-config, runs a demo report with it and with the
# installed zemvreport, uses the installed programs, and purges the packages,
# checking that nothing they installed is left but the users' data.
#
# It changes the machine (dpkg -i / --purge), so it runs only when asked:
#   ZEMV_TEST_DEB=1 package_roundtrip.sh SOURCE_DIR      (as root, e.g. in CI)
set -eu
src=${1:?usage: package_roundtrip.sh SOURCE_DIR}
packages="libzemvora1 libzemvora-dev zemvora-tools zemvora-mail"
if [ "${ZEMV_TEST_DEB:-}" != 1 ]; then
    echo "SKIP: set ZEMV_TEST_DEB=1 to build, install and purge the zemvora packages on this machine"
    exit 77
fi
if [ "$(id -u)" != 0 ]; then
    echo "SKIP: dpkg -i needs root"
    exit 77
fi
for p in $packages zemvora; do
    if dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "installed"; then
        echo "FAIL: the package $p is already installed; not touching it"
        exit 1
    fi
done

work=$(mktemp -d)
cleanup() {
    # shellcheck disable=SC2086
    dpkg --purge $packages >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

"$src/scripts/package.sh" "$work/pkg" >"$work/package.log" 2>&1 || { tail -n 80 "$work/package.log"; fail "package.sh"; }
debs=""
for p in $packages; do
    deb=$(ls "$work"/pkg/${p}_*.deb 2>/dev/null | head -n 1)
    [ -n "$deb" ] || fail "no package $p was built"
    debs="$debs $deb"
    dpkg-deb --info "$deb" | sed -n '/Package:/,$p'
done

# lintian: no error and no warning on any package.
# shellcheck disable=SC2086
lintian --fail-on error,warning $debs || fail "lintian"

# shellcheck disable=SC2086
dpkg -i $debs || fail "dpkg -i (missing dependencies?)"
: >"$work/files"
for p in $packages; do
    dpkg -L "$p" >>"$work/files"
done

for f in /usr/bin/zemvmailer /usr/bin/zemvsetup /usr/bin/zemvreport /lib/systemd/system/ZemvMail.service \
         /usr/share/man/man1/zemvreport.1.gz /usr/share/man/man1/zemvmailer.1.gz /usr/share/man/man1/zemvsetup.1.gz \
         /usr/share/bash-completion/completions/zemvreport /usr/share/applications/zemvsetup.desktop \
         /usr/share/icons/hicolor/scalable/apps/zemvsetup.svg; do
    [ -e "$f" ] || fail "$f is not installed"
done
pkg-config --exists zemvora || fail "no pkg-config file zemvora.pc"
grep -q '/zemvora\.h$' "$work/files" || fail "zemvora.h is not installed"
grep -qi '/cmake/zemvora/.*config\.cmake$' "$work/files" || fail "no CMake package files"
grep -q '/libzemvora\.so\.1$' "$work/files" || fail "libzemvora.so.1 is not installed"
getent passwd _zemvmail >/dev/null || fail "the mail sender's user _zemvmail was not created"
[ "$(stat -c %U /var/lib/zemvora)" = _zemvmail ] || fail "/var/lib/zemvora does not belong to _zemvmail"
[ "$(zemvreport --version)" = "zemvreport $(dpkg-query -W -f='${Version}' zemvora-tools)" ] \
    || fail "zemvreport --version is not the package's version"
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
# The same report with the installed command line.
zemvreport --base "$work/base" --alias ZemvDemo run 'Sched\Daily' -o "$work/daily-cli.pdf" >/dev/null \
    || fail "the installed zemvreport did not run the demo report"
[ "$(head -c 4 "$work/daily-cli.pdf")" = "%PDF" ] || fail "zemvreport wrote no PDF"

zemvmailer --help >/dev/null 2>&1 || fail "zemvmailer does not start"
printf 'pw\n' >"$work/pw"
zemvsetup --base "$work/base" --set-account --host 127.0.0.1 --user u --password-file "$work/pw" >/dev/null \
    || fail "zemvsetup --set-account"
[ "$(stat -c %a "$work/base/ZemvMail.ini")" = 600 ] || fail "the account file is not private"
zemvsetup --base "$work/base" --status || fail "zemvsetup --status"
# The packaged service's folder: root sets the account up, the service user reads it.
zemvsetup --base /var/lib/zemvora --set-account --host 127.0.0.1 >/dev/null || fail "zemvsetup on /var/lib/zemvora"
[ "$(stat -c %U /var/lib/zemvora/ZemvMail.ini)" = _zemvmail ] || fail "the service user cannot read its account"

# shellcheck disable=SC2086
dpkg --purge $packages || fail "dpkg --purge"
left=0
while read -r f; do
    # Folders (and /lib, a link to one on merged-/usr systems) are shared.
    if [ -f "$f" ] || { [ -L "$f" ] && [ ! -d "$f" ]; }; then
        echo "left behind: $f"
        left=1
    fi
done <"$work/files"
[ "$left" = 0 ] || fail "the purge left files"
[ -f "$work/base/ZemvMail.ini" ] || fail "the purge removed the user's data"
[ -f /var/lib/zemvora/ZemvMail.ini ] || fail "the purge removed the service's account"
rm -rf /var/lib/zemvora
echo "PASS"
