#!/bin/sh
# Runs the given command inside a private D-Bus session whose Secret Service is a throw-away
# GNOME keyring, made and unlocked with a fixed password in a fresh home folder. Nothing of
# the user's own session or keyrings is touched, and the keyring is stopped afterwards.
set -eu
session=$(cd "$(dirname "$0")/../../support" && pwd)/private-session.sh
# shellcheck source=SCRIPTDIR/../../support/private-session.sh
. "$session"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kestrova-keyring.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
make_private_home "$scratch"

status=0
# shellcheck disable=SC2016 # the inner shell expands these
dbus-run-session -- sh -c '
  . "$1"
  shift
  echo somepass | gnome-keyring-daemon --foreground --unlock --components=secrets \
    >/dev/null 2>&1 &
  keyring=$!
  # Until the keyring owns its bus name, a call would start a second, locked one.
  if ! wait_for_bus_name org.freedesktop.secrets \
      "run-with-keyring: gnome-keyring-daemon did not start"; then
    kill "$keyring" 2>/dev/null || true
    exit 1
  fi
  # Tests check this before they use a Secret Service: it names the bus made here.
  export KESTROVA_PRIVATE_SECRET_SERVICE="$DBUS_SESSION_BUS_ADDRESS"
  status=0
  "$@" || status=$?
  kill "$keyring" 2>/dev/null || true
  wait "$keyring" 2>/dev/null || true
  exit "$status"' keyring-session "$session" "$@" || status=$?
exit "$status"
