"""The end-to-end run: starts the real vukimg in an X server of its own and uses it as a
person would, with the mouse and the keyboard through the X server, finding every control
by the name that the accessibility tree gives it, as a screen reader does.

Usage: e2e.py VUKIMG [--no-window-manager]
Exits 0 when every step holds, 1 when one does not, and 77 (skipped) where no X server,
accessibility bus or input tool can be had.
"""

import os
import shutil
import struct
import sys
import tempfile
import traceback

from xsession import SCREEN, Skip, XSession, wait_for

IMAGE_SIZE = (160, 120)
IMAGE_COUNT = 12
# The cells are drawn from the thumbnail sheet once the album is shown: where a thumbnail
# does not reach, the sheet's white shows.
SHEET_BACKGROUND = (255, 255, 255)


# The roles of the controls a person uses or reads, which must carry a name.
CONTROL_ROLES = {"push button", "scroll bar", "image", "panel", "list", "list item", "text",
                 "combo box", "menu item", "unknown"}


ALBUM = "trip"


def half_up(x):
    return int(x + 0.5)


def image_colours(k):
    """Image k (1-based) is split down the middle: its left half one colour, its right
    half another, different for every image."""
    return (20 * k, 40, 255 - 20 * k), (255 - 20 * k, 20 * k, 60)


def image_name(k):
    return f"img{k:02d}.bmp"


