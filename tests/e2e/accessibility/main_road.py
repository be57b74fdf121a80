#!/usr/bin/python3
"""The main road through the accessibility bus, as a screen reader user or a test robot walks
it: sign in, load, search an HCP, open it, start a request, check a product in the picker and
hear its check mark, give a line a quantity and hear the line's new reading, sign, Done against
the development back end, find the order on the Orders tab by its read text and open it, then
read a territory allocation row with an empty cell and pair each value with its column. Only the signature is drawn with pointer events; every other step goes through
accessible actions, editable text, the scroll bar's value or keys sent through the registry.

    main_road.py --app KESTROVA --devserver KESTROVA-DEVSERVER [--work DIR] [--go-on]

Runs inside run-on-accessibility-bus.sh. --go-on is for looking into a failure by hand: where an
accessible way fails it records the failure, clicks the element instead and walks on, so one
run lists every step that fails; such a run still ends with status 1."""

import argparse
import os
import re
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import atspi_robot as robot  # noqa: E402
from atspi_robot import StepFailed, log  # noqa: E402
import pyatspi  # noqa: E402

USER = "repa1"
PASSWORD = "Demo-repa1"


class MainRoad:
    def __init__(self, app, server, go_on):
        self.app = app
        self.server = server
        self.go_on = go_on
        self.failures = []
        self.step_number = 0
        self.step_title = ""
        # Listening from the start, as a screen reader does: the application sends events only
        # once it knows of a listener.
        self.events = robot.Events()

    # --- the frame of a step -------------------------------------------------------------------

    def window(self):
        return robot.active_window(self.app)

    def step(self, title):
        self.step_number += 1
        self.step_title = f"step {self.step_number}: {title}"
        log(self.step_title)

    def missing(self, what, stand_in):
        """An accessible way that does not work: fails the run, or with --go-on records it and
        takes the pointer's way (stand_in) to walk on."""
        message = f"{self.step_title}: {what}"
        if not self.go_on:
            raise StepFailed(message)
        log(f"FAILED (going on with the pointer): {what}")
        self.failures.append(message)
        stand_in()

    @staticmethod
    def click_at(x, y):
        log(f"  pointer stand-in: click at {x},{y}")
        pyatspi.Registry.generateMouseEvent(x, y, "b1c")
        robot.pump()

    def click(self, find_node):
        x, y, width, height = robot.extents(find_node())
        self.click_at(x + width // 2, y + height // 2)

    def node(self, timeout=20.0, **criteria):
        return robot.wait_node(self.window, timeout=timeout, **criteria)

    def control(self, timeout=20.0, **criteria):
        """A node to act on: showing and enabled (not under an alert or a busy overlay)."""
        return self.node(timeout=timeout, predicate=robot.is_enabled, **criteria)

    @staticmethod
    def comes(what, probe, timeout):
        """Whether probe() turns true within timeout seconds."""
        try:
            robot.wait_for(what, probe, timeout)
            return True
        except StepFailed:
            return False

    def alert(self):
        return robot.find(self.window(), role="alert")

    def alert_named(self, name):
        alert = self.alert()
        return alert is not None and robot.name_of(alert) == name

    def dismiss_alert(self, button):
        alert = robot.wait_for("an alert", self.alert)
        name = robot.name_of(alert)
        log(f"  alert \"{name}\": {button}")
        robot.press(robot.wait_for(f"its button {button}", lambda: robot.find(
            alert, role="push button", name=button)))
        robot.wait_for("the alert to close", lambda: not self.alert_named(name))

    def activate_row(self, find_row, opened, what):
        """Opens a row as a tap does: its default action, else (the keyboard's way) the focus on
        it and Return. Records which way failed."""
        row = find_row()
        actions = robot.action_names(row)
        if actions:
            robot.do_action(row)
            if self.comes(what, opened, 5):
                return
        ways = [f"its action {actions} opens nothing" if actions else "it offers no action"]
        try:
            robot.grab_focus(find_row())
        except StepFailed as refused:
            ways.append(str(refused))
        else:
            if robot.has_state(find_row(), pyatspi.STATE_FOCUSED):
                robot.key("Return")
                if self.comes(what, opened, 5):
                    if actions:
                        self.failures.append(f"{self.step_title}: the row opens only with "
                                             f"Return, its action {actions} opens nothing")
                    return
                ways.append("Return on it opens nothing")
            else:
                ways.append("it takes no focus")
        row_text = f"{robot.role_name(row)} \"{robot.name_of(row)}\""
        self.missing(f"the row {row_text}: {'; '.join(ways)}", lambda: self.click(find_row))
        robot.wait_for(what, opened, 10)

    # --- the road ------------------------------------------------------------------------------

    def sign_in(self):
        self.step("sign in")
        robot.set_text(self.control(role="text", name="User Name", timeout=60), USER)
        robot.set_text(self.control(role="password text", name="Password"), PASSWORD)
        robot.press(self.control(role="push button", name="Sign In"))
        self.node(role="page tab", name="Sync", timeout=60)
        # The client's welcome, where its text is there for the language.
        if self.comes("the welcome", lambda: self.alert_named("Welcome!"), 5):
            self.dismiss_alert("OK")

    def load(self):
        self.step("load the reference data on the Sync tab")
        robot.press(self.control(role="page tab", name="Sync"))
        if self.comes("the first start's alert",
                      lambda: self.alert_named("Please load data to enable features"), 5):
            self.dismiss_alert("OK")
        robot.press(self.control(role="push button", name="Reload"))
        # Done when the last update shows a time and the load's overlay has gone.
        robot.wait_for("the time of the last HCP update",
                       lambda: self.label_after("LAST HCP UPDATE"), 120)
        robot.wait_for("the load to end",
                       lambda: not robot.find(self.window(), name="Loading"), 120)
        if self.alert():
            raise StepFailed(f"the load ended with the alert \"{robot.name_of(self.alert())}\"")
        log(f"  last HCP update: {self.label_after('LAST HCP UPDATE')}")

    def label_after(self, title):
        labels = robot.find_all(self.window(), role="label")
        for before, after in zip(labels, labels[1:]):
            if robot.name_of(before) == title and robot.name_of(after).strip():
                return robot.name_of(after)
        return None

    def hcp_row(self, hcp):
        # The row reads the HCP first, whatever else it reads after.
        return self.node(role="list item", name_re=f"^{re.escape(hcp)}")

    def search_hcp(self, query, hcp):
        self.step(f"search the HCPs for \"{query}\"")
        robot.press(self.control(role="page tab", name="HCPs"))
        field = self.control(role="text", name="Search HCPs")
        robot.do_action(field, "SetFocus")
        robot.wait_for("the search field to take the focus",
                       lambda: robot.has_state(field, pyatspi.STATE_FOCUSED), 5)
        robot.set_text(field, query)
        robot.key("Return")
        log(f"  found \"{robot.name_of(self.hcp_row(hcp))}\"")

    def open_hcp(self, hcp):
        self.step(f"open the HCP \"{hcp}\"")
        self.activate_row(lambda: self.hcp_row(hcp), lambda: robot.find(
            self.window(), role="push button", name="New Request"), "the HCP detail screen")
        self.node(role="label", name="HCP Details")

    def start_request(self):
        self.step("start a request")
        robot.press(self.control(role="push button", name="New Request"))
        sheet = self.node(role="dialog", name="Select Request Type:")
        robot.press(robot.wait_for("the sheet's Delivery", lambda: robot.find(
            sheet, role="push button", name="Delivery")))
        self.node(role="label", name="Sample Request", timeout=30)

    def front(self):
        """The front layer of the window: a presented sheet or alert, else the tab screens."""
        layers = [child for child in robot.children(self.window()) if robot.is_showing(child)]
        return layers[-1] if layers else self.window()

    def line(self):
        """The request's first product line (read as "Product line" or by its product)."""
        def is_line(node):
            if robot.role_name(node) in ("label", "push button", "text"):
                return False
            name = robot.name_of(node)
            return name.startswith("Product line") or re.search(r"\b\d+ mg\b", name)

        return robot.wait_node(self.front, predicate=is_line)

    def line_text(self):
        line = self.line()
        return f"{robot.name_of(line)} {robot.description_of(line)}".strip()

    def check_a_product(self):
        self.step("check a product in the picker: its row announces its check mark, then cancel")
        robot.press(self.control(role="push button", name="Select Products"))

        def unchecked_row():
            picker = robot.find(self.window(), role="list", name="Select Products")
            for row in robot.children(picker) if picker is not None else []:
                if (robot.role_name(row) == "list item" and robot.is_enabled(row) and
                        not robot.has_state(row, pyatspi.STATE_CHECKED)):
                    return row
            return None

        row = robot.wait_for("an unchecked row in the picker", unchecked_row, 20)
        name = robot.name_of(row)
        self.events.take()
        robot.do_action(row)
        heard = self.events.wait(
            f"the row \"{name}\" to announce its check mark",
            lambda event: event[0] == "object:state-changed:checked" and event[2] == name)
        if [event[3] for event in heard] != [1]:
            raise StepFailed(f"the row \"{name}\" announced {heard}, not its check mark once")
        log(f"  heard \"{name}\" checked")
        robot.press(self.control(role="push button", name="Cancel"))
        robot.wait_for("the picker to close", lambda: not robot.find(
            self.window(), role="list", name="Select Products"), 10)

    def quantity_entry(self):
        # The keypad reads the line it types into: "Quantity, <product>".
        field = robot.find(self.window(), role="text", name_re=r"^Quantity\b")
        return field is not None and robot.has_state(field, pyatspi.STATE_FOCUSED)

    def give_quantity(self, quantity):
        self.step(f"give the first line the quantity {quantity}")
        log(f"  the line reads \"{self.line_text()}\"")
        self.activate_row(self.line, self.quantity_entry, "the quantity entry")
        self.events.take()
        robot.type_text(quantity)
        robot.wait_for(f"the line to read the quantity {quantity}",
                       lambda: re.search(rf"\b{quantity}\b", self.line_text()), 10)
        reading = robot.name_of(self.line())
        log(f"  the line reads \"{self.line_text()}\"")
        # A screen reader is told the line's new reading, once.
        heard = self.events.wait(
            "the line to announce its new reading",
            lambda event: event[0] == "object:property-change:accessible-name" and event[2] ==
            reading)
        if len(heard) != 1:
            raise StepFailed(f"the line announced its new reading {len(heard)} times")
        log(f"  heard the line's new reading \"{reading}\"")

    def scroll_into_view(self, find_node, bar_name):
        """Moves the scroll bar (its value, as a screen reader may) until the node lies wholly
        within the bar's height."""
        bar = self.node(role="scroll bar", name=bar_name)
        value = bar.queryValue()
        _, bar_top, _, bar_height = robot.extents(bar)
        _, top, _, height = robot.extents(find_node())
        shift = 0
        if top + height > bar_top + bar_height:
            shift = top + height - (bar_top + bar_height) + 10
        elif top < bar_top:
            shift = top - bar_top - 10
        if shift:
            value.currentValue = max(value.minimumValue,
                                     min(value.maximumValue, value.currentValue + shift))
            robot.wait_for("the node to scroll into view", lambda: self.within(
                find_node(), bar_top, bar_top + bar_height), 5)

    @staticmethod
    def within(node, top, bottom):
        _, y, _, height = robot.extents(node)
        return y >= top and y + height <= bottom

    def sign(self):
        self.step("sign (the one place where the pointer is used)")
        robot.press(self.control(role="push button", name="Draw"))

        def pad():
            return self.node(name="Signature", predicate=lambda n: robot.role_name(n) != "label")

        self.scroll_into_view(pad, "Request")
        x, y, width, height = robot.extents(pad())
        stroke = [(x + width // 5 + i * width // 40, y + height // 3 + (i % 4) * height // 12)
                  for i in range(20)]
        robot.drag(stroke)
        robot.press(self.control(role="push button", name="Accept"))
        self.control(role="push button", name="Done", timeout=10)

    def orders_received(self):
        return [entry for entry in self.server.requests()
                if entry.get("path", "").endswith("Services/CreateOrder")]

    def done(self, first_name, last_name, quantity):
        self.step("Done: the request goes to the back end")
        before = len(self.orders_received())
        robot.press(self.control(role="push button", name="Done"))
        received = robot.wait_for("the back end to receive the order",
                                  lambda: self.orders_received()[before:], 60)
        body = received[-1].get("body", "")
        expected = [f"<ShippingFirstName>{first_name}</ShippingFirstName>",
                    f"<ShippingLastName>{last_name}</ShippingLastName>",
                    f"<QuantityOrdered>{quantity}</QuantityOrdered>"]
        absent = [text for text in expected if text not in body]
        if received[-1].get("status") != 200 or absent or not re.search(
                r"<Signature>[^<]+</Signature>", body):
            raise StepFailed(f"the back end answered {received[-1].get('status')} to an order "
                             f"without {absent or 'a signature'}")
        # The message bar is a notification reading its title, then its message.
        success = self.node(role="notification", name_re=r"^Success\b", timeout=30)
        message = robot.name_of(success)
        log(f"  the back end took it; the application says \"{message}\"")
        found = re.search(r"Order (\S+) has been successfully submitted", message)
        if not found:
            raise StepFailed(f"no order reference in \"{message}\"")
        return found[1]

    def open_order(self, reference, hcp_shown, quantity):
        """The card reads the reference "SR:1000001" as "[SR1000001]" and the HCP as
        "First, Last"; the order opens on its "View Details"."""
        self.step(f"find the order {reference} on the Orders tab by its text and open it")
        # The HCP detail screen, where Done returns, shows no tab bar: back to the list first.
        if not robot.find(self.window(), role="page tab", name="Orders"):
            robot.press(self.control(role="push button", name="HCPs"))
        robot.press(self.control(role="page tab", name="Orders"))
        prefix, _, number = reference.partition(":")
        field = self.control(role="text", name="Search By Order # or HCP Name")
        robot.do_action(field, "SetFocus")
        robot.set_text(field, number)
        robot.key("Return")
        heading = f"[{prefix}{number}]"

        def rows():
            orders = robot.find(self.window(), role="list", name="Orders")
            return list(robot.descendants(orders)) if orders is not None else []

        def reads_order(node):
            text = f"{robot.name_of(node)} {robot.description_of(node)}"
            return heading in text and hcp_shown in text and robot.role_name(node) not in (
                "label", "push button")

        def card():
            return next((node for node in rows() if reads_order(node)), None)

        def view_details():
            """The card's own "View Details", else the first one after it."""
            seen = False
            for node in rows():
                seen = seen or reads_order(node)
                if seen and robot.role_name(node) == "push button" and robot.name_of(
                        node) == "View Details":
                    return node
            return None

        def opened():
            sheet = self.front()
            # The header row reads its captions and values together ("Ref.#, 1000001, ...").
            return (robot.find(sheet, role="label", name="Order Details") and
                    robot.find(sheet, name_re=rf"\b{re.escape(number)}\b"))

        if not self.comes(f"a card reading {heading} and {hcp_shown}", card, 10):
            shown = [f"{robot.role_name(n)} \"{robot.name_of(n)}\"" for n in rows()]
            self.missing(f"no row of the list reads {heading} and {hcp_shown}; the rows read "
                         f"{shown}", lambda: self.click_last_view_details(opened))
        else:
            log(f"  the card reads \"{robot.name_of(card())}\"")
            button = view_details()
            if button is not None:
                robot.press(button)
            elif robot.action_names(card()):
                log("  no \"View Details\" button: the card's own action")
                robot.do_action(card())
            else:
                self.missing("the card offers neither a \"View Details\" button nor an action",
                             lambda: self.click_last_view_details(opened))
        robot.wait_for("the order's form", opened, 20)
        # The form shows what was sent.
        checks = {"the HCP": lambda: robot.find(self.front(),
                                                 name_re=re.escape(hcp_shown.split(", ")[1])),
                  f"a line of {quantity}": lambda: re.search(rf"\b{quantity}\b",
                                                             self.line_text())}
        for what, probe in checks.items():
            robot.wait_for(f"the order's form to show {what}", probe, 10)
        log(f"  the order {number} is open: \"{self.line_text()}\"")

    def read_allocation_row(self):
        self.step("read a territory allocation row with empty cells, each value with its column")
        # The service leaves the total out: every row's Total cell is empty.
        self.server.set_fault("Services/GetAllocationByRepId", "missing:TotalMax")
        # The order's form, where the last step ended, covers the tab bar.
        if not robot.find(self.window(), role="page tab", name="Reports"):
            robot.press(self.control(role="push button", name="Cancel"))
        robot.press(self.control(role="page tab", name="Reports", timeout=20))
        self.activate_row(
            lambda: self.node(role="list item", name_re=r"^Territory Allocation\b"),
            lambda: robot.find(self.window(), role="heading", name_re=r"^Product, Total\b"),
            "the territory allocation report")
        heading = robot.wait_for("the report's column titles", lambda: robot.find(
            self.window(), role="heading", name_re=r"^Product, Total\b"), 60)
        titles = robot.name_of(heading).split(", ")

        def product_row():
            report = robot.find(self.window(), role="list",
                                predicate=lambda node: robot.find(node, role="heading"))
            for node in robot.children(report) if report is not None else []:
                if robot.role_name(node) == "list item" and robot.description_of(node):
                    return node
            return None

        row = robot.wait_for("a product row", product_row, 30)
        values = robot.name_of(row).split(", ")
        columns = robot.description_of(row).split(", ")
        log(f"  under \"{', '.join(titles)}\" the row reads \"{robot.name_of(row)}\", "
            f"described \"{robot.description_of(row)}\"")
        if len(values) != len(columns):
            raise StepFailed(f"{len(values)} values do not pair with {len(columns)} columns")
        paired = dict(zip(columns, values))
        # The columns in the order the titles show them, the empty Total left out, and each
        # figure under the column it shows under.
        if ("Total" in paired or [title for title in titles if title in paired] != columns or
                not all(re.fullmatch(r"-?\d+(\.\d+)?", paired.get(title, "0"))
                        for title in ("Used", "Remaining", "% Used"))):
            raise StepFailed(f"the values pair with the columns as {paired}")
        log(f"  paired: {paired}")

    def click_last_view_details(self, opened):
        # The one card the search left: its "View Details" sits at the right of its last row.
        # A first tap may only end the search's editing, which moves the list up.
        for _ in range(3):
            orders = robot.find(self.window(), role="list", name="Orders")
            if orders is None:
                return
            x, y, width, height = robot.extents(robot.children(orders)[-1])
            self.click_at(x + width - 70, y + height // 2)
            if self.comes("the order's form", opened, 5):
                return

    def run(self, query, hcp, quantity):
        last, first = (part.strip().title() for part in hcp.split(","))
        self.sign_in()
        self.load()
        self.search_hcp(query, hcp)
        self.open_hcp(hcp)
        self.start_request()
        self.check_a_product()
        self.give_quantity(quantity)
        self.sign()
        reference = self.done(first, last, quantity)
        self.open_order(reference, f"{first}, {last}", quantity)
        self.read_allocation_row()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--devserver", required=True)
    parser.add_argument("--work", help="a folder for the run, kept; else a temporary one")
    parser.add_argument("--search", default="CÔTÉ")
    # An HCP of the demo data with its own e-mail address (the notification goes there).
    parser.add_argument("--hcp", default="CÔTÉ, GRACE")
    parser.add_argument("--quantity", default="1")
    parser.add_argument("--go-on", action="store_true")
    arguments = parser.parse_args()

    work = arguments.work or tempfile.mkdtemp(prefix="kestrova-main-road.")
    os.makedirs(work, exist_ok=True)
    started = time.monotonic()
    server = robot.DevServer(arguments.devserver, os.path.join(work, "devserver"))
    application = robot.Application(arguments.app, work, server)
    road = None
    status = 1
    try:
        server.start()
        log(f"development back end on port {server.port} (control {server.control_port})")
        application.start()
        app = robot.find_application(application.process.pid, 60)
        log(f"the application is on the accessibility bus as \"{robot.name_of(app)}\"")
        road = MainRoad(app, server, arguments.go_on)
        road.run(arguments.search, arguments.hcp, arguments.quantity)
        status = 1 if road.failures else 0
    except Exception as failure:  # every failure ends with the tree, whatever raised it
        log(f"FAILED: {failure}")
        if not isinstance(failure, StepFailed):
            import traceback
            traceback.print_exc()
        if road is not None and application.alive():
            print("The accessible tree of the active window:", flush=True)
            try:
                if robot.dump(road.window()) <= 1:
                    print("(nothing under it reports itself showing; every node:)")
                    robot.dump(road.window(), showing_only=False, max_depth=14)
            except Exception as error:  # the tree is only a help; the failure stands
                print(f"(the tree could not be read: {error})")
    finally:
        if road is not None and road.failures:
            print("Steps whose accessible way failed:")
            for failure in road.failures:
                print(f"  {failure}")
        if application.process is not None and not application.alive():
            log(f"the application ended by itself with status {application.process.returncode}")
        application.stop()
        server.stop()
        if status != 0:
            print("The application's output (last lines):\n" + application.log_tail(),
                  flush=True)
        if not arguments.work:
            shutil.rmtree(work, ignore_errors=True)
    log(f"{'passed' if status == 0 else 'FAILED'} in {time.monotonic() - started:.1f} s")
    return status


if __name__ == "__main__":
    sys.exit(main())
