#!/usr/bin/env bash
# Installs into a temporary prefix and runs the installed renderer:
# install_test.sh BUILD_DIR [EMULATOR...] (the emulator for another processor).
set -euo pipefail
build_dir=$1
shift
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build_dir" --prefix "$prefix" >/dev/null
for file in bin/arcdemo-render share/man/man6/arcdemo.6 share/doc/arcdemo/README.md; do
  [ -e "$prefix/$file" ] || { echo "not installed: $file"; exit 1; }
done
cd "$prefix"
"$@" "$prefix/bin/arcdemo-render" --sweeps 0 --output dots.png
[ "$(head -c 8 dots.png | od -An -tx1 | tr -d ' ')" = "89504e470d0a1a0a" ] || { echo "not a PNG"; exit 1; }
grep -q '^\.TH ARCDEMO 6' "$prefix/share/man/man6/arcdemo.6" || { echo "man page broken"; exit 1; }
# The Debian package, its dependencies taken from the libraries it links.
cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$prefix/package" >/dev/null
deb=$(ls "$prefix"/package/arcdemo_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl2 libpng16 libgif7 libtinfo6; do
  case "$depends" in *"$library"*) ;; *) echo "package does not depend on $library: $depends"; exit 1 ;; esac
done
# The package's architecture is the one the programs were built for.
architecture=$(dpkg-deb -f "$deb" Architecture)
machine=$(LC_ALL=C readelf -h "$prefix/bin/arcdemo-render" | sed -n 's/^ *Machine: *//p')
case "$architecture:$machine" in
  amd64:*X86-64 | arm64:AArch64 | i386:*80386) ;;
  *) echo "package for $architecture holds a program for $machine"; exit 1 ;;
esac
contents=$(dpkg-deb -c "$deb")
grep -q './usr/bin/arcdemo$' <<<"$contents" || { echo "package lacks arcdemo"; exit 1; }
echo "installed and ran; package $(basename "$deb"), $(stat -c %s "$deb") bytes, Depends: $depends"
