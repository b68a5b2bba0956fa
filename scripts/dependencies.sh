# Sourced by run.sh and test.sh: makes sure the Debian packages that the build
# and the tests need are installed. As root it installs what is missing;
# otherwise it stops with the one apt-get line to run.

arcdemo_build_packages=(
  cmake g++ make pkg-config
  libpng-dev libcli11-dev libsdl2-dev libncurses-dev libgif-dev
)
arcdemo_test_packages=(
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-apps x11-utils imagemagick
  clang libclang-rt-14-dev python3 dpkg-dev file
)
# The page (scripts/web.sh), and its tests in a browser and under Node.
arcdemo_web_packages=(cmake make emscripten node-acorn nodejs python3)
arcdemo_web_test_packages=(googletest chromium chromium-driver python3-selenium)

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
