#!/usr/bin/env bash
# Installs into a temporary prefix and runs the installed renderer.
set -euo pipefail
build_dir=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build_dir" --prefix "$prefix" >/dev/null
for file in bin/arcdemo-render share/man/man6/arcdemo.6 share/doc/arcdemo/README.md; do
  [ -e "$prefix/$file" ] || { echo "not installed: $file"; exit 1; }
done
cd "$prefix"
"$prefix/bin/arcdemo-render" --sweeps 0 --output dots.png
[ "$(head -c 8 dots.png | od -An -tx1 | tr -d ' ')" = "89504e470d0a1a0a" ] || { echo "not a PNG"; exit 1; }
grep -q '^\.TH ARCDEMO 6' "$prefix/share/man/man6/arcdemo.6" || { echo "man page broken"; exit 1; }
echo "installed and ran"
