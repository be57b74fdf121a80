#!/bin/sh
# Runs the given command inside a private D-Bus session whose Secret Service is a throw-away
# GNOME keyring, made and unlocked with a fixed password in a fresh home folder. Nothing of
# the user's own session or keyrings is touched, and the keyring is stopped afterwards.
set -eu
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kestrova-keyring.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir -m 700 "$scratch/home" "$scratch/runtime"
export HOME="$scratch/home"
export XDG_RUNTIME_DIR="$scratch/runtime"
export XDG_DATA_HOME="$scratch/home/.local/share"
export XDG_CONFIG_HOME="$scratch/home/.config"
export XDG_CACHE_HOME="$scratch/home/.cache"
unset DBUS_SESSION_BUS_ADDRESS GNOME_KEYRING_CONTROL SSH_AUTH_SOCK DISPLAY WAYLAND_DISPLAY

status=0
dbus-run-session -- sh -c '
  echo somepass | gnome-keyring-daemon --foreground --unlock --components=secrets \
    >/dev/null 2>&1 &
  keyring=$!
  # Until the keyring owns its bus name, a call would start a second, locked one.
  tries=0
  until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null |
      grep -q "boolean true"; do
    tries=$((tries + 1))
    if [ "$tries" -gt 200 ]; then
      echo "run-with-keyring: gnome-keyring-daemon did not start" >&2
      kill "$keyring" 2>/dev/null || true
      exit 1
    fi
    sleep 0.05
  done
  # Tests check this before they use a Secret Service: it names the bus made here.
  export KESTROVA_PRIVATE_SECRET_SERVICE="$DBUS_SESSION_BUS_ADDRESS"
  status=0
  "$@" || status=$?
  kill "$keyring" 2>/dev/null || true
  wait "$keyring" 2>/dev/null || true
  exit "$status"' keyring-session "$@" || status=$?
exit "$status"
