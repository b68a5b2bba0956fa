# Sourced by run.sh, test.sh and web.sh: makes sure the Debian packages that the build
# and the tests need are installed. As root it installs what is missing;
# otherwise it stops with the one apt-get line to run.

# librsvg2-bin renders the icons; dpkg-dev gives Debian's build flags.
arcdemo_build_packages=(
  cmake g++ make pkg-config
  libpng-dev libcli11-dev libsdl2-dev libncurses-dev libgif-dev libwayland-dev
  librsvg2-bin dpkg-dev
)
arcdemo_test_packages=(
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xfonts-base xdotool x11-apps x11-utils x11-xkb-utils imagemagick time
  clang libclang-rt-14-dev python3 dpkg-dev file
  # The renderer's output tests: ACLs (setfacl, getfacl), a signal injected
  # into a chosen system call (strace), another user (setpriv, in util-linux).
  acl strace util-linux
  # The window under Wayland: a weston of the tests' own, libdecor's frame,
  # and Mesa's EGL and software rasteriser, on which SDL's Wayland surface is
  # drawn.
  weston libdecor-0-plugin-1-cairo libegl-mesa0 libgl1-mesa-dri
  # bench/start_figures.py: X11 through XWayland beside Wayland.
  xwayland
  lintian desktop-file-utils appstream man-db
)
# The page (scripts/web.sh), and its tests under Node and in three browser
# engines: Chromium through its driver, Firefox ESR over WebDriver BiDi (with
# websockets), WebKitGTK's MiniBrowser through WebKitWebDriver under Xvfb;
# screenshots read with PIL; npm fetches axe-core for the accessibility tests.
arcdemo_web_packages=(cmake make emscripten node-acorn nodejs python3)
arcdemo_web_test_packages=(googletest python3-selenium python3-pil chromium chromium-driver
  firefox-esr python3-websockets libwebkit2gtk-4.1-0 webkit2gtk-driver xvfb)
# Debian's npm only where there is no npm yet: a Node.js from elsewhere
# brings its own, and its package conflicts with Debian's npm.
command -v npm >/dev/null 2>&1 || arcdemo_web_test_packages+=(npm)

# The builds for other processors: Debian's cross compilers, qemu-user for
# the arm64 tests, and the libraries of each from its multiarch -dev packages.
arcdemo_foreign_architectures=(arm64 i386)
arcdemo_cross_packages=(g++-aarch64-linux-gnu g++-i686-linux-gnu qemu-user-static binutils)
for arcdemo_architecture in "${arcdemo_foreign_architectures[@]}"; do
  for arcdemo_package in libpng-dev libgif-dev libncurses-dev libsdl2-dev libx11-dev \
      libwayland-dev libgtest-dev libgmock-dev libbenchmark-dev pkgconf; do
    arcdemo_cross_packages+=("$arcdemo_package:$arcdemo_architecture")
  done
done
unset arcdemo_architecture arcdemo_package
# The i386 programs run natively in the end-to-end tests, the window under
# weston among them: libdecor's frame and Mesa's EGL of their own kind.
arcdemo_cross_packages+=(libdecor-0-plugin-1-cairo:i386 libegl-mesa0:i386 libgl1-mesa-dri:i386)

# Adds the foreign architectures that dpkg does not know yet; the next
# install then updates the package lists (root only).
arcdemo_require_architectures() {
  local missing=()
  local architecture
  for architecture in "$@"; do
    dpkg --print-foreign-architectures | grep -qx "$architecture" || missing+=("$architecture")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    for architecture in "${missing[@]}"; do
      echo "Adding the architecture $architecture" >&2
      dpkg --add-architecture "$architecture" || return 1
    done
  else
    echo "Missing Debian architectures. Add them with:" >&2
    for architecture in "${missing[@]}"; do
      echo "  sudo dpkg --add-architecture $architecture" >&2
    done
    return 1
  fi
}

arcdemo_require_packages() {
  local missing=()
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing ${missing[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q >&2 || return 1
    apt-get install -y -q --no-install-recommends "${missing[@]}" >&2 || return 1
  else
    echo "Missing Debian packages. Install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    return 1
  fi
}
