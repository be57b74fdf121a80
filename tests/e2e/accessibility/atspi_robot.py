"""A test robot over the accessibility bus: starts the development back end and the application
as real processes, finds the application on the bus and reaches its widgets only as a screen
reader does (actions, editable text, a scroll bar's value, keys through the registry). Every wait polls
with a bounded time-out; a failed step raises StepFailed, and the caller prints the tree.

Runs inside run-on-accessibility-bus.sh (a private display, session bus and accessibility
bus), with Debian's python3, which has pyatspi."""

import ctypes
import json
import os
import re
import signal
import subprocess
import sys
import time
import urllib.parse
import urllib.request

try:
    import gi

    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi, GLib
    import pyatspi
except (ImportError, ValueError) as missing:
    sys.exit(f"{missing}: run with Debian's /usr/bin/python3, with python3-pyatspi installed "
             "(scripts/setup)")

# Children of one node looked at; the painted lists of the application are far shorter.
MAX_CHILDREN = 400

# A call to the application waits this long for its reply (the library's own 0.8 s is short for
# a machine busy with other tests); the application's first answer may take longer.
Atspi.set_timeout(10000, 30000)


class StepFailed(Exception):
    pass


def log(text):
    print(f"[{time.strftime('%H:%M:%S')}] {text}", flush=True)


def pump():
    """Lets the library take in the bus's events (tree and state changes) before a read."""
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_for(what, probe, timeout=20.0, interval=0.1):
    """Polls probe() until it returns something true, at most timeout seconds."""
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        pump()
        try:
            value = probe()
            if value:
                return value
        except (GLib.GError, NotImplementedError) as error:  # a node gone while read: again
            last_error = error
        if time.monotonic() > deadline:
            detail = f" (last error: {last_error})" if last_error else ""
            raise StepFailed(f"timed out after {timeout:.0f} s waiting for {what}{detail}")
        time.sleep(interval)


# --- what a screen reader hears ------------------------------------------------------------

class Events:
    """The events the application sends, as a screen reader registered for them hears them:
    each kept as (type, role of its element, name of its element, detail1), read when it comes.
    The application sends events only once it knows of a listener: the listener is registered
    first thing, and take() lets the library take in what has arrived."""

    KINDS = ("object:state-changed:checked", "object:property-change:accessible-name")

    def __init__(self):
        self.heard = []
        self._listener = self._hear
        pyatspi.Registry.registerEventListener(self._listener, *self.KINDS)

    def _hear(self, event):
        self.heard.append((event.type, role_name(event.source), name_of(event.source),
                           event.detail1))

    def take(self):
        pump()
        heard, self.heard = self.heard, []
        return heard

    def wait(self, what, matches, timeout=10.0):
        """The events that match, once at least one has come; the others stay unread."""
        def probe():
            pump()
            return [event for event in self.heard if matches(event)]

        found = wait_for(what, probe, timeout)
        # What may still be on its way for the same change.
        time.sleep(0.5)
        pump()
        found = [event for event in self.heard if matches(event)]
        self.heard = [event for event in self.heard if not matches(event)]
        return found

    def stop(self):
        pyatspi.Registry.deregisterEventListener(self._listener, *self.KINDS)


# --- reading nodes -------------------------------------------------------------------------

def role_name(node):
    try:
        return node.getRoleName()
    except GLib.GError:
        return "?"


def name_of(node):
    try:
        return node.name or ""
    except GLib.GError:
        return ""


def description_of(node):
    try:
        return node.description or ""
    except GLib.GError:
        return ""


def states_of(node):
    try:
        return node.getState()
    except GLib.GError:
        return None


def has_state(node, state):
    states = states_of(node)
    return states is not None and states.contains(state)


def is_showing(node):
    return has_state(node, pyatspi.STATE_SHOWING) and has_state(node, pyatspi.STATE_VISIBLE)


