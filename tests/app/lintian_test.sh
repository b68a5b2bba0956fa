#!/usr/bin/env bash
# Builds the Debian package and checks it with lintian, every tag shown
# (errors to pedantic and the experimental ones): lintian_test.sh BUILD_DIR.
# The maintainer's address has no mail domain (the project has none), which
# lintian reports as bogus-mail-host, in the control file and the changelog;
# any other tag fails the test.
set -euo pipefail
build_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$work" >/dev/null
deb=$(ls "$work"/arcdemo_*.deb)
report=$(lintian -EIL +pedantic --suppress-tags bogus-mail-host,bogus-mail-host-in-debian-changelog \
  "$deb" 2>&1 | grep -vx "running with root privileges is not recommended!") || true
if [ -n "$report" ]; then
  echo "lintian on $(basename "$deb"):"
  echo "$report"
  exit 1
fi
echo "lintian: $(basename "$deb") clean"
