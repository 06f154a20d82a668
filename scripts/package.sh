#!/usr/bin/env bash
# Builds the Debian packages libzemvora1, libzemvora-dev, zemvora-tools and
# zemvora-mail from this checkout (dpkg-buildpackage, debian/) and puts them
# into OUTDIR (default build-deb/):
#   scripts/package.sh [OUTDIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$root/build-deb}")
cd "$root"
# One version: the package's is the project's.
project=$(sed -n 's/^project(Zemvora VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
package=$(dpkg-parsechangelog -S Version)
if [[ "$package" != "$project" ]]; then
    echo "debian/changelog says $package, project() says $project" >&2
    exit 1
fi
# dpkg-buildpackage writes next to the source folder; a scratch copy keeps
# the packages and their build out of other checkouts' way.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/zemvora"
git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$work/zemvora"
(cd "$work/zemvora" && dpkg-buildpackage --build=binary --no-sign -j"${JOBS:-$(nproc)}") >&2
mkdir -p "$out"
cp "$work"/*.deb "$out"/
ls "$out"/*.deb
