#!/usr/bin/env bash
# Installs the Debian 12 packages the build needs, only those that are missing.
#   install-deps.sh          build and demo packages
#   install-deps.sh --test   also the database servers and the tools the tests use
set -euo pipefail

pkgs=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools qt6-svg-dev
      libqt6sql6-sqlite libqt6sql6-mysql libqt6sql6-psql libqt6sql6-odbc
      libsqlite3-dev sqlite3 libpq-dev libcurl4-openssl-dev
      # The PDF writer: HarfBuzz (shaping and font subsets) and zlib.
      libharfbuzz-dev zlib1g-dev
      # The faces layouts are drawn with (fonts/fonts.conf): metric twins of the
      # Windows core fonts, DejaVu, and Greek/Cyrillic/CJK for fallback.
      fonts-liberation2 fonts-crosextra-carlito fonts-crosextra-caladea fonts-dejavu-core
      fonts-wqy-microhei)
if [[ "${1:-}" == "--test" ]]; then
  pkgs+=(mariadb-server postgresql poppler-utils xvfb xauth python3-reportlab python3-reportlab-accel
        libreoffice-writer libreoffice-calc chromium python3-aiosmtpd openssl dpkg-dev
        # PDF checks (qpdf --check, a second reader) and the benchmarks'
        # tools (memory profile, the cairo spike).
        qpdf mupdf-tools heaptrack libcairo2-dev
        # The Debian packages' checks: lintian, the desktop entry, the man
        # pages (man --warnings) and the unit (systemd-analyze, which the
        # systemd package brings even where systemd does not run).
        lintian desktop-file-utils man-db groff-base systemd
        # The packages themselves: dpkg-buildpackage with debhelper (debian/).
        debhelper

        # libFuzzer targets (scripts/fuzz.sh): clang with its fuzzer and sanitizer runtimes
        clang libclang-rt-14-dev)
fi

missing=()
for p in "${pkgs[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}" >&2
  SUDO=""
  [[ $(id -u) -ne 0 ]] && SUDO="sudo"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
