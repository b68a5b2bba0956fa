#!/bin/sh
# Runs a command against a private virtual X server, which ends with it.
set -eu
number_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$number_file" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null; rm -f "$number_file"' EXIT
tries=0
until [ -s "$number_file" ]; do
  tries=$((tries + 1))
  if [ "$tries" -gt 100 ] || ! kill -0 "$server" 2>/dev/null; then
    echo "run_under_xvfb: the virtual X server did not start" >&2
    exit 1
  fi
  sleep 0.05
done
DISPLAY=":$(cat "$number_file")"
export DISPLAY
unset SDL_VIDEODRIVER WAYLAND_DISPLAY
status=0
"$@" || status=$?
exit "$status"
