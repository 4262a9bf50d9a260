"""A desktop session of its own for the end-to-end run: an X server (Xvfb) on a free
display, a D-Bus session bus with the accessibility bus on it, and a small window manager
(openbox) where one is installed. Every process is started here and ended here, by its id.
"""

import os
import shutil
import signal
import subprocess
import tempfile
import time


class Skip(Exception):
    """The session cannot be had on this machine; the run is skipped, saying why."""


SCREEN = (1280, 1024)
# 96 dots per inch: 15 twips a pixel, the program's design resolution.
DPI = 96


def wait_for(what, condition, timeout=20.0, interval=0.05):
    """Polls `condition` until it gives something true, which is returned; raises after
    `timeout` seconds, naming `what` was waited for."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)


def require(*programs):
    for program in programs:
        if not shutil.which(program) and not os.access(program, os.X_OK):
            raise Skip(f"{program} is not installed")


class XSession:
    def __init__(self, with_window_manager=True):
        require("Xvfb", "xdotool", "xprop", "xwininfo", "import", "dbus-daemon",
                "dbus-send", "/usr/libexec/at-spi-bus-launcher")
        self.home = tempfile.mkdtemp(prefix="vuk-e2e-session-")
        self.procs = []
        self.env = dict(os.environ)
        for name in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS",
                     "AT_SPI_BUS_ADDRESS", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON",
                     "SESSION_MANAGER"):
            self.env.pop(name, None)
        runtime = os.path.join(self.home, "runtime")
        os.mkdir(runtime, 0o700)
        self.env.update(XDG_RUNTIME_DIR=runtime, HOME=self.home, LANG="C.UTF-8",
                        LC_ALL="C.UTF-8")
        try:
            self._start_x()
            self._start_buses()
            self.window_manager = None
            if with_window_manager and shutil.which("openbox"):
                self._start_openbox()
                self.window_manager = "openbox"
        except BaseException:
            self.close()
            raise

    def spawn(self, argv, **kwargs):
        """Starts `argv` in the session, in a process group of its own so that what it
        starts in turn ends with it."""
        kwargs.setdefault("stdout", subprocess.DEVNULL)
        kwargs.setdefault("stderr", subprocess.DEVNULL)
        proc = subprocess.Popen(argv, env=self.env, start_new_session=True, **kwargs)
        self.procs.append(proc)
        return proc

    def run(self, argv, check=True):
        return subprocess.run(argv, env=self.env, check=check, capture_output=True,
                              text=True, timeout=20).stdout

    def _start_x(self):
        read_end, write_end = os.pipe()
        width, height = SCREEN
        self.spawn(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                    f"{width}x{height}x24", "-dpi", str(DPI), "-nolisten", "tcp",
                    "-noreset"], pass_fds=(write_end,))
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 20
        while not number.endswith(b"\n"):
            if time.monotonic() > deadline:
                raise Skip("Xvfb did not start")
            chunk = os.read(read_end, 16)
            if not chunk:
                raise Skip("Xvfb did not start")
            number += chunk
        os.close(read_end)
        self.env["DISPLAY"] = ":" + number.decode().strip()
        wait_for("the X server", lambda: subprocess.run(
            ["xprop", "-root", "_XKB_RULES_NAMES"], env=self.env,
            capture_output=True).returncode == 0)

    def _start_buses(self):
        bus = self.spawn(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                         stdout=subprocess.PIPE, text=True)
        address = bus.stdout.readline().strip()
        if not address:
            raise Skip("no D-Bus session bus could be started")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        # The accessibility bus, registered as org.a11y.Bus on the session bus, where the
        # program's toolkit looks for it.
        self.spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        wait_for("the accessibility bus", lambda: subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
             "/org/a11y/bus", "org.a11y.Bus.GetAddress"], env=self.env,
            capture_output=True).returncode == 0)
        # What a screen reader does when it starts: applications then expose their
        # accessibility tree.
        for prop in ("IsEnabled", "ScreenReaderEnabled"):
            self.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                      "/org/a11y/bus", "org.freedesktop.DBus.Properties.Set",
                      "string:org.a11y.Status", f"string:{prop}", "variant:boolean:true"])

    def _start_openbox(self):
        self.spawn(["openbox", "--sm-disable"])
        wait_for("the window manager", lambda: "window id" in self.run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False))

    # Windows as the X server and the window manager see them.

    def window_ids(self, pid):
        """The mapped top-level windows of process `pid` that carry a title."""
        out = self.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid),
                        "--name", "."], check=False)
        return [int(w) for w in out.split()]

    def client_geometry(self, window):
        """The window's client rectangle on the screen: x, y, width, height."""
        info = self.run(["xwininfo", "-id", str(window)])
        fields = {}
        for line in info.splitlines():
            key, _, value = line.strip().partition(":")
            fields[key] = value.strip()
        return (int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"]),
                int(fields["Width"]), int(fields["Height"]))

    def frame_extents(self, window):
        """The window manager's frame around the window (left, right, top, bottom); zeros
        without a window manager."""
        out = self.run(["xprop", "-id", str(window), "_NET_FRAME_EXTENTS"], check=False)
        if "=" not in out:
            return (0, 0, 0, 0)
        return tuple(int(v) for v in out.split("=")[1].split(","))

    def outer_geometry(self, window):
        """The window's rectangle as a user sees it, frame included."""
        x, y, w, h = self.client_geometry(window)
        left, right, top, bottom = self.frame_extents(window)
        return (x - left, y - top, w + left + right, h + top + bottom)

    def screenshot(self, path=None):
        """The whole screen as a Picture; also written to `path` (PNG) when given."""
        raw = subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"],
                             env=self.env, check=True, capture_output=True,
                             timeout=20).stdout
        picture = Picture(SCREEN[0], SCREEN[1], raw)
        if path:
            picture.save_png(path)
        return picture

    # Input as a person gives it, through the X server.

    def click(self, x, y, button=1, repeat=1):
        # The X server takes the move and the clicks in order; a --sync move would wait
        # for a motion that never comes when the pointer is already there.
        self.run(["xdotool", "mousemove", str(x), str(y), "click", "--repeat",
                  str(repeat), "--delay", "80", str(button)])

    def key(self, *keys):
        self.run(["xdotool", "key", "--delay", "30", *keys])

    def type(self, text):
        self.run(["xdotool", "type", "--delay", "30", text])

    def close(self):
        for proc in reversed(self.procs):
            if proc.poll() is None:
                try:
                    os.killpg(proc.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        for proc in reversed(self.procs):
            try:
                proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                os.killpg(proc.pid, signal.SIGKILL)
                proc.wait()
        self.procs = []
        shutil.rmtree(self.home, ignore_errors=True)


class Picture:
    """An RGB screenshot."""

    def __init__(self, width, height, raw):
        self.width, self.height, self.raw = width, height, raw

    def pixel(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.raw[i:i + 3])

    def save_png(self, path):
        """Writes the picture to `path` as a PNG, through ImageMagick."""
        subprocess.run(["convert", "-size", f"{self.width}x{self.height}", "-depth", "8",
                        "rgb:-", path], input=self.raw, check=True, timeout=20)
