"""The program's accessibility tree as AT-SPI gives it to a screen reader: controls found
by their accessible names and roles, their states and their places on the screen."""

import pyatspi

from xsession import wait_for


def states(acc):
    return {pyatspi.stateToString(s) for s in acc.getState().getStates()}


def showing(acc):
    return "showing" in states(acc)


def extents(acc):
    """The control's rectangle on the screen: x, y, width, height."""
    e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (e.x, e.y, e.width, e.height)


def centre(acc):
    x, y, w, h = extents(acc)
    return (x + w // 2, y + h // 2)


def children(acc):
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            yield child


def walk(acc):
    yield acc
    for child in children(acc):
        yield from walk(child)


class NameChanges:
    """The name changes that the program announces, as a screen reader that keeps names
    hears them; while it lasts."""

    def __init__(self):
        from gi.repository import GLib
        self.context = GLib.MainContext.default()
        self.sources = []
        pyatspi.Registry.registerEventListener(self._heard, EVENT)

    def _heard(self, event):
        self.sources.append(event.source)

    def heard(self, acc):
        """Whether a name change of `acc` has come, after taking what is pending."""
        while self.context.iteration(False):
            pass
        return acc in self.sources

    def close(self):
        pyatspi.Registry.deregisterEventListener(self._heard, EVENT)


EVENT = "object:property-change:accessible-name"


class App:
    """The accessible application of one process."""

    def __init__(self, pid, timeout=20):
        self.pid = pid
        self.root = wait_for(f"the accessible application of process {pid}", self._find,
                             timeout)

    def _find(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in children(desktop):
            try:
                if app.get_process_id() == self.pid:
                    return app
            except Exception:
                continue
        return None

    def refresh(self):
        self.root.clearCache()

    def windows(self):
        self.refresh()
        return list(children(self.root))

    def window(self, role, name, timeout=20):
        """The shown top-level window of `role` called `name`, once there is one."""
        def find():
            for w in self.windows():
                if role in (None, w.getRoleName()) and w.name == name and showing(w):
                    return w
            return None
        return wait_for(f'the {role} "{name}"', find, timeout)

    def gone(self, window, timeout=20):
        def closed():
            try:
                return window not in self.windows() or not showing(window)
            except Exception:
                return True
        wait_for(f'"{window.name}" to close', closed, timeout)

    def find_all(self, under, role=None, name=None, shown=None):
        self.refresh()
        found = []
        for acc in walk(under):
            if role is not None and acc.getRoleName() != role:
                continue
            if name is not None and acc.name != name:
                continue
            if shown is not None and showing(acc) != shown:
                continue
            found.append(acc)
        return found

    def find(self, under, role, name, shown=True, timeout=20):
        """The one control of `role` called `name` under `under`, once it is there."""
        def one():
            found = self.find_all(under, role, name, shown)
            assert len(found) <= 1, f'{len(found)} controls "{name}" of role {role}'
            return found[0] if found else None
        return wait_for(f'the {role} "{name}"', one, timeout)
