#!/bin/sh
# Runs the given command on a private desktop of its own: a fresh home folder, an X server
# (Xvfb) on a free display with its own authority cookie, a private D-Bus session bus and the
# accessibility bus (at-spi-bus-launcher) on it. Qt programs started by the command expose
# their widgets there (xcb platform, accessibility always on). Nothing of the user's own
# display, session bus, keyrings or settings is touched, and everything is stopped afterwards.
set -eu
session=$(cd "$(dirname "$0")/../../support" && pwd)/private-session.sh
# shellcheck source=SCRIPTDIR/../../support/private-session.sh
. "$session"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kestrova-atspi.XXXXXX")
xvfb=
wm=
# shellcheck disable=SC2317 # run by the trap
cleanup() {
  for pid in $wm $xvfb; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
make_private_home "$scratch"
unset QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME

launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || launcher=$(command -v at-spi-bus-launcher || true)
if [ -z "$launcher" ] || ! command -v Xvfb >/dev/null 2>&1 ||
  ! command -v matchbox-window-manager >/dev/null 2>&1; then
  echo "run-on-accessibility-bus: at-spi2-core, xvfb and matchbox-window-manager are" \
    "needed (scripts/setup)" >&2
  exit 1
fi

# One MIT cookie for any display number (family, address and number left open), so the server
# picks a free display itself (-displayfd) and no other client of this machine gets in.
export XAUTHORITY="$scratch/Xauthority"
: >"$XAUTHORITY"
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
echo "ffff 0000  0000  0012 4d49542d4d414749432d434f4f4b49452d31 0010 $cookie" |
  xauth -q -f "$XAUTHORITY" nmerge -
Xvfb -displayfd 3 -auth "$XAUTHORITY" -nolisten tcp -screen 0 1024x768x24 \
  3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
xvfb=$!
wait_until -p "$xvfb" -l "$scratch/xvfb.log" "run-on-accessibility-bus: Xvfb did not start:" \
  grep -q '^[0-9][0-9]*$' "$scratch/display" || exit 1
DISPLAY=":$(cat "$scratch/display")"
export DISPLAY
wait_until -p "$xvfb" -l "$scratch/xvfb.log" \
  "run-on-accessibility-bus: the display $DISPLAY does not answer:" xdpyinfo || exit 1

# A window manager, as every desktop has: it activates the application's window, so the
# window and its focused widget are reported as a screen reader expects. The tablet's own
# layout: one window filling the screen, no title bar.
matchbox-window-manager -use_titlebar no -use_cursor no >"$scratch/wm.log" 2>&1 &
wm=$!
# shellcheck disable=SC2317 # run by wait_until
window_manager_runs() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
wait_until -p "$wm" -l "$scratch/wm.log" -l "$scratch/xvfb.log" \
  "run-on-accessibility-bus: the window manager did not start on $DISPLAY:" \
  window_manager_runs || exit 1

status=0
# shellcheck disable=SC2016 # the inner shell expands these
dbus-run-session -- sh -c '
  . "$1"
  shift
  "$0" --launch-immediately >"$TMPDIR/at-spi-bus-launcher.log" 2>&1 &
  launcher=$!
  # Until the launcher owns its name, a program asking for the accessibility bus would start
  # a second one.
  if ! wait_for_bus_name org.a11y.Bus -l "$TMPDIR/at-spi-bus-launcher.log" \
      "run-on-accessibility-bus: at-spi-bus-launcher did not start:"; then
    kill "$launcher" 2>/dev/null || true
    exit 1
  fi
  export QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  status=0
  "$@" || status=$?
  kill "$launcher" 2>/dev/null || true
  wait "$launcher" 2>/dev/null || true
  exit "$status"' "$launcher" "$session" "$@" || status=$?
exit "$status"
