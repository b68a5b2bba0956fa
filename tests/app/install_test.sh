#!/usr/bin/env bash
# Installs into a temporary prefix and runs the installed renderer, looks at
# each installed file as its reader (man, the desktop, AppStream) takes it,
# then builds the Debian package: install_test.sh BUILD_DIR [EMULATOR...]
# (the emulator for another processor).
set -euo pipefail
build_dir=$1
shift
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() {
  echo "$*"
  exit 1
}
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in $build_dir/CMakeCache.txt"
cmake --install "$build_dir" --prefix "$prefix" >/dev/null
man6=$prefix/share/man/man6
doc=$prefix/share/doc/arcdemo
for file in games/arcdemo games/arcdemo-render share/man/man6/arcdemo.6.gz \
    share/doc/arcdemo/README.md share/doc/arcdemo/copyright share/doc/arcdemo/changelog.gz \
    share/applications/arcdemo.desktop share/metainfo/arcdemo.metainfo.xml \
    share/icons/hicolor/scalable/apps/arcdemo.svg share/lintian/overrides/arcdemo; do
  [ -e "$prefix/$file" ] || fail "not installed: $file"
done
# Section 6's programs live in games/, nothing in bin/.
[ ! -e "$prefix/bin" ] || fail "installed into bin/: $(ls "$prefix/bin")"

cd "$prefix"
"$@" "$prefix/games/arcdemo-render" --sweeps 0 --output dots.png
[ "$(head -c 8 dots.png | od -An -tx1 | tr -d ' ')" = "89504e470d0a1a0a" ] || fail "not a PNG"

# The man pages: gzip -9n (no name, no time stamp, best compression: the
# header's flags, time and extra flags are 0, 0 and 2), the alias a link.
[ "$(head -c 9 "$man6/arcdemo.6.gz" | od -An -tx1 | tr -d ' \n')" = "1f8b08000000000002" ] ||
  fail "arcdemo.6.gz is not gzip -9n: $(head -c 10 "$man6/arcdemo.6.gz" | od -An -tx1)"
[ -L "$man6/arcdemo-render.6.gz" ] && [ "$(readlink "$man6/arcdemo-render.6.gz")" = arcdemo.6.gz ] ||
  fail "arcdemo-render.6.gz is not a link to arcdemo.6.gz"
zcat "$man6/arcdemo.6.gz" | grep -q "^\.TH ARCDEMO 6 [0-9-]* \"arcdemo $version\"" ||
  fail "man page broken or not of version $version: $(zcat "$man6/arcdemo.6.gz" | head -1)"
# What whatis and apropos show, as man-db reads it from the page.
whatis_line=$(lexgrog "$man6/arcdemo.6.gz")
grep -q '"arcdemo - .* 640x480 16-colour screen"' <<<"$whatis_line" ||
  fail "whatis line: $whatis_line"

# The licence: the package's copyright file is machine-readable and carries
# the text of LICENSE.
copyright=$doc/copyright
source_dir=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build_dir/CMakeCache.txt")
head -1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "copyright is not DEP-5"
grep -qx 'License: MIT' "$copyright" || fail "copyright names no MIT licence"
diff <(sed -n '/^Permission/,$p' "$source_dir/LICENSE" | grep -v '^$') \
  <(sed -n '/^ Permission/,$p' "$copyright" | sed 's/^ //' | grep -vx '\.') ||
  fail "the copyright file's licence text is not LICENSE's"
zcat "$doc/changelog.gz" | head -1 | grep -q "^arcdemo ($version) " || fail "changelog not of $version"

# The menu entry, the AppStream data and the icons, as their tools read them.
desktop-file-validate "$prefix/share/applications/arcdemo.desktop" || fail "desktop entry invalid"
grep -q "^Exec=.* $prefix/games/arcdemo\$" "$prefix/share/applications/arcdemo.desktop" ||
  fail "the menu entry does not start the installed program: $(grep ^Exec= "$prefix/share/applications/arcdemo.desktop")"
metainfo=$prefix/share/metainfo/arcdemo.metainfo.xml
appstream=$(appstreamcli validate --no-net "$metainfo" 2>&1 || true)
! grep -q '^E:' <<<"$appstream" || fail "AppStream data: $appstream"
grep -q "<release version=\"$version\" date=\"[0-9-]*\"/>" "$metainfo" || fail "no release $version"
for size in 16 32 48 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/arcdemo.png
  [ "$(identify -format '%wx%h' "$icon" 2>/dev/null)" = "${size}x${size}" ] ||
    fail "icon ${size}x${size} missing or of another size"
done

# The users' README: each picture it shows is installed where it points.
pictures=$(grep -o '!\[[^]]*\]([^)]*)' "$doc/README.md" | sed 's/.*(\(.*\))/\1/')
[ -n "$pictures" ] || fail "the README shows no picture"
for picture in $pictures; do
  [ -f "$doc/$picture" ] || fail "the README's picture $picture is not in $doc"
done

# The Debian package, its dependencies taken from the libraries it links.
cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$prefix/package" >/dev/null
deb=$(ls "$prefix"/package/arcdemo_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl2 libpng16 libgif7 libtinfo6; do
  case "$depends" in *"$library"*) ;; *) fail "package does not depend on $library: $depends" ;; esac
done
# The package's architecture is the one the programs were built for.
architecture=$(dpkg-deb -f "$deb" Architecture)
machine=$(LC_ALL=C readelf -h "$prefix/games/arcdemo-render" | sed -n 's/^ *Machine: *//p')
case "$architecture:$machine" in
  amd64:*X86-64 | arm64:AArch64 | i386:*80386) ;;
  *) fail "package for $architecture holds a program for $machine" ;;
esac
contents=$(dpkg-deb -c "$deb")
for program in arcdemo arcdemo-render; do
  grep -q "\./usr/games/$program\$" <<<"$contents" || fail "package lacks /usr/games/$program"
done
! grep -q '\./usr/bin/' <<<"$contents" || fail "package holds /usr/bin"
echo "installed and ran; package $(basename "$deb"), $(stat -c %s "$deb") bytes, Depends: $depends"
