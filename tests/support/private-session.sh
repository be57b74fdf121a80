# shellcheck shell=sh
# Sourced (POSIX sh) by the scripts that run a test in a private session of its own: a fresh home
# folder and waits for the parts of that session to come up. Function-local names start with an
# underscore and the function's initials, as POSIX sh has no local variables.

# make_private_home DIR: DIR/home becomes the home with every XDG folder inside it, DIR/runtime
# the runtime folder and DIR the folder for temporary files; nothing names the user's own session
# bus, accessibility bus, keyring agents, display or session manager any more.
make_private_home() {
  mkdir -m 700 "$1/home" "$1/runtime"
  export HOME="$1/home"
  export XDG_RUNTIME_DIR="$1/runtime"
  export XDG_DATA_HOME="$1/home/.local/share"
  export XDG_CONFIG_HOME="$1/home/.config"
  export XDG_CACHE_HOME="$1/home/.cache"
  export XDG_STATE_HOME="$1/home/.local/state"
  export TMPDIR="$1"
  unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS GNOME_KEYRING_CONTROL SSH_AUTH_SOCK \
    DISPLAY WAYLAND_DISPLAY XAUTHORITY SESSION_MANAGER
}

# wait_until [-p PID] [-l LOG]... MESSAGE CMD...: runs CMD (its output discarded) every 0.05 s
# until it succeeds. When it has failed 201 times (about 10 s), or process PID has ended after a
# failed try, prints MESSAGE and then each LOG to stderr and returns 1.
wait_until() {
  _wu_pid=
  _wu_logs=0
  while :; do
    case $1 in
    -p)
      _wu_pid=$2
      shift 2
      ;;
    -l)
      _wu_logs=$((_wu_logs + 1))
      eval "_wu_log$_wu_logs=\$2"
      shift 2
      ;;
    *) break ;;
    esac
  done
  _wu_message=$1
  shift
  _wu_tries=0
  until "$@" >/dev/null 2>&1; do
    _wu_tries=$((_wu_tries + 1))
    if [ "$_wu_tries" -gt 200 ] || { [ -n "$_wu_pid" ] && ! kill -0 "$_wu_pid" 2>/dev/null; }; then
      echo "$_wu_message" >&2
      _wu_i=1
      while [ "$_wu_i" -le "$_wu_logs" ]; do
        eval "cat \"\$_wu_log$_wu_i\"" >&2
        _wu_i=$((_wu_i + 1))
      done
      return 1
    fi
    sleep 0.05
  done
}

# bus_name_has_owner NAME: whether NAME is owned on the session bus now.
bus_name_has_owner() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q "boolean true"
}

# wait_for_bus_name NAME [-p PID] [-l LOG]... MESSAGE: wait_until NAME is owned on the session bus.
wait_for_bus_name() {
  _wb_name=$1
  shift
  wait_until "$@" bus_name_has_owner "$_wb_name"
}
