#!/bin/sh
# Runs the given command on a private desktop of its own: a fresh home folder, an X server
# (Xvfb) on a free display with its own authority cookie, a private D-Bus session bus and the
# accessibility bus (at-spi-bus-launcher) on it. Qt programs started by the command expose
# their widgets there (xcb platform, accessibility always on). Nothing of the user's own
# display, session bus, keyrings or settings is touched, and everything is stopped afterwards.
set -eu
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kestrova-atspi.XXXXXX")
xvfb=
wm=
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
mkdir -m 700 "$scratch/home" "$scratch/runtime"
export HOME="$scratch/home"
export XDG_RUNTIME_DIR="$scratch/runtime"
export XDG_DATA_HOME="$scratch/home/.local/share"
export XDG_CONFIG_HOME="$scratch/home/.config"
export XDG_CACHE_HOME="$scratch/home/.cache"
export XDG_STATE_HOME="$scratch/home/.local/state"
export TMPDIR="$scratch"
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS GNOME_KEYRING_CONTROL SSH_AUTH_SOCK \
  DISPLAY WAYLAND_DISPLAY XAUTHORITY SESSION_MANAGER QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME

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
tries=0
until grep -q '^[0-9][0-9]*$' "$scratch/display" 2>/dev/null; do
  tries=$((tries + 1))
  if [ "$tries" -gt 200 ] || ! kill -0 "$xvfb" 2>/dev/null; then
    echo "run-on-accessibility-bus: Xvfb did not start:" >&2
    cat "$scratch/xvfb.log" >&2
    exit 1
  fi
  sleep 0.05
done
DISPLAY=":$(cat "$scratch/display")"
export DISPLAY
tries=0
until xdpyinfo >/dev/null 2>&1; do
  tries=$((tries + 1))
  if [ "$tries" -gt 200 ] || ! kill -0 "$xvfb" 2>/dev/null; then
    echo "run-on-accessibility-bus: the display $DISPLAY does not answer:" >&2
    cat "$scratch/xvfb.log" >&2
    exit 1
  fi
  sleep 0.05
done

# A window manager, as every desktop has: it activates the application's window, so the
# window and its focused widget are reported as a screen reader expects. The tablet's own
# layout: one window filling the screen, no title bar.
matchbox-window-manager -use_titlebar no -use_cursor no >"$scratch/wm.log" 2>&1 &
wm=$!
tries=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
  tries=$((tries + 1))
  if [ "$tries" -gt 200 ] || ! kill -0 "$wm" 2>/dev/null; then
    echo "run-on-accessibility-bus: the window manager did not start on $DISPLAY:" >&2
    cat "$scratch/wm.log" "$scratch/xvfb.log" >&2
    exit 1
  fi
  sleep 0.05
done

status=0
dbus-run-session -- sh -c '
  "$0" --launch-immediately >"$TMPDIR/at-spi-bus-launcher.log" 2>&1 &
  launcher=$!
  # Until the launcher owns its name, a program asking for the accessibility bus would start
  # a second one.
  tries=0
  until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null |
      grep -q "boolean true"; do
    tries=$((tries + 1))
    if [ "$tries" -gt 200 ]; then
      echo "run-on-accessibility-bus: at-spi-bus-launcher did not start:" >&2
      cat "$TMPDIR/at-spi-bus-launcher.log" >&2
      kill "$launcher" 2>/dev/null || true
      exit 1
    fi
    sleep 0.05
  done
  export QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  status=0
  "$@" || status=$?
  kill "$launcher" 2>/dev/null || true
  wait "$launcher" 2>/dev/null || true
  exit "$status"' "$launcher" "$@" || status=$?
exit "$status"