def is_enabled(node):
    return has_state(node, pyatspi.STATE_SENSITIVE) and has_state(node, pyatspi.STATE_ENABLED)


def children(node):
    try:
        count = min(node.childCount, MAX_CHILDREN)
    except GLib.GError:
        return []
    found = []
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except GLib.GError:
            continue
        if child is not None:
            found.append(child)
    return found


def action_names(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    except GLib.GError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def text_of(node):
    try:
        text = node.queryText()
    except (NotImplementedError, GLib.GError):
        return None
    return text.getText(0, -1)


def descendants(node, showing_only=True):
    """Depth first, the node itself excluded; hidden subtrees skipped when showing_only."""
    stack = list(reversed(children(node)))
    while stack:
        current = stack.pop()
        if showing_only and not is_showing(current):
            continue
        yield current
        stack.extend(reversed(children(current)))


def matcher(role=None, name=None, name_re=None, predicate=None):
    def matches(node):
        if role is not None and role_name(node) != role:
            return False
        if name is not None and name_of(node) != name:
            return False
        if name_re is not None and not re.search(name_re, name_of(node)):
            return False
        return predicate is None or predicate(node)

    return matches


def describe(role=None, name=None, name_re=None, predicate=None):
    parts = []
    if role:
        parts.append(role)
    if name is not None:
        parts.append(f'"{name}"')
    if name_re is not None:
        parts.append(f"/{name_re}/")
    if predicate is not None:
        parts.append("(with condition)")
    return " ".join(parts) or "a node"


def find_all(root, **criteria):
    match = matcher(**criteria)
    return [node for node in descendants(root) if match(node)]


def find(root, **criteria):
    match = matcher(**criteria)
    for node in descendants(root):
        if match(node):
            return node
    return None


def wait_node(root_of, timeout=20.0, **criteria):
    """Waits for a showing node under root_of() (called again at each poll: the active window
    may change) that matches."""
    return wait_for(describe(**criteria), lambda: find(root_of(), **criteria), timeout)


# --- acting --------------------------------------------------------------------------------

def do_action(node, wanted=None):
    """Runs the node's action of that name (its first one when none is named)."""
    names = action_names(node)
    if not names:
        raise StepFailed(f"{role_name(node)} \"{name_of(node)}\" offers no action")
    index = 0
    if wanted is not None:
        lowered = [n.lower() for n in names]
        if wanted.lower() not in lowered:
            raise StepFailed(
                f"{role_name(node)} \"{name_of(node)}\" has no action \"{wanted}\" (has {names})")
        index = lowered.index(wanted.lower())
    try:
        if not node.queryAction().doAction(index):
            raise StepFailed(
                f"the action \"{names[index]}\" of \"{name_of(node)}\" was refused")
    except GLib.GError as error:
        # The reply comes once the action's own work is done; a long one (a blocking call)
        # outlasts the library's wait. The caller waits for the effect.
        if "did not receive a reply" not in str(error).lower():
            raise
        log(f"  (no reply to \"{names[index]}\" in time: the application is busy)")
    pump()


def press(node):
    """A push button's press, as a screen reader's activation does."""
    names = [n.lower() for n in action_names(node)]
    for wanted in ("press", "click", "activate", "default", "setfocus"):
        if wanted in names:
            return do_action(node, wanted)
    return do_action(node)


def set_text(node, value):
    try:
        editable = node.queryEditableText()
    except NotImplementedError:
        raise StepFailed(f"{role_name(node)} \"{name_of(node)}\" has no editable text") from None
    if not editable.setTextContents(value):
        raise StepFailed(f"the text of {role_name(node)} \"{name_of(node)}\" was not set")
    pump()


def grab_focus(node):
    try:
        component = node.queryComponent()
    except NotImplementedError:
        raise StepFailed(f"{role_name(node)} \"{name_of(node)}\" cannot take the focus") from None
    if not component.grabFocus():
        raise StepFailed(f"{role_name(node)} \"{name_of(node)}\" refused the focus")
    pump()


def key(name):
    """One key press and release through the registry (as a screen reader's keyboard would)."""
    code = KEYSYMS.get(name)
    if code is None and len(name) == 1:
        code = ord(name)
    if code is None:
        raise StepFailed(f"no key named {name}")
    pyatspi.Registry.generateKeyboardEvent(code, None, pyatspi.KEY_SYM)
    pump()


def type_text(text):
    for character in text:
        key(character)
        time.sleep(0.02)


KEYSYMS = {
    "Return": 0xFF0D,
    "KP_Enter": 0xFF8D,
    "space": 0x20,
    "Escape": 0xFF1B,
    "Tab": 0xFF09,
    "Up": 0xFF52,
    "Down": 0xFF54,
    "Left": 0xFF51,
    "Right": 0xFF53,
    "BackSpace": 0xFF08,
}


def drag(points):
    """A stroke of the left button through the registry (screen coordinates): press at the first
    point, moves, release at the last."""
    first = points[0]
    pyatspi.Registry.generateMouseEvent(first[0], first[1], "b1p")
    for x, y in points[1:]:
        time.sleep(0.02)
        pyatspi.Registry.generateMouseEvent(x, y, "abs")
    last = points[-1]
    time.sleep(0.02)
    pyatspi.Registry.generateMouseEvent(last[0], last[1], "b1r")
    pump()


def extents(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


# --- the tree, for failures ----------------------------------------------------------------

def dump(node, out=sys.stdout, depth=0, max_depth=40, showing_only=True):
    """Prints the subtree, one node a line: role, name, description, text, actions, states.
    Returns the number of lines printed."""
    if depth > max_depth:
        return 0
    states = states_of(node)
    flags = []
    if states is not None:
        for state, label in ((pyatspi.STATE_FOCUSED, "focused"),
                             (pyatspi.STATE_CHECKED, "checked"),
                             (pyatspi.STATE_SELECTED, "selected"),
                             (pyatspi.STATE_ACTIVE, "active")):
            if states.contains(state):
                flags.append(label)
        if not states.contains(pyatspi.STATE_SENSITIVE):
            flags.append("disabled")
        if not showing_only and not is_showing(node):
            flags.append("hidden")
    line = f"{'  ' * depth}[{role_name(node)}] \"{name_of(node)}\""
    description = description_of(node)
    if description:
        line += f" ({description})"
    text = text_of(node)
    if text and text != name_of(node) and role_name(node) in ("text", "password text", "entry"):
        line += f" text=\"{text}\""
    actions = action_names(node)
    if actions:
        line += f" actions={actions}"
    if flags:
        line += f" {{{', '.join(flags)}}}"
    print(line, file=out, flush=True)
    printed = 1
    for child in children(node):
        if showing_only and not is_showing(child):
            continue
        printed += dump(child, out, depth + 1, max_depth, showing_only)
    return printed


# --- the processes -------------------------------------------------------------------------

def end_with_parent():
    """In a child before it runs: ends it when the robot dies, so nothing stays behind."""
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


class DevServer:
    """kestrova-devserver on free loopback ports with a state folder of its own."""

    READY = re.compile(r"^kestrova-devserver listening on https://127\.0\.0\.1:(\d+) "
                       r"control=(\d+) ca=(\S+) cert=(\S+)$")

    def __init__(self, executable, state_dir):
        self.executable = executable
        self.state_dir = state_dir
        self.process = None
        self.port = self.control_port = 0
        self.ca_file = self.certificate_file = ""

    def start(self, timeout=30.0):
        os.makedirs(self.state_dir, exist_ok=True)
        log_file = open(os.path.join(self.state_dir, "devserver.log"), "ab")
        self.process = subprocess.Popen(
            [self.executable, "--state-dir", self.state_dir, "--port", "0", "--control-port",
             "0"], stdout=subprocess.PIPE, stderr=log_file, text=True,
            preexec_fn=end_with_parent)
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            line = self.process.stdout.readline()
            if not line:
                break
            match = self.READY.match(line.strip())
            if match:
                self.port, self.control_port = int(match[1]), int(match[2])
                self.ca_file, self.certificate_file = match[3], match[4]
                return
        raise StepFailed("the development back end did not get ready; see "
                         + os.path.join(self.state_dir, "devserver.log"))

    def requests(self):
        with urllib.request.urlopen(f"http://127.0.0.1:{self.control_port}/requests",
                                    timeout=10) as reply:
            return json.load(reply)

    def set_fault(self, service, spec):
        """Scripts the answer of one service (kestrova-devserver --help lists the specs)."""
        query = urllib.parse.urlencode({"service": service, "spec": spec})
        request = urllib.request.Request(
            f"http://127.0.0.1:{self.control_port}/faults?{query}", data=b"", method="POST")
        with urllib.request.urlopen(request, timeout=10) as reply:
            if reply.status != 200:
                raise StepFailed(f"the back end refused the fault {spec} for {service}")

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait(10)


class Application:
    """The application's own executable against the back end, every folder under root."""

    def __init__(self, executable, root, server):
        self.executable = executable
        self.root = root
        self.server = server
        self.process = None
        self.log_path = os.path.join(root, "application.log")

    def start(self):
        home = os.path.join(self.root, "kestrova")
        os.makedirs(home, exist_ok=True)
        config = os.path.join(self.root, "kestrova.conf")
        base = f"https://127.0.0.1:{self.server.port}"
        # As scripts/run writes it; the keychain is a sealed file in the test's own folder and
        # the network counts as reachable over Wi-Fi, whatever this machine has.
        with open(config, "w") as out:
            out.write("[net]\n"
                      f"baseUrl\\qa=\"{base}\"\n"
                      f"baseUrl\\www=\"{base}\"\n"
                      f"caCertificates=\"{self.server.ca_file}\"\n"
                      f"pinnedCertificate=\"{self.server.certificate_file}\"\n"
                      "reachabilityStatus=2\n"
                      "[keychain]\nbackend=file\n")
        environment = dict(os.environ)
        # The tablet's language, whatever this machine's is.
        for name in ("LANGUAGE", "LC_ALL", "LC_MESSAGES"):
            environment.pop(name, None)
        environment.update({"KESTROVA_HOME": home, "LANG": "en_CA.UTF-8",
                            "QT_QPA_PLATFORM": "xcb", "QT_ACCESSIBILITY": "1",
                            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        environment.pop("QT_LOGGING_RULES", None)
        self.process = subprocess.Popen([self.executable, "--config", config],
                                        stdout=open(self.log_path, "wb"),
                                        stderr=subprocess.STDOUT, env=environment,
                                        preexec_fn=end_with_parent)

    def alive(self):
        return self.process is not None and self.process.poll() is None

    def stop(self):
        if self.alive():
            self.process.terminate()
            try:
                self.process.wait(15)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait(10)

    def log_tail(self, lines=40):
        try:
            with open(self.log_path, errors="replace") as source:
                return "".join(source.readlines()[-lines:])
        except OSError:
            return ""


def find_application(pid, timeout=30.0):
    """The application's node on the bus, by its process id; caching off, so every read asks
    the application itself."""
    desktop = pyatspi.Registry.getDesktop(0)

    def probe():
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.get_process_id() == pid:
                return app
        return None

    app = wait_for(f"the application (pid {pid}) on the accessibility bus", probe, timeout)
    try:
        app.set_cache_mask(Atspi.Cache.NONE)
    except (AttributeError, GLib.GError):
        pass
    return app


def active_window(app):
    """The application's active top-level window, else its first showing one."""
    windows = children(app)
    for window in windows:
        if has_state(window, pyatspi.STATE_ACTIVE):
            return window
    for window in windows:
        if is_showing(window):
            return window
    return windows[0] if windows else app