def write_bmp(path, width, height, left, right):
    """An uncompressed 24-bit BMP split down the middle: its left half the colour `left`,
    its right half `right`."""
    row = bytes(reversed(left)) * (width // 2) + bytes(reversed(right)) * (width - width // 2)
    row += b"\0" * (((3 * width + 3) & ~3) - len(row))
    data = row * height
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835,
                       0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def make_photos(folder):
    os.makedirs(folder)
    width, height = IMAGE_SIZE
    for k in range(1, IMAGE_COUNT + 1):
        write_bmp(os.path.join(folder, image_name(k)), width, height, *image_colours(k))


def near(actual, expected, tolerance=3):
    return all(abs(a - e) <= tolerance for a, e in zip(actual, expected))


class Run:
    def __init__(self, vukimg, session, work):
        self.s = session
        self.work = work
        import atspitree
        self.t = atspitree
        self.proc = session.spawn([vukimg], cwd=work)
        self.app = atspitree.App(self.proc.pid)
        self.main = self.app.window("frame", "VukImg")

    def step(self, text):
        print(f"-- {text}", flush=True)

    # Finding and using controls.

    def click(self, acc, repeat=1):
        wait_for(f'"{acc.name}" to show', lambda: self.t.showing(acc))
        x, y = self.t.centre(acc)
        self.s.click(x, y, repeat=repeat)

    def enabled(self, acc):
        self.app.refresh()
        return "enabled" in self.t.states(acc)

    def status_text(self):
        bar = self.app.find(self.main, "status bar", None)
        labels = self.app.find_all(bar, "label")
        return labels[0].name if labels else None

    def x_window(self, title):
        """The program's shown window called `title`, as the X server knows it."""
        return wait_for(f'"{title}" on the X server', lambda: next(
            (w for w in self.s.window_ids(self.proc.pid)
             if self.s.run(["xdotool", "getwindowname", str(w)]).strip() == title), None))

    def geometry(self, window):
        """The window's rectangle as the user sees it: with its frame where a window manager
        draws one, else the client area."""
        if self.s.window_manager:
            return self.s.outer_geometry(window)
        return self.s.client_geometry(window)

    def expect_geometry(self, what, window, expected):
        try:
            wait_for(what, lambda: self.geometry(window) == expected, timeout=10)
        except AssertionError:
            raise AssertionError(f"{what}: {self.geometry(window)}, expected {expected}")

    def thumbnails(self):
        """The shown thumbnail boxes, in the order of the cells."""
        return self.app.find_all(self.main, "image", shown=True)

    def expect_cells(self, first, count):
        """The cells show images first, first + 1, ... (count of them), each thumbnail box
        and each cell named by the image's file name, and the screen shows each thumbnail:
        the image's two halves at half size, the sheet's background below them."""
        names = [image_name(k) for k in range(first, first + count)]
        wait_for(f"cells showing {names}",
                 lambda: [b.name for b in self.thumbnails()] == names)
        cells = [c.name for c in self.app.find_all(self.main, "panel", shown=True)]
        assert cells == names, f"cells named {cells}, expected {names}"
        for label in ("Label1", "Label2"):
            assert not self.app.find_all(self.main, name=label), f'"{label}" in the tree'
        for acc in self.t.walk(self.main):
            if acc.getRoleName() in ("panel", "image", "label") and not self.t.showing(acc):
                assert acc.name == "", f'hidden {acc.getRoleName()} named "{acc.name}"'
        shot = self.s.screenshot()
        for box, k in zip(self.thumbnails(), range(first, first + count)):
            x, y, w, h = self.t.extents(box)
            assert (w, h) == (80, 80), f"{box.name}: box {w} x {h}"
            left, right = image_colours(k)
            for (dx, dy), colour in (((20, 30), left), ((60, 30), right), ((5, 5), left),
                                     ((75, 55), right), ((40, 70), SHEET_BACKGROUND)):
                got = shot.pixel(x + dx, y + dy)
                assert near(got, colour), \
                    f"{box.name} at ({dx}, {dy}): {got} on screen, expected {colour}"

    def expect_named(self, window):
        """Every control that shows in `window` has a name; containers whose role says
        what they are, and labels, which read as their text, may have none."""
        unnamed = [acc.getRoleName() for acc in self.app.find_all(window, shown=True)
                   if acc.getRoleName() in CONTROL_ROLES and not acc.name]
        assert not unnamed, f'unnamed controls in "{window.name}": {unnamed}'

    def open_dialog(self, button):
        """The file dialog, opened by the toolbar button `button`: a dialog window to a
        screen reader, placed at a third of the screen's height and centred for its outer
        width, every control in it named."""
        self.click(self.app.find(self.main, "push button", button))
        dialog = self.app.window("dialog", "ﾀﾞｲｱﾛｸﾞ")
        window = self.x_window("ﾀﾞｲｱﾛｸﾞ")
        assert self.s.client_geometry(window)[2:] == (302, 215), "the dialog's client size"

        def placed():
            x, y, w, h = self.geometry(window)
            return (x, y) == (half_up((SCREEN[0] - w) / 2), half_up(SCREEN[1] / 3))
        try:
            wait_for("the dialog's place", placed, timeout=10)
        except AssertionError:
            raise AssertionError(f"the dialog at {self.geometry(window)}")
        self.expect_named(dialog)
        return dialog

    # The steps.

    def startup(self):
        self.step("start-up: the strip of 320 pixels at a third of the screen's height")
        window = self.x_window("VukImg")
        toolbar = self.app.find(self.main, "tool bar", None)
        height = self.t.extents(toolbar)[3]
        width, screen_height = SCREEN
        # Centred for the window's width as it is made (640) before the strip's 320.
        expected = (round((width - 640) / 2), round(screen_height / 3), 320, height + 40)
        self.expect_geometry("the start-up window", window, expected)
        assert self.status_text() == "", "status text at start-up"
        assert not self.thumbnails(), "a cell shows at start-up"
        self.expect_named(self.main)

    def folder_search(self):
        self.step("folder search: the dialog in import mode, OK disabled")
        dialog = self.open_dialog("ﾎﾙﾀﾞｰ検索")
        ok = self.app.find(dialog, "push button", "OK")
        assert not self.enabled(ok), "OK enabled before a folder change"
        files = self.app.find(dialog, "list", "ﾌｧｲﾙ")
        assert not self.enabled(files), "the file list is enabled in import mode"
        return dialog

    def change_folder(self, dialog, name):
        """Moves the folder list to its entry `name` as a person does: the entry scrolled
        into view with the arrow keys, then a double-click on it."""
        folders = self.app.find(dialog, "list", "ﾌｫﾙﾀﾞ")
        entries = self.app.find_all(folders, "list item")
        target = next(i for i, e in enumerate(entries) if e.name == name)
        current, shown = next((i, e) for i, e in enumerate(entries) if self.t.showing(e))
        self.click(shown)
        wait_for(f'"{shown.name}" selected', lambda: "selected" in self.t.states(shown))
        if target != current:
            self.s.key(*(["Down"] * (target - current) if target > current
                         else ["Up"] * (current - target)))
        entry = entries[target]
        wait_for(f'"{name}" selected and in view',
                 lambda: {"selected", "showing"} <= self.t.states(entry))
        self.click(entry, repeat=2)
        wait_for(f'the folder list in "{name}"', lambda: any(
            e.name == name and "selected" in self.t.states(e)
            for e in self.app.find_all(self.app.find(dialog, "list", "ﾌｫﾙﾀﾞ"), "list item")))

    def import_photos(self, dialog):
        self.step("a change to the folder of images enables OK; OK imports them")
        self.change_folder(dialog, "photos")
        ok = self.app.find(dialog, "push button", "OK")
        wait_for("OK enabled", lambda: self.enabled(ok))
        files = self.app.find(dialog, "list", "ﾌｧｲﾙ")
        listed = [e.name for e in self.app.find_all(files, "list item")]
        expected = [image_name(k) for k in range(1, IMAGE_COUNT + 1)]
        assert listed == expected, f"file list {listed}"
        self.click(ok)
        self.app.gone(dialog)
        done = f"{IMAGE_COUNT}枚の画像取り込み終了"
        wait_for(f'"{done}" in the status bar', lambda: self.status_text() == done)

        self.step("the album layout: 640 x 480 at the screen's top-left corner")
        self.expect_geometry("the album window", self.x_window("VukImg"), (0, 0, 640, 480))
        self.step("the cells show the first ten thumbnails")
        self.expect_cells(1, 10)
        self.expect_named(self.main)

    def scroll(self):
        self.step("scrolling: a wheel notch over the cells moves one row")
        area = self.app.find(self.main, "frame", "ｻﾑﾈｲﾙ")
        scroll_bar = self.app.find(self.main, "scroll bar", "ｱﾙﾊﾞﾑのｽｸﾛｰﾙ")
        x, y = self.t.centre(area)
        self.s.click(x, y, button=5)
        wait_for("the scroll bar at 160",
                 lambda: scroll_bar.queryValue().currentValue == 160)
        self.expect_cells(6, IMAGE_COUNT - 5)
        self.s.click(x, y, button=4)
        wait_for("the scroll bar at 0", lambda: scroll_bar.queryValue().currentValue == 0)
        self.expect_cells(1, 10)

    def viewer(self):
        self.step("a double-click on a thumbnail opens the viewer over the whole screen")
        box = self.app.find(self.main, "image", image_name(3))
        self.click(box, repeat=2)
        viewer = self.app.window("dialog", image_name(3))
        window = self.x_window(image_name(3))
        self.expect_geometry("the viewer", window, (0, 0) + SCREEN)
        # The image, never enlarged, in the middle of the client area.
        cx, cy, cw, ch = self.s.client_geometry(window)
        left, right = image_colours(3)
        iw, ih = IMAGE_SIZE
        ox, oy = cx + (cw - iw) // 2, cy + (ch - ih) // 2

        def shown():
            shot = self.s.screenshot()
            return (near(shot.pixel(ox + 10, oy + 10), left)
                    and near(shot.pixel(ox + iw - 10, oy + ih - 10), right))
        wait_for("the image in the viewer", shown, timeout=10)

        self.step("Escape closes the viewer")
        self.s.key("Escape")
        self.app.gone(viewer)
        # Without a window manager nothing hands the focus back.
        if self.s.window_manager:
            wait_for("the main window active again",
                     lambda: "active" in self.t.states(self.main))

    def viewer_keeps_its_first_size(self):
        self.step("the viewer, resized by the user, keeps the image at its first size")
        # The viewer reads the file that stands at the recorded path now: a large photo.
        k = 4
        left, right = image_colours(k)
        big = (3000, 2000)
        write_bmp(os.path.join(self.work, "photos", image_name(k)), *big, left, right)
        self.click(self.app.find(self.main, "image", image_name(k)), repeat=2)
        viewer = self.app.window("dialog", image_name(k))
        window = self.x_window(image_name(k))
        self.expect_geometry("the viewer", window, (0, 0) + SCREEN)
        client = self.s.client_geometry(window)
        cx, cy, cw, ch = client
        scale = min(cw / big[0], ch / big[1])
        fw, fh = round(big[0] * scale), round(big[1] * scale)
        x0, y0 = cx + (cw - fw) // 2, cy + (ch - fh) // 2
        middle = x0 + fw // 2  # where the left half meets the right
        # Just above and below the photo's top edge, left and right of its middle.
        expected = {(cx + 10, y0 - 4): None, (cx + 10, y0 + 4): left,
                    (middle - 6, y0 + 40): left, (middle + 6, y0 + 40): right}

        def at_first_size():
            shot = self.s.screenshot()
            return all(near(shot.pixel(*p), c) if c else not near(shot.pixel(*p), left)
                       for p, c in expected.items())

        def expect_first_size(what):
            control = self.t.extents(self.app.find(viewer, "filler", ""))
            assert control == client, f"the image control at {control}, expected {client}"
            try:
                wait_for(what, at_first_size, timeout=10)
            except AssertionError:
                shot = self.s.screenshot()
                seen = {p: shot.pixel(*p) for p in expected}
                raise AssertionError(f"{what}: {seen} on screen, expected {expected}")

        expect_first_size("the photo fitted to the whole client area")
        self.s.run(["xdotool", "windowsize", str(window), "800", "600"])
        # As the program has it: it has taken the resize, and any re-fit with it.
        wait_for("the viewer at 800 x 600", lambda: self.t.extents(viewer)[2:] == (800, 600))
        # A fit to the new size would shrink the control to the window, and move the photo's
        # top up and its middle left, into the window as it is now.
        expect_first_size("the photo where it was after the resize")
        self.s.key("Escape")
        self.app.gone(viewer)

    def save(self):
        self.step("Save under a name: the album's two files in the folder chosen")
        dialog = self.open_dialog("保存")
        self.app.find(dialog, "push button", "ﾌｫﾙﾀﾞ作成")
        self.change_folder(dialog, "albums")
        ok = self.app.find(dialog, "push button", "OK")
        wait_for("OK enabled", lambda: self.enabled(ok))
        self.click(self.app.find(dialog, "text", "名前"))
        self.s.type(ALBUM)
        wait_for(f'"{ALBUM}" in the name box', lambda: self.box_text(dialog) == ALBUM)
        self.click(ok)
        self.app.gone(dialog)
        for ext in (".tp", ".bmp"):
            path = os.path.join(self.work, "albums", ALBUM + ext)
            wait_for(f"{path} written", lambda: os.path.isfile(path))
        # Nothing on the main window changes.
        assert self.status_text() == f"{IMAGE_COUNT}枚の画像取り込み終了"
        self.expect_cells(1, 10)

    def box_text(self, dialog):
        text = self.app.find(dialog, "text", "名前").queryText()
        return text.getText(0, -1)

    def open_album(self):
        self.step("Open of the saved album: a click on its file, OK, the thumbnails back")
        dialog = self.open_dialog("ｱﾙﾊﾞﾑ開く")
        self.change_folder(dialog, "albums")
        ok = self.app.find(dialog, "push button", "OK")
        assert not self.enabled(ok), "OK enabled before a file is chosen"
        files = self.app.find(dialog, "list", "ﾌｧｲﾙ")
        wait_for("the file list enabled", lambda: self.enabled(files))
        entry = self.app.find(files, "list item", ALBUM + ".tp")
        self.click(entry)
        wait_for("the file's name in the name box",
                 lambda: self.box_text(dialog) == ALBUM + ".tp")
        wait_for("OK enabled", lambda: self.enabled(ok))
        self.click(ok)
        self.app.gone(dialog)
        done = f"{IMAGE_COUNT}枚の画像取り込み終了"
        wait_for(f'"{done}" in the status bar', lambda: self.status_text() == done)
        self.expect_geometry("the album window", self.x_window("VukImg"), (0, 0, 640, 480))
        self.expect_cells(1, 10)

    def new(self):
        self.step("New hides the cells; a screen reader hears that their names are gone")
        boxes = self.thumbnails()
        changes = self.t.NameChanges()
        try:
            self.click(self.app.find(self.main, "push button", "新規作成"))
            wait_for("no cell shown", lambda: not self.thumbnails())
            for box in boxes:
                wait_for("the name change of a hidden thumbnail", lambda: changes.heard(box))
                assert box.name == "", f'hidden thumbnail named "{box.name}"'
        finally:
            changes.close()
        assert self.status_text() == "", "status text after New"

    def keys(self):
        self.step("keys: F10 opens the ﾌｧｲﾙ menu, Escape closes it; Ctrl+O opens the dialog")
        self.s.key("F10")
        item = self.app.find(self.main, "menu item", "新規作成")
        wait_for("the ﾌｧｲﾙ menu open", lambda: self.t.showing(item))
        self.s.key("Escape", "Escape")
        wait_for("the ﾌｧｲﾙ menu closed", lambda: not self.t.showing(item))
        self.s.key("ctrl+o")
        dialog = self.app.window("dialog", "ﾀﾞｲｱﾛｸﾞ")
        files = self.app.find(dialog, "list", "ﾌｧｲﾙ")
        wait_for("the file list enabled, as Open has it", lambda: self.enabled(files))
        self.click(self.app.find(dialog, "push button", "ｷｬﾝｾﾙ"))
        self.app.gone(dialog)

    def exit(self):
        self.step("ﾌｧｲﾙ > 終了 ends the program")
        self.click(self.app.find(self.main, "menu item", "ﾌｧｲﾙ"))
        self.click(self.app.find(self.main, "menu item", "終了"))
        code = wait_for("the program to end", lambda: self.proc.poll() is not None)
        assert self.proc.returncode == 0, f"exit code {self.proc.returncode}"


def main():
    args = sys.argv[1:]
    with_window_manager = "--no-window-manager" not in args
    args = [a for a in args if a != "--no-window-manager"]
    if len(args) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    vukimg = os.path.abspath(args[0])
    work = tempfile.mkdtemp(prefix="vuk-e2e-")
    session = None
    try:
        make_photos(os.path.join(work, "photos"))
        os.mkdir(os.path.join(work, "albums"))
        try:
            session = XSession(with_window_manager)
        except Skip as why:
            print(f"SKIP: {why}")
            return 77
        # The accessibility library finds the session's buses through the environment.
        os.environ.update(DISPLAY=session.env["DISPLAY"],
                          DBUS_SESSION_BUS_ADDRESS=session.env["DBUS_SESSION_BUS_ADDRESS"])
        if session.window_manager:
            print(f"window manager: {session.window_manager}; frame geometry is checked")
        else:
            print("no window manager: client geometry is checked, not frames")
        run = Run(vukimg, session, work)
        run.startup()
        dialog = run.folder_search()
        run.import_photos(dialog)
        run.scroll()
        run.save()
        run.new()
        run.open_album()
        run.viewer()
        run.viewer_keeps_its_first_size()
        run.keys()
        run.exit()
        print("PASS")
        return 0
    except Exception:
        traceback.print_exc()
        if session:
            shot = os.path.abspath("e2e-failure.png")
            try:
                session.screenshot(shot)
                print(f"screen at the failure: {shot}")
            except Exception:
                pass
        return 1
    finally:
        if session:
            session.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
