#!/usr/bin/env python3
"""End-to-end scenarios: the built program, unchanged, in a real X server
(Xvfb), used through the mouse and the keyboard as a person uses it. Field
texts are read back through the clipboard, pictures from screenshots.

    e2e.py SCENARIO --robot PATH --render PATH --examples DIR --shots DIR [--locale NAME]

With --locale the program runs in that locale (our users run sk_SK.UTF-8).

Every process it starts is stopped by its id on every path. A failing
scenario leaves its screenshot in the --shots folder.
"""
import argparse
import fcntl
import json
import math
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

import xclose

# Where the designer put things, inside the window's client area.
CONTROLS = {
    "kresli": (1165 + 37, 16 + 12), "zavriet": (1165 + 37, 663 + 12),
    "nacitajSubor": (1137 + 51, 605 + 12), "CheckBox1": (1096 + 10, 88 + 10),
    "dlzkaKroku": (1200 + 16, 120 + 13), "uholDolava": (1200 + 16, 160 + 13),
    "uholDoprava": (1201 + 15, 200 + 13), "suradnicaX": (1152 + 20, 272 + 13),
    "suradnicaY": (1200 + 16, 272 + 13), "uhol": (1184 + 24, 312 + 13),
}
AREA = (32, 28, 1048, 660)  # the drawing area: left, top, width, height
FIELDS = ["dlzkaKroku", "uholDolava", "uholDoprava", "suradnicaX", "suradnicaY", "uhol"]


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


class Session:
    """One X server and one run of the program in a folder of its own."""

    def __init__(self, args, screen="1400x800x24"):
        self.args = args
        self.folder = tempfile.mkdtemp(prefix="robot-e2e-")
        self.procs = []
        self.groups = []
        read_fd, write_fd = os.pipe()
        self.xvfb = self.spawn(["Xvfb", "-displayfd", str(write_fd), "-screen", "0",
                                screen, "-nolisten", "tcp"], pass_fds=(write_fd,))
        os.close(write_fd)
        number = b""
        deadline = time.time() + 20
        while not number.endswith(b"\n") and time.time() < deadline:
            chunk = os.read(read_fd, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_fd)
        check(number.strip(), "Xvfb did not start")
        self.env = dict(os.environ, DISPLAY=":" + number.decode().strip())
        self.env.pop("QT_QPA_PLATFORM", None)
        if args.locale:
            self.env.update(LC_ALL=args.locale, LANG=args.locale)
        self.robot = None

    def spawn(self, command, **kw):
        p = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **kw)
        self.procs.append(p)
        return p

    def session_bus(self):
        """A D-Bus session of this run's own, with the accessibility bus up on
        it before the program starts, so that the program registers with
        AT-SPI; what the bus starts goes with it at the end."""
        runtime = os.path.join(self.folder, "runtime")
        os.mkdir(runtime, 0o700)
        self.env["XDG_RUNTIME_DIR"] = runtime
        read_fd, write_fd = os.pipe()
        bus = self.spawn(["dbus-daemon", "--session", "--nofork", f"--print-address={write_fd}"],
                         pass_fds=(write_fd,), env=self.env, start_new_session=True)
        self.groups.append(bus.pid)
        os.close(write_fd)
        with os.fdopen(read_fd) as r:
            address = r.readline().strip()
        check(address, "dbus-daemon did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        self.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        self.run("dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                 "/org/a11y/bus", "org.a11y.Bus.GetAddress")

    def atspi(self, *arguments):
        """What atspi.py answers, run by the system's Python (pyatspi)."""
        helper = os.path.join(os.path.dirname(os.path.abspath(__file__)), "atspi.py")
        return self.run(self.args.system_python, helper, *arguments)

    def run(self, *command, check_status=True):
        r = subprocess.run(command, env=self.env, capture_output=True, timeout=30)
        if check_status and r.returncode != 0:
            raise Failure(f"{command[0]} failed: {r.stderr.decode(errors='replace')}")
        return r.stdout.decode("utf-8", errors="replace")

    def start(self, *arguments, cwd=None):
        self.robot = subprocess.Popen([self.args.robot, *arguments], cwd=cwd or self.folder,
                                      env=self.env,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.procs.append(self.robot)
        self.window = self.wait_window("^Form1$")
        geometry = self.run("xdotool", "getwindowgeometry", self.window)
        pos = geometry.split("Position:")[1].split()[0].split(",")
        self.origin = (int(pos[0]), int(pos[1]))
        time.sleep(0.5)

    def wait_window(self, name, timeout=20, gone=False):
        deadline = time.time() + timeout
        while time.time() < deadline:
            r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name],
                               env=self.env, capture_output=True)
            ids = r.stdout.decode().split()
            if gone and not ids:
                return None
            if not gone and ids:
                return ids[-1]
            time.sleep(0.2)
        raise Failure(f"window {name} {'still there' if gone else 'never appeared'}")

    def click(self, control):
        x, y = CONTROLS[control]
        self.run("xdotool", "mousemove", str(self.origin[0] + x), str(self.origin[1] + y),
                 "click", "1")
        time.sleep(0.2)

    def key(self, *keys):
        self.run("xdotool", "key", *keys)
        time.sleep(0.2)

    def type(self, text):
        self.run("xdotool", "type", "--delay", "20", text)
        time.sleep(0.2)

    def replace_it(self):
        """Yes to the file dialog's "already exists; replace it?": "&Yes",
        or "Án&o" where Qt speaks Slovak."""
        self.key("alt+o" if (self.args.locale or "").startswith("sk") else "alt+y")

    def save_as(self, target, timeout=20):
        """Types the path into the save dialog that is up, and waits for the file."""
        self.key("ctrl+a")
        self.type(target)
        self.key("Return")
        wait_until(lambda: os.path.exists(target), lambda there: there, timeout)

    def clipboard(self):
        return self.run("xclip", "-o", "-selection", "clipboard", check_status=False)

    def field(self, name):
        self.click(name)
        self.key("ctrl+a")
        self.key("ctrl+c")
        return self.clipboard()

    def set_field(self, name, text):
        self.click(name)
        self.key("ctrl+a")
        self.type(text)

    def fields(self):
        return [self.field(n) for n in FIELDS]

    def wait_fields(self, expected, timeout=60):
        return wait_until(self.fields, lambda got: got == expected, timeout)

    def box_text(self, timeout=20):
        """The text of the message or error box that is up, copied with Ctrl+C."""
        self.wait_window("^robot$", timeout)

        def copy():
            time.sleep(0.3)
            self.key("ctrl+c")
            return self.clipboard()

        return wait_until(copy, lambda text: text.startswith("---"), timeout, pause=0)

    def screenshot(self, path):
        self.run("import", "-window", "root", path)

    def grab(self, left, top, w, h, *convert):
        """A part of the window's client area from a screenshot, as raw bytes."""
        shot = os.path.join(self.folder, "screen.png")
        self.screenshot(shot)
        return subprocess.run(["convert", shot, "-crop",
                               f"{w}x{h}+{self.origin[0] + left}+{self.origin[1] + top}",
                               "+repage", *convert], capture_output=True, check=True).stdout

    def area_pixels(self):
        """The drawing area from a screenshot: the set of pixels that are not white."""
        raw = self.grab(*AREA, "-depth", "8", "rgb:-")
        check(len(raw) == AREA[2] * AREA[3] * 3, "screenshot has the wrong size")
        return inked_pixels(raw)

    def checkbox_dark_pixels(self):
        x, y = CONTROLS["CheckBox1"]
        raw = self.grab(x - 8, y - 8, 16, 16, "-colorspace", "gray", "-depth", "8", "gray:-")
        return sum(1 for b in raw if b < 128)

    def wait_picture(self, expected, timeout=20):
        """The drawing area once it shows the expected pixels, or at the timeout."""
        return wait_until(self.area_pixels, lambda pixels: pixels == expected, timeout)

    def exit_status(self, timeout=20):
        try:
            return self.robot.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end")

    def stop(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                p.send_signal(signal.SIGTERM)
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        for group in self.groups:  # what the bus started
            try:
                os.killpg(group, signal.SIGKILL)
            except ProcessLookupError:
                pass
        shutil.rmtree(self.folder, ignore_errors=True)


def wait_saved_picture(s, expected, timeout=60):
    """The drawing area once it shows the expected pixels under the note that
    says where a file was saved (its top rows), and then, the note taken
    away by Escape, all of them."""
    def below(pixels):
        return {p for p in pixels if p[1] >= 40}
    wait_until(s.area_pixels, lambda pixels: below(pixels) == below(expected), timeout)
    time.sleep(0.5)
    s.key("Escape")
    return s.wait_picture(expected)


def wait_until(probe, done, timeout, pause=0.5):
    """Probes until done says yes or the time is up; the last probe's answer."""
    deadline = time.time() + timeout
    while True:
        got = probe()
        if done(got) or time.time() > deadline:
            return got
        time.sleep(pause)


def inked_pixels(raw, w=AREA[2]):
    """The (x, y) of every pixel that is not white in raw RGB bytes, w pixels a row."""
    return {((i // 3) % w, (i // 3) // w) for i in range(0, len(raw), 3)
            if raw[i:i + 3] != b"\xff\xff\xff"}


def rendered(args, folder, commands_file, *options):
    """The pixels that the same pass draws, from robot-render (run offscreen)."""
    out = os.path.join(folder, "expected.png")
    subprocess.run([args.render, *options, commands_file, "-o", out], check=True,
                   capture_output=True, env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    raw = subprocess.run(["convert", out, "-depth", "8", "rgb:-"], capture_output=True,
                         check=True).stdout
    return inked_pixels(raw)


def path_box(commands, step, left, right, x=524.0, y=330.0, heading=0.0):
    """Where the robot's path lies, worked out here from the command letters:
    the rounded end points of every step, as a bounding box."""
    rad = math.pi / 180
    xs, ys = [round(x)], [round(y)]
    for c in commands:
        if c == "F":
            h = heading * rad
            x, y = x + step * math.sin(h), y - step * math.cos(h)
            xs.append(round(x))
            ys.append(round(y))
        elif c in "LR":
            heading = heading - left if c == "L" else heading + right
            while heading < 0:
                heading += 360
            while heading >= 360:
                heading -= 360
    return min(xs), min(ys), max(xs), max(ys)


def box(pixels):
    return (min(p[0] for p in pixels), min(p[1] for p in pixels),
            max(p[0] for p in pixels), max(p[1] for p in pixels))


def near(a, b, slack=1):
    return all(abs(u - v) <= slack for u, v in zip(a, b))


def copy_example(args, s, name="ZAda.txt", target="ZAda.txt"):
    shutil.copy(os.path.join(args.examples, name), os.path.join(s.folder, target))
    with open(os.path.join(s.folder, target)) as f:
        return f.read()


# --- scenarios -------------------------------------------------------------

def scenario_start(args, s):
    copy_example(args, s)
    s.start()
    title = s.run("xdotool", "getwindowname", s.window).strip()
    check(title == "Form1", f"title {title!r}")
    got = s.wait_fields(["0.1", "1", "1", "x", "y", "uhol"], timeout=10)
    check(got == ["0.1", "1", "1", "x", "y", "uhol"], f"fields at start: {got}")
    # The check box is clear: ticking it adds the tick's dark pixels.
    before = s.checkbox_dark_pixels()
    s.click("CheckBox1")
    after = wait_until(s.checkbox_dark_pixels, lambda n: n > before, 10, pause=0.3)
    check(after > before, f"check box was not clear at start ({before} -> {after})")


def scenario_automatic(args, s):
    commands = copy_example(args, s)
    s.start()
    s.click("kresli")
    got = s.wait_fields(["0.1", "0.06", "0.06", "524", "330", "0"])
    check(got == ["0.1", "0.06", "0.06", "524", "330", "0"], f"fields after the pass: {got}")
    expected = rendered(args, s.folder, os.path.join(s.folder, "ZAda.txt"))
    pixels = s.wait_picture(expected)
    check(len(pixels) > 5000, f"only {len(pixels)} pixels drawn")
    check(near(box(pixels), path_box(commands, 0.1, 0.06, 0.06)),
          f"figure at {box(pixels)}, path at {path_box(commands, 0.1, 0.06, 0.06)}")
    check(pixels == expected, f"{len(pixels ^ expected)} pixels differ from the pass's picture")


def scenario_manual(args, s):
    commands = copy_example(args, s)
    s.start()
    s.click("CheckBox1")
    s.set_field("dlzkaKroku", "0.05")
    s.set_field("uholDolava", "0.06")
    s.set_field("uholDoprava", "0.06")
    s.set_field("suradnicaX", "300")
    s.set_field("suradnicaY", "200")
    s.set_field("uhol", "90")
    s.click("kresli")
    expected = rendered(args, s.folder, os.path.join(s.folder, "ZAda.txt"), "--manual", "0.05",
                        "0.06", "0.06", "--start", "300", "200", "90")
    pixels = s.wait_picture(expected)
    want = path_box(commands, 0.05, 0.06, 0.06, 300.0, 200.0, 90.0)
    check(pixels and near(box(pixels), want), f"figure at {pixels and box(pixels)}, path at {want}")
    check(pixels == expected, f"{len(pixels ^ expected)} pixels differ from the pass's picture")


ERROR_TAIL = "\n\nPress OK to ignore and risk data corruption.\nPress Cancel to kill the program."


def scenario_missing_file(args, s):
    s.start()  # no ZAda.txt in the folder
    s.click("kresli")
    text = s.box_text()
    check("\nrobot\n" in text, f"box not titled robot: {text!r}")
    check("File not found." + ERROR_TAIL in text, f"box text: {text!r}")
    s.key("Return")
    s.wait_window("^robot$", gone=True)
    check(s.robot.poll() is None, "the program ended after OK")
    check(s.field("uhol") == "uhol", "the window does not answer after OK")
    s.click("kresli")
    s.box_text()
    s.key("Escape")
    status = s.exit_status()
    check(status == 1, f"exit status {status} after Cancel")


def choose(s, path):
    s.click("nacitajSubor")
    s.wait_window("Open existing file")
    time.sleep(0.5)
    # Typing letters outside ASCII goes through a remapped key, which a busy
    # X server now and then drops: read the name back and type it again.
    for attempt in range(4):
        s.key("ctrl+a")
        s.run("xdotool", "type", "--delay", str(30 + 40 * attempt), path)
        time.sleep(0.3)
        s.key("ctrl+a")
        s.key("ctrl+c")
        if s.clipboard() == path:
            break
    s.key("Return")
    s.wait_window("Open existing file", gone=True)


def draw_chosen(args, s, example, chosen, angle):
    """Chooses a copy of an example through the dialog and draws it."""
    os.makedirs(os.path.dirname(chosen))
    shutil.copy(os.path.join(args.examples, example), chosen)
    choose(s, chosen)
    text = s.box_text()
    check(chosen in text, f"message box does not show {chosen}: {text!r}")
    s.key("Return")
    s.click("kresli")
    got = s.wait_fields(["0.1", angle, angle, "524", "330", "0"])
    check(got[1] == angle, f"the chosen file was not drawn: {got}")
    expected = rendered(args, s.folder, chosen)
    check(s.wait_picture(expected) == expected, "picture is not the chosen file's")


def scenario_choose_file(args, s):
    copy_example(args, s)
    s.start()
    draw_chosen(args, s, "stvorce-0.05.txt", os.path.join(s.folder, "ine", "stvorce.txt"), "0.05")
    # Cancelling the dialog brings back ZAda.txt of the start folder.
    s.click("nacitajSubor")
    s.wait_window("Open existing file")
    time.sleep(0.5)
    s.key("Escape")
    s.wait_window("Open existing file", gone=True)
    s.click("kresli")
    got = s.wait_fields(["0.1", "0.06", "0.06", "524", "330", "0"])
    check(got[1] == "0.06", f"the default file was not drawn after cancelling: {got}")


def scenario_non_ascii(args, s):
    s.start()
    draw_chosen(args, s, "patuholniky-0.072.txt", os.path.join(s.folder, "príklady", "kôň.txt"),
                "0.072")


def scenario_zavriet(args, s):
    copy_example(args, s)
    s.start()
    s.click("kresli")
    s.wait_fields(["0.1", "0.06", "0.06", "524", "330", "0"])
    s.click("zavriet")
    status = s.exit_status()
    check(status == 0, f"exit status {status} after zavriet")


def scenario_close_box(args, s):
    copy_example(args, s)
    s.start()
    xclose.close(int(s.window), s.env["DISPLAY"])
    status = s.exit_status()
    check(status == 0, f"exit status {status} after the close request")


START_FIELDS = ["0.1", "1", "1", "x", "y", "uhol"]
PROGRESS = "^Kreslenie$"


def write_letters(path, letters):
    """A command file of this many letters, a step and a turn in turn."""
    chunk = b"FL" * (1 << 20)
    with open(path, "wb") as f:
        for _ in range(letters // len(chunk)):
            f.write(chunk)
        f.write(chunk[:letters % len(chunk)])


def stop_long_pass(s, clicked, fields=START_FIELDS, while_running=None):
    """The progress window of the pass clicked at `clicked` shows within 2 s;
    Escape closes it within 1 s, and the window is as it was before."""
    s.wait_window(PROGRESS, timeout=max(0.1, clicked + 2 - time.time()))
    check(time.time() - clicked <= 2.5, f"progress window after {time.time() - clicked:.1f} s")
    if while_running:
        while_running()
    s.key("Escape")
    pressed = time.time()
    s.wait_window(PROGRESS, timeout=1, gone=True)
    check(time.time() - pressed <= 1.2, "the progress window stayed after Escape")
    check(s.robot.poll() is None, "the program ended")
    got = s.fields()
    check(got == fields, f"fields after a stopped pass: {got}")
    s.click("zavriet")
    status = s.exit_status()
    check(status == 0, f"exit status {status} after zavriet")


def scenario_long_pass(args, s):
    write_letters(os.path.join(s.folder, "ZAda.txt"), 10 ** 8)
    s.start()
    clicked = time.time()
    s.click("kresli")
    stop_long_pass(s, clicked)


def scenario_cancel_button(args, s):
    """A real pointer click on the progress window's "Zrušiť" stops the pass."""
    os.symlink("/dev/zero", os.path.join(s.folder, "ZAda.txt"))
    s.start()
    s.click("kresli")
    dialog = s.wait_window(PROGRESS, timeout=5)
    time.sleep(0.3)
    geometry = s.run("xdotool", "getwindowgeometry", dialog)
    dx, dy = (int(v) for v in geometry.split("Position:")[1].split()[0].split(","))
    dw, dh = (int(v) for v in geometry.split("Geometry:")[1].split()[0].split("x"))
    if os.environ.get("E2E_SHOT"):
        s.screenshot(os.environ["E2E_SHOT"])
    # The button stands at the dialog's bottom right, inside its margin.
    s.run("xdotool", "mousemove", str(dx + dw - 50), str(dy + dh - 22), "click", "1")
    s.wait_window(PROGRESS, timeout=5, gone=True)
    check(s.robot.poll() is None, "the program ended")
    got = s.fields()
    check(got == START_FIELDS, f"fields after a stopped pass: {got}")
    s.click("zavriet")
    check(s.exit_status() == 0, "zavriet did not end the program")


def scenario_endless_file(args, s):
    os.symlink("/dev/zero", os.path.join(s.folder, "ZAda.txt"))
    s.start()
    clicked = time.time()
    s.click("kresli")
    stop_long_pass(s, clicked)


def scenario_slow_pipe(args, s):
    """A pipe fed slowly, in manual mode: the figure grows on screen."""
    fifo = os.path.join(s.folder, "ZAda.txt")
    os.mkfifo(fifo)
    feeder = s.spawn([sys.executable, "-c", (
        "import sys, time\n"
        "data = open(sys.argv[1], 'rb').read()\n"
        "with open(sys.argv[2], 'wb', buffering=0) as out:\n"
        "    for i in range(0, len(data), 1000):\n"
        "        out.write(data[i:i + 1000]); time.sleep(0.05)\n"),
        os.path.join(args.examples, "ZAda.txt"), fifo])
    s.start()
    s.click("CheckBox1")
    s.set_field("dlzkaKroku", "0.1")
    s.set_field("uholDolava", "0.06")
    s.set_field("uholDoprava", "0.06")
    typed = ["0.1", "0.06", "0.06", "x", "y", "uhol"]
    clicked = time.time()
    s.click("kresli")

    def grows():
        dialog = s.wait_window(PROGRESS, timeout=5)
        geometry = s.run("xdotool", "getwindowgeometry", dialog)
        dx, dy = (int(v) for v in geometry.split("Position:")[1].split()[0].split(","))
        dw, dh = (int(v) for v in geometry.split("Geometry:")[1].split()[0].split("x"))
        left, top = s.origin[0] + AREA[0], s.origin[1] + AREA[1]

        def outside_dialog(pixels):
            return {(x, y) for x, y in pixels
                    if not (dx - 2 <= left + x < dx + dw + 2 and dy - 30 <= top + y < dy + dh + 2)}

        first = outside_dialog(s.area_pixels())
        time.sleep(1)
        second = outside_dialog(s.area_pixels())
        check(feeder.poll() is None, "the feeder finished before the second screenshot")
        check(len(second) > len(first) > 0, f"the figure did not grow: {len(first)} -> {len(second)}")

    stop_long_pass(s, clicked, typed, grows)


def scenario_close_during_pass(args, s):
    write_letters(os.path.join(s.folder, "ZAda.txt"), 10 ** 8)
    s.start()
    s.click("kresli")
    s.wait_window(PROGRESS, timeout=5)
    xclose.close(int(s.window), s.env["DISPLAY"])
    status = s.exit_status(timeout=10)
    check(status == 0, f"exit status {status} after the close box during a pass")


def scenario_close_box_rules_dialog(args, s):
    """The close box of the window (the window manager's request to close
    it) while the rules dialog is open closes the dialog, then the window."""
    start_and_draw(args, s)
    s.key("ctrl+l")
    s.wait_window("^Obrázok z pravidiel$")
    time.sleep(0.5)
    xclose.close(int(s.window), s.env["DISPLAY"])
    s.wait_window("^Obrázok z pravidiel$", timeout=5, gone=True)
    status = s.exit_status(timeout=10)
    check(status == 0, f"exit status {status} after the close box over the rules dialog")


def scenario_close_box_write(args, s):
    """The close box of the window while its progress window says that an
    animation is being written (into a pipe read slowly) stops the write and
    closes the window."""
    start_and_draw(args, s)
    fifo = os.path.join(s.folder, "rast.gif")
    os.mkfifo(fifo)
    reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
    fcntl.fcntl(reader, 1031, 4096)  # F_SETPIPE_SZ: the smallest pipe, filled at once
    done = threading.Event()

    def read_slowly():
        while not done.is_set():
            try:
                os.read(reader, 256)
            except BlockingIOError:
                pass
            time.sleep(0.05)

    slow = threading.Thread(target=read_slowly)
    slow.start()
    try:
        s.key("shift+F10")
        s.key("a")  # Uložiť animáciu…
        time.sleep(1)
        s.key("ctrl+a")
        s.type(fifo)
        s.key("Return")
        time.sleep(0.5)
        s.replace_it()

        def windows():
            r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Form1$"],
                               env=s.env, capture_output=True)
            return r.stdout.split()
        shown = wait_until(windows, lambda ids: len(ids) >= 2, 20)
        check(len(shown) >= 2, "no progress window came")  # beside the window
        xclose.close(int(s.window), s.env["DISPLAY"])
        status = s.exit_status(timeout=10)
        check(status == 0, f"exit status {status} after the close box during the write")
    finally:
        done.set()
        slow.join()
        os.close(reader)


def scenario_qt_options(args, s):
    """Qt's own options change nothing: the program reads no arguments."""
    copy_example(args, s)
    s.start("-reverse", "-qwindowtitle", "Iné", "-style", "windows", "ZAda.txt")
    title = s.run("xdotool", "getwindowname", s.window).strip()
    check(title == "Form1", f"title {title!r}")
    s.click("kresli")  # at its designed place, not mirrored
    got = s.wait_fields(["0.1", "0.06", "0.06", "524", "330", "0"])
    check(got == ["0.1", "0.06", "0.06", "524", "330", "0"], f"fields after the pass: {got}")


def scenario_frame_position(args, s):
    """Under a window manager the outer frame, title bar and all, stands at
    (5, 33), where the design places the window."""
    s.spawn(["openbox"], env=s.env)
    time.sleep(1)
    copy_example(args, s)
    s.start()
    info = s.run("xwininfo", "-id", s.window)

    def value(name):
        return int(info.split(name + ":")[1].split()[0])

    frame = (value("Absolute upper-left X") - value("Relative upper-left X"),
             value("Absolute upper-left Y") - value("Relative upper-left Y"))
    check(value("Relative upper-left Y") > 0, f"no title bar above the window: {info}")
    check(frame == (5, 33), f"frame at {frame}")
    check((value("Width"), value("Height")) == (1261, 715), f"client area {info}")


def scenario_maximised(args, s):
    """Maximised on a full-HD screen (openbox's maximise, as its button asks
    it), the window shows its whole design enlarged to fit: every line of
    robot-render's picture where it falls on the larger view, and the
    controls beside the area enlarged alike, where kresli is clicked."""
    s.spawn(["openbox"], env=s.env)
    time.sleep(1)
    copy_example(args, s)
    s.start()
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import xclose
    xclose.maximize(int(s.window), s.env["DISPLAY"])

    def size():
        info = s.run("xwininfo", "-id", s.window)
        return tuple(int(info.split(name + ":")[1].split()[0]) for name in (
            "Width", "Height", "Absolute upper-left X", "Absolute upper-left Y"))

    # Maximised once the size stays what it became.
    seen = []

    def settled(got):
        seen.append(got)
        return got[0] > 1800 and len(seen) > 1 and seen[-2] == got

    w, h, x, y = wait_until(size, settled, 10, pause=0.3)
    check(w > 1800 and h > 1000, f"the window was not maximised: {w}x{h}")
    s.origin = (x, y)
    # The whole design grows alike: the area and the controls beside it.
    scale = min(w / 1261, h / 715)
    area = tuple(round(v * scale) for v in AREA[:2]) + (
        round((AREA[0] + AREA[2]) * scale) - round(AREA[0] * scale),
        round((AREA[1] + AREA[3]) * scale) - round(AREA[1] * scale))
    kx, ky = (round(v * scale) for v in CONTROLS["kresli"])
    shown = min(area[2] / AREA[2], area[3] / AREA[3])  # the view's own scale
    expected = rendered(args, s.folder, os.path.join(s.folder, "ZAda.txt"))

    def view():
        raw = s.grab(*area, "-colorspace", "gray", "-depth", "8", "gray:-")
        check(len(raw) == area[2] * area[3], "screenshot has the wrong size")
        return raw

    def shows_every_line(raw):
        return all(raw[int((py + 0.5) * shown) * area[2] + int((px + 0.5) * shown)] < 192
                   for px, py in expected)

    # The window lays itself out for its new size when its events come; a
    # click before that misses kresli, so a click that drew nothing is made
    # again (a second pass draws the same picture).
    for _ in range(3):
        s.run("xdotool", "mousemove", str(x + kx), str(y + ky), "click", "1")
        raw = wait_until(view, shows_every_line, 10)
        if shows_every_line(raw):
            break
    check(shows_every_line(raw), "a line of the picture is missing from the enlarged view")
    dark = sum(1 for b in raw if b < 160)
    check(dark > len(expected) * scale * 0.8, f"the lines are not enlarged: {dark} dark pixels "
                                              f"for {len(expected)} of the picture")
    os.makedirs(args.shots, exist_ok=True)
    name = "maximised" + ("_" + args.locale.split(".")[0] if args.locale else "")
    s.screenshot(os.path.join(args.shots, name + ".png"))
    check(s.robot.poll() is None, "the program ended")


scenario_maximised.screen = "1920x1080x24"


def scenario_open_file(args, s):
    """robot FILE, started in another folder, draws FILE at once."""
    os.makedirs(os.path.join(s.folder, "ine", "subor"))
    os.makedirs(os.path.join(s.folder, "start"))
    copy_example(args, s, target=os.path.join("ine", "subor", "kruh.txt"))
    s.start(os.path.join("..", "ine", "subor", "kruh.txt"), cwd=os.path.join(s.folder, "start"))
    expected = rendered(args, s.folder, os.path.join(s.folder, "ine", "subor", "kruh.txt"))
    pixels = s.wait_picture(expected)
    check(len(pixels) > 5000, f"only {len(pixels)} pixels drawn")
    check(pixels == expected, f"{len(pixels ^ expected)} pixels differ from the pass's picture")
    got = s.fields()
    check(got == ["0.1", "0.06", "0.06", "524", "330", "0"], f"fields after the pass: {got}")


def scenario_help_no_display(args, s):
    """--help and --version answer without any display."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    for option, start in (("--help", "Usage: robot [FILE]"), ("--version", "robot ")):
        r = subprocess.run([args.robot, option], env=env, capture_output=True, timeout=30)
        check(r.returncode == 0, f"{option}: status {r.returncode}")
        check(r.stdout.decode().startswith(start), f"{option}: {r.stdout!r}")
    r = subprocess.run([args.robot, "--fit"], env=env, capture_output=True, timeout=30)
    check(r.returncode == 2 and b"Usage: robot [FILE]" in r.stderr, f"--fit: {r}")


def start_and_draw(args, s):
    """The program on ZAda.txt, drawn by a click on kresli: robot-render's picture."""
    copy_example(args, s)
    s.start()
    s.click("kresli")
    expected = rendered(args, s.folder, os.path.join(s.folder, "ZAda.txt"))
    check(s.wait_picture(expected) == expected, "the picture was not drawn")
    return expected


def scenario_save_png(args, s):
    """Ctrl+S, a typed name and Enter write the area's picture as PNG."""
    expected = start_and_draw(args, s)
    s.key("ctrl+s")
    s.wait_window("^Uložiť obrázok$")
    time.sleep(0.5)
    target = os.path.join(s.folder, "ulozeny.png")
    s.save_as(target)
    check(os.path.exists(target), "no PNG was written")
    raw = subprocess.run(["convert", target, "-depth", "8", "rgb:-"], capture_output=True,
                         check=True).stdout
    check(len(raw) == AREA[2] * AREA[3] * 3, "the PNG is not the area's size")
    check(inked_pixels(raw) == expected, "the PNG differs from the pass's picture")


def scenario_small_screen(args, s):
    """On a 1024 x 768 screen the window fits it with no scroll bar, the
    picture shrunk beside the controls: kresli draws it, the check box's
    text is whole on the screen, and zavriet, beside the area's bottom
    edge, ends the program."""
    copy_example(args, s)
    s.start()
    geometry = s.run("xdotool", "getwindowgeometry", s.window)
    w, h = (int(v) for v in geometry.split("Geometry:")[1].split()[0].split("x"))
    check(s.origin[0] >= 0 and s.origin[1] >= 0, f"window at {s.origin}")
    check(s.origin[0] + w <= 1024 and s.origin[1] + h <= 768, f"window {w}x{h} at {s.origin}")
    check(w < 1261, f"the window kept its designed width {w}")
    scale = max(0.5, min((w - 1261 + AREA[2]) / AREA[2], (h - 715 + AREA[3]) / AREA[3]))
    area = (AREA[0], AREA[1], round(AREA[2] * scale), round(AREA[3] * scale))
    dx, dy = area[2] - AREA[2], area[3] - AREA[3]
    ox, oy = s.origin
    kx, ky = CONTROLS["kresli"]
    s.run("xdotool", "mousemove", str(ox + kx + dx), str(oy + ky), "click", "1")

    def dark(left, top, width, height):
        raw = s.grab(left, top, width, height, "-colorspace", "gray", "-depth", "8", "gray:-")
        return sum(1 for b in raw if b < 128)

    drawn = wait_until(lambda: dark(*area), lambda n: n > 2000, 20)
    check(drawn > 2000, f"the shrunk picture was not drawn ({drawn} dark pixels)")
    # The check box's text, its last letters included, at the window's right.
    box = (1096 + dx, 88, 163, 20)
    check(box[0] + box[2] <= w, f"the check box stands out of the window: {box} in {w}")
    check(dark(box[0] + 100, box[1], box[2] - 100, box[3]) > 20,
          "the end of the check box's text is not shown")
    zx, zy = CONTROLS["zavriet"]
    s.run("xdotool", "mousemove", str(ox + zx + dx), str(oy + zy + dy), "click", "1")
    check(s.exit_status() == 0, "zavriet did not end the program")


scenario_small_screen.screen = "1024x768x24"


def scenario_paced_drawing(args, s):
    """"Pomaly" chosen through the menu with the keyboard: the figure grows on
    screen with nothing covering it, the wheel zooms it, Escape stops it."""
    copy_example(args, s)
    s.start()
    s.click("kresli")  # the window takes the focus; the first pass draws at once
    expected = rendered(args, s.folder, os.path.join(s.folder, "ZAda.txt"))
    check(s.wait_picture(expected) == expected, "the first pass was not drawn")
    s.key("shift+F10")
    s.key("r")  # Rýchlosť kreslenia
    s.key("p")  # Pomaly
    s.click("kresli")
    # Past the calibration, into the drawing; the note on how to pause and
    # stop it stands in the area's bottom corner, below the figure.
    def figure_pixels():
        return {p for p in s.area_pixels() if p[1] < AREA[3] - 60}
    first = wait_until(figure_pixels, lambda pixels: len(pixels) > 20, 30)
    time.sleep(1)
    second = figure_pixels()
    check(first != second, "the area did not change while drawing")
    check(len(second) < len(expected) / 2, f"{len(second)} pixels: drawn at once")
    covering = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", PROGRESS],
                              env=s.env, capture_output=True).stdout.split()
    check(not covering, "a progress window covers the area")
    # The wheel over the area zooms the view while it draws.
    x, y = max(second)
    s.run("xdotool", "mousemove", str(s.origin[0] + AREA[0] + x), str(s.origin[1] + AREA[1] + y),
          "click", "4", "click", "4")
    time.sleep(0.5)
    zoomed = s.area_pixels()
    check(len(zoomed) > 3 * len(second), f"zoomed {len(zoomed)} pixels, before {len(second)}")
    s.key("Escape")
    time.sleep(0.5)
    stopped = s.area_pixels()
    time.sleep(1)
    check(s.area_pixels() == stopped, "the drawing went on after Escape")
    check(s.robot.poll() is None, "the program ended")


def scenario_paced_escape_in_field(args, s):
    """With no window manager, a paced drawing started by Enter in a field
    (which keeps the focus) stops at Escape."""
    copy_example(args, s)
    s.start()
    s.click("kresli")  # the first pass draws at once
    expected = rendered(args, s.folder, os.path.join(s.folder, "ZAda.txt"))
    check(s.wait_picture(expected) == expected, "the first pass was not drawn")
    s.key("shift+F10")
    s.key("r")  # Rýchlosť kreslenia
    s.key("p")  # Pomaly
    s.click("dlzkaKroku")
    s.key("Return")  # draws, the focus staying in the field

    def figure_pixels():
        return {p for p in s.area_pixels() if p[1] < AREA[3] - 60}
    wait_until(figure_pixels, lambda pixels: len(pixels) > 20, 30)
    s.key("Escape")
    time.sleep(0.5)
    stopped = s.area_pixels()
    time.sleep(1.5)
    check(s.area_pixels() == stopped, "the drawing went on after Escape")
    check(len(stopped) < len(expected), "the drawing was not paced")
    s.click("zavriet")
    status = s.exit_status()
    check(status == 0, f"exit status {status} after zavriet")


def scenario_rules_dialog(args, s):
    """Ctrl+L opens "Obrázok z pravidiel"; Down chooses the Koch snowflake,
    Enter saves it under a typed name, and the window draws that file as
    robot-render does."""
    copy_example(args, s)
    s.start()
    s.click("kresli")  # the window takes the focus
    first = rendered(args, s.folder, os.path.join(s.folder, "ZAda.txt"))
    check(s.wait_picture(first) == first, "the first pass was not drawn")
    s.key("ctrl+l")
    s.wait_window("^Obrázok z pravidiel$")
    time.sleep(0.5)
    s.key("Down")  # from the Koch curve to the Koch snowflake
    time.sleep(1)  # its preview
    s.key("Return")
    s.wait_window("^Uložiť príkazy$")
    time.sleep(0.5)
    target = os.path.join(s.folder, "moja vlocka.txt")
    s.save_as(target)
    check(os.path.exists(target), "no command file was written")
    s.wait_window("^Obrázok z pravidiel$", gone=True)
    expected = rendered(args, s.folder, target)
    check(expected != first, "the snowflake draws as ZAda.txt does")
    check(wait_saved_picture(s, expected) == expected,
          "the window does not show robot-render's picture")
    check(s.robot.poll() is None, "the program ended")


def refused_into_fifo(s, fifo, first_line):
    """Names the FIFO in the save dialog that is up, and answers the box that
    says at once that nobody reads it."""
    time.sleep(0.5)
    s.key("ctrl+a")
    s.type(fifo)
    s.key("Return")
    time.sleep(0.5)
    s.replace_it()
    text = s.box_text()
    check(first_line in text and "rúru nikto nečíta" in text,
          f"the box does not say why: {text!r}")
    s.key("Return")
    s.wait_window("^robot$", gone=True)


def scenario_save_to_fifo(args, s):
    """Ctrl+S into a FIFO that nobody reads: a box says so at once, and the
    window goes on; then the picture is saved as a file."""
    expected = start_and_draw(args, s)
    fifo = os.path.join(s.folder, "rura.png")
    os.mkfifo(fifo)
    s.key("ctrl+s")
    s.wait_window("^Uložiť obrázok$")
    refused_into_fifo(s, fifo, "Obrázok sa nepodarilo uložiť.")
    s.click("kresli")  # the window answers, and takes the focus back
    check(s.wait_picture(expected) == expected, "the window does not draw after the box")
    s.key("ctrl+s")
    s.wait_window("^Uložiť obrázok$")
    time.sleep(0.5)
    target = os.path.join(s.folder, "obrazok.png")
    s.save_as(target)
    check(s.robot.poll() is None, "the program ended")


def scenario_rules_to_fifo(args, s):
    """"Uložiť a nakresliť" into a FIFO that nobody reads: the box says so,
    comes over the dialog, and the dialog then still writes a file."""
    copy_example(args, s)
    fifo = os.path.join(s.folder, "rura.txt")
    os.mkfifo(fifo)
    s.start()
    s.click("kresli")
    s.key("ctrl+l")
    s.wait_window("^Obrázok z pravidiel$")
    time.sleep(1)  # the preview
    s.key("Return")
    s.wait_window("^Uložiť príkazy$")
    refused_into_fifo(s, fifo, "Súbor s príkazmi sa nepodarilo uložiť.")
    s.key("Return")
    s.wait_window("^Uložiť príkazy$")
    time.sleep(0.5)
    target = os.path.join(s.folder, "krivka.txt")
    s.save_as(target)
    s.wait_window("^Obrázok z pravidiel$", gone=True)
    expected = rendered(args, s.folder, target)
    check(wait_saved_picture(s, expected) == expected, "the window does not draw the file written")
    check(s.robot.poll() is None, "the program ended")


def accessible_nodes(tree):
    """Every node of an accessible tree, depth first."""
    yield tree
    for child in tree["children"]:
        yield from accessible_nodes(child)


def scenario_screen_reader(args, s):
    """What a screen reader finds through AT-SPI: the six fields named after
    what they hold, the area named with its menu described, kresli naming
    the file it draws, and in the rules dialog the lists labelled by their
    labels and the preview named."""
    copy_example(args, s)
    s.session_bus()
    s.start()
    nodes = list(accessible_nodes(json.loads(s.atspi("tree", "robot"))))

    def named(role, name):
        found = [n for n in nodes if n["role"] == role and n["name"] == name]
        check(found, f"no {role} named {name!r}: "
                     f"{sorted(n['name'] for n in nodes if n['role'] == role)}")
        return found[0]

    for name in ("dopredu: dĺžka kroku v pixeloch", "dolava: uhol otočenia vľavo v stupňoch",
                 "doprava: uhol otočenia vpravo v stupňoch", "štart: x", "štart: y",
                 "štart: uhol"):
        named("text", name)
    area = [n for n in nodes if n["name"] == "Kresliaca plocha"]
    check(area and "ponuk" in area[0]["description"],
          f"the area is not named, or its menu not described: {area}")
    kresli = named("push button", "kresli")
    check(kresli["description"] == "Nakreslí súbor " + os.path.join(s.folder, "ZAda.txt"),
          f"kresli does not name its file: {kresli['description']!r}")
    named("check box", "manuálne nastavenie")

    s.click("kresli")  # the window takes the focus
    s.key("ctrl+l")
    s.wait_window("^Obrázok z pravidiel$")
    time.sleep(1)
    nodes = list(accessible_nodes(json.loads(s.atspi("tree", "robot"))))
    labelled = {tuple(n["relations"].get("labelled-by", [])): n for n in nodes
                if n["role"] == "combo box"}
    for label in ("Predloha:", "Jednotka:"):
        check((label,) in labelled, f"no list labelled {label!r}: {list(labelled)}")
    check(labelled[("Predloha:",)]["name"] == "Kochova krivka",
          "the preset list does not say its choice")
    for role, name in (("text", "Začiatok"), ("text", "Pravidlá"), ("text", "Uhol"),
                       ("spin button", "Hĺbka"), ("text", "Dĺžka úsečky")):
        named(role, name)
    check([n for n in nodes if n["name"] == "Ukážka obrázka"], "the preview is not named")
    s.key("Escape")
    s.wait_window("^Obrázok z pravidiel$", gone=True)
    check(s.robot.poll() is None, "the program ended")


def scenario_reader_hears(args, s):
    """What a screen reader hears through AT-SPI: a note that appears is a
    notification shown with its text (a file that draws nothing), gone with
    the note; the timeline's handle takes the focus with Ctrl+T, and each
    move of it is a value change of the focused slider."""
    with open(os.path.join(s.folder, "ZAda.txt"), "w") as f:
        f.write("riešenie: len malé písmená\n")
    s.session_bus()
    s.start()
    helper = os.path.join(os.path.dirname(os.path.abspath(__file__)), "atspi.py")
    listener = subprocess.Popen([args.system_python, helper, "events", "robot", "15"],
                                env=s.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                text=True)
    s.procs.append(listener)
    check(listener.stdout.readline().strip() == "ready", "the listener did not start")
    s.click("kresli")
    time.sleep(1)
    nodes = list(accessible_nodes(json.loads(s.atspi("tree", "robot"))))
    notes = [n for n in nodes if n["role"] == "notification" and "showing" in n["states"]]
    check(notes and "nie je žiadny príkaz F" in notes[0]["name"],
          f"no note shown to a reader: {[(n['name'], n['states']) for n in notes]}")
    said = notes[0]["name"]
    # A file that draws, for the timeline.
    copy_example(args, s)
    s.click("kresli")
    time.sleep(1)
    s.key("ctrl+t")
    s.key("Home")
    s.key("Right")
    s.key("Right")
    time.sleep(1)
    nodes = list(accessible_nodes(json.loads(s.atspi("tree", "robot"))))
    check(not [n for n in nodes if n["role"] == "notification" and n["name"] == said
               and "showing" in n["states"]], "the note's reader stayed after the note")
    listener.wait(timeout=30)
    heard = [json.loads(line) for line in listener.stdout.read().splitlines() if line.strip()]
    shown = [e for e in heard if e["type"] == "object:state-changed:showing" and e["detail1"] == 1
             and e["role"] == "notification"]
    check([e for e in shown if e["name"] == said], f"the note was not announced: {shown}")
    focused = [e for e in heard if e["type"] == "object:state-changed:focused"
               and e["detail1"] == 1 and e["role"] == "slider"]
    check(focused, "Ctrl+T did not give the handle the focus")
    moves = [e for e in heard if e["role"] == "slider" and e["type"] in (
        "object:value-changed", "object:property-change:accessible-value")]
    values = [e["value"] for e in moves]
    check(0 in values and any(v and v > 0 for v in values),
          f"the handle's moves were not told: {heard}")
    check(s.robot.poll() is None, "the program ended")


def area_in(shot):
    """The drawing area within a screenshot: the first run of 1048 white
    pixels (the form around it is grey), as RGB bytes."""
    width, height = (int(v) for v in subprocess.run(
        ["identify", "-format", "%w %h", shot], capture_output=True, check=True,
        text=True).stdout.split())
    raw = subprocess.run(["convert", shot, "-depth", "8", "rgb:-"], capture_output=True,
                         check=True).stdout
    white = b"\xff\xff\xff" * AREA[2]
    for y in range(height - AREA[3]):
        row = raw[y * width * 3:(y + 1) * width * 3]
        x = row.find(white)
        while x >= 0 and x % 3:
            x = row.find(white, x + 1)
        if x >= 0:
            x //= 3
            return b"".join(raw[((y + r) * width + x) * 3:((y + r) * width + x + AREA[2]) * 3]
                            for r in range(AREA[3]))
    raise Failure("no drawing area in the screenshot")


def scenario_wayland(args, s):
    """The program on a Wayland desktop (weston, headless, with a renderer
    of its own): kresli, pressed through AT-SPI as there is no X input to
    send, draws the robot-render picture, seen in the compositor's own
    screenshot."""
    copy_example(args, s)
    s.session_bus()
    socket = "wayland-robot"
    weston = s.spawn(["weston", "--backend=headless-backend.so", "--use-pixman",
                      f"--socket={socket}", "--width=1400", "--height=800", "--debug",
                      "--idle-time=0", "--no-config"], env=s.env)
    wait_until(lambda: os.path.exists(os.path.join(s.env["XDG_RUNTIME_DIR"], socket)),
               lambda there: there, 20, pause=0.2)
    check(weston.poll() is None, "weston did not start")
    env = dict(s.env, WAYLAND_DISPLAY=socket, QT_QPA_PLATFORM="wayland")
    env.pop("DISPLAY", None)  # no way back to X
    s.robot = subprocess.Popen([args.robot], cwd=s.folder, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    s.procs.append(s.robot)
    s.atspi("press", "robot", "kresli")
    expected = rendered(args, s.folder, os.path.join(s.folder, "ZAda.txt"))
    shots = os.path.join(s.folder, "shots")
    os.mkdir(shots)

    def shown():
        for old in os.listdir(shots):
            os.remove(os.path.join(shots, old))
        subprocess.run(["weston-screenshooter"], cwd=shots, env=env, capture_output=True,
                       timeout=20)
        taken = os.listdir(shots)
        check(taken, "weston took no screenshot")
        try:
            area = area_in(os.path.join(shots, taken[0]))
        except Failure:  # the window is not up yet
            return None
        # The file's name shows over the area's bottom corner for a while.
        return {p for p in inked_pixels(area) if p[1] < AREA[3] - 60}

    wanted = {p for p in expected if p[1] < AREA[3] - 60}
    check(wait_until(shown, lambda got: got == wanted, 30) == wanted,
          "the window on Wayland does not show robot-render's picture")
    check(s.robot.poll() is None, "the program ended")


BAR = 30  # the timeline's height over the area's bottom edge


def above_bar(pixels):
    return {p for p in pixels if p[1] < AREA[3] - BAR}


def scenario_timeline(args, s):
    """Ctrl+T shows the timeline over the bottom of the area; Home, Shift+Right
    (a tenth) and Right (a step of the path) show robot-render --upto's
    picture at that letter, dragging the handle shows a part of the drawing,
    End the whole again, and Ctrl+T hides the bar."""
    whole = start_and_draw(args, s)
    commands = open(os.path.join(s.folder, "ZAda.txt")).read()
    letters = [c for c in commands if c in "FLR"]
    path = os.path.join(s.folder, "ZAda.txt")

    def shows(expected, what):
        got = wait_until(lambda: above_bar(s.area_pixels()),
                         lambda got: got == above_bar(expected), 10)
        check(got == above_bar(expected),
              f"{what}: {len(got ^ above_bar(expected))} pixels differ from robot-render's")

    s.key("ctrl+t")
    s.key("Home")
    shows(set(), "Home")
    for _ in range(3):
        s.key("shift+Right")
    at = 3 * (len(letters) // 10)
    shows(rendered(args, s.folder, path, "--upto", str(at)), "three tenths")
    s.key("Right")
    step = next(i + 1 for i in range(at, len(letters)) if letters[i] == "F")
    shows(rendered(args, s.folder, path, "--upto", str(step)), "a step forward")
    s.key("End")
    shows(whole, "End")
    # The handle, at the right end now, dragged to the middle of the bar.
    y = s.origin[1] + AREA[1] + AREA[3] - BAR // 2
    right = s.origin[0] + AREA[0] + AREA[2] - 12
    middle = s.origin[0] + AREA[0] + AREA[2] * 2 // 3
    s.run("xdotool", "mousemove", str(right), str(y), "mousedown", "1")
    for x in range(right, middle, -40):
        s.run("xdotool", "mousemove", str(x), str(y))
    s.run("xdotool", "mousemove", str(middle), str(y), "mouseup", "1")
    # Once the window has taken the whole drag: the same part twice running.
    seen = []

    def settled(got):
        seen.append(got)
        return len(seen) > 1 and seen[-2] == got and got < above_bar(whole)

    part = wait_until(lambda: above_bar(s.area_pixels()), settled, 20)
    check(part and part < above_bar(whole),
          f"dragging showed no part of the drawing ({len(part)} of {len(whole)} pixels)")
    # Hidden, the area keeps the picture it showed, all of it in view.
    s.key("ctrl+t")
    got = wait_until(s.area_pixels, lambda got: above_bar(got) == part, 10)
    check(above_bar(got) == part and got < whole,
          "hiding the bar changed the picture shown")
    # The area's menu, its mnemonic A: the whole drawing growing, as a GIF of
    # 8 s (201 frames), the last the whole picture; the area keeps its part.
    s.run("xdotool", "mousemove", str(s.origin[0] + AREA[0] + 100),
          str(s.origin[1] + AREA[1] + 100), "click", "3")
    time.sleep(0.5)
    s.key("a")
    s.wait_window("^Uložiť animáciu$")
    time.sleep(0.5)
    target = os.path.join(s.folder, "rast.gif")
    s.save_as(target)
    frames = s.run("identify", "-format", "%T\n", target).split()
    check(len(frames) == 201 and frames[-1] == "200" and set(frames[:-1]) == {"4"},
          f"the GIF has {len(frames)} frames, delays {sorted(set(frames))}")
    # Each frame lies over the ones before: laid over each other, the last.
    last = subprocess.run(["convert", target, "-flatten", "-depth", "8", "rgb:-"],
                          capture_output=True, check=True).stdout
    check(inked_pixels(last) == whole, "the GIF's last frame is not the whole picture")
    # The note that says where it went is over the area, not in it; the
    # window has the keys again after the write's window, and Escape takes
    # the note away.
    wait_until(lambda: above_bar(s.area_pixels()), lambda got: got != part, 10)
    s.key("Escape")
    after = wait_until(lambda: above_bar(s.area_pixels()), lambda got: got == part, 10)
    check(after == part, "saving the animation changed the area")


def start_student(s, scenario):
    """A student's program, its window named by the program."""
    s.robot = subprocess.Popen([s.args.student, scenario], cwd=s.folder, env=s.env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    s.procs.append(s.robot)
    s.window = s.wait_window("^student_programs$")
    time.sleep(0.5)


def cpu_seconds(process):
    """The processor time a process has taken so far."""
    with open(f"/proc/{process.pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def stopped_drawing(s, what):
    """Escape has stopped the drawing: the program waits in its window, using
    no processor time, and has not ended."""
    time.sleep(0.5)
    before = cpu_seconds(s.robot)
    time.sleep(1.5)
    check(s.robot.poll() is None, f"{what}: Escape ended the program")
    check(cpu_seconds(s.robot) - before < 0.5, f"{what}: the program draws on after Escape")


def focus(s):
    """The window takes the keys, as a person's click on it gives them."""
    s.run("xdotool", "mousemove", "--window", s.window, "200", "200", "click", "1")
    time.sleep(0.3)


def scenario_program_never_ends(args, s):
    """A student's program that never ends, paced or at once: the close box
    (the window manager's request) and Alt+F4 end it at once with status 0;
    Escape stops its drawing, the window stays with what was drawn and
    answers, and closing it then ends the program. Without a window manager
    first: the window takes the keys itself."""
    for scenario in ("endless-paced", "endless"):
        start_student(s, scenario)
        s.key("Escape")
        stopped_drawing(s, f"{scenario}, no window manager")
        xclose.close(int(s.window), s.env["DISPLAY"])
        status = s.exit_status(timeout=10)
        check(status == 0, f"{scenario}, no window manager: exit status {status}")
    s.spawn(["openbox"], env=s.env)
    time.sleep(1)
    for scenario in ("endless-paced", "endless"):
        for how in ("close box", "Alt+F4", "Escape"):
            start_student(s, scenario)
            if how == "close box":
                xclose.close(int(s.window), s.env["DISPLAY"])
            elif how == "Alt+F4":
                focus(s)
                s.key("alt+F4")
            else:
                focus(s)
                s.key("Escape")
                stopped_drawing(s, scenario)
                # It answers: its title is read, and the menu key opens its menu.
                s.run("xdotool", "getwindowname", s.window)
                xclose.close(int(s.window), s.env["DISPLAY"])
            status = s.exit_status(timeout=10)
            check(status == 0, f"{scenario}, {how}: exit status {status}")


def start_lesson(s, name, focus_it=True, **env):
    """A lesson in its window, with these variables in its environment."""
    s.robot = subprocess.Popen([os.path.join(s.args.lessons, name)], cwd=s.folder,
                               env=dict(s.env, **env),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    s.procs.append(s.robot)
    s.wait_window(f"^{name}$")
    # The program's window, not a question's of the same name: the one as
    # wide as the area.
    time.sleep(0.5)
    ids = s.run("xdotool", "search", "--onlyvisible", "--name", f"^{name}$").split()
    widths = {i: int(s.run("xwininfo", "-id", i).split("Width:")[1].split()[0]) for i in ids}
    s.window = max(ids, key=lambda i: widths[i])
    # Where the client area is on the screen, under the window manager's
    # frame.
    info = s.run("xwininfo", "-id", s.window)
    s.origin = tuple(int(info.split(f"Absolute upper-left {axis}:")[1].split()[0])
                     for axis in ("X", "Y"))
    time.sleep(0.5)
    if focus_it:
        focus(s)


def area_bytes(s):
    """The lesson's whole area (1048 x 660) from a screenshot, as RGB bytes."""
    raw = s.grab(0, 0, 1048, 660, "-depth", "8", "rgb:-")
    check(len(raw) == 1048 * 660 * 3, "screenshot has the wrong size")
    return raw


def scenario_listening_programs(args, s):
    """Listening lessons as a student plays them: the arrows steer the
    etch-a-sketch, and the session recorded by ROBOT_RECORD, replayed without
    a window, gives the very picture the window showed; in the game on a
    timer, the timeline (Ctrl+T) holds the game while it is walked, and the
    game goes on once it is closed; the close box and Alt+F4 end them. The
    quiz's questions take the keys without a window manager, read the
    user's decimal comma, and with one the close box ends the program while
    it asks."""
    start_lesson(s, "14_kviz", focus_it=False)
    for answer in ("6", "90,5" if (args.locale or "").startswith("sk") else "90.5", "Jana"):
        s.key("ctrl+a")
        s.type(answer)
        s.key("Return")
        time.sleep(0.3)
    time.sleep(0.5)
    drawn = inked_pixels(area_bytes(s), 1048)
    # Six sides of 90 from (524, 560) to the left and up: the hexagon's top
    # edge 155.9 above its bottom one.
    check((524 + 45, 560) in drawn or (570, 560) in drawn, "the quiz drew no hexagon")
    check(any(y < 410 for _, y in drawn) and any(y > 550 for _, y in drawn),
          f"the hexagon has another size: {min(y for _, y in drawn)}..{max(y for _, y in drawn)}")
    xclose.close(int(s.window), s.env["DISPLAY"])
    status = s.exit_status(timeout=10)
    check(status == 0, f"quiz, no window manager: exit status {status}")
    s.spawn(["openbox"], env=s.env)
    time.sleep(1)
    start_lesson(s, "14_kviz", focus_it=False)
    xclose.close(int(s.window), s.env["DISPLAY"])
    status = s.exit_status(timeout=10)
    check(status == 0, f"quiz: the close box while it asks: exit status {status}")
    record = os.path.join(s.folder, "sedenie.events")
    start_lesson(s, "11_kreslitko", ROBOT_RECORD=record)
    for key in ("Up", "Up", "Right", "Right", "Right", "Up", "space", "Up", "space", "Up",
                "Left", "Left", "Down"):
        s.key(key)
    time.sleep(0.5)
    shown = area_bytes(s)
    check(inked_pixels(shown), "the keys drew nothing")
    xclose.close(int(s.window), s.env["DISPLAY"])
    status = s.exit_status(timeout=10)
    check(status == 0, f"etch-a-sketch: exit status {status}")
    with open(record, encoding="utf-8") as f:
        recorded = f.read()
    check(recorded.count("key Up\n") == 5 and "key Space\n" in recorded,
          f"the recording misses keys:\n{recorded}")
    out = os.path.join(s.folder, "znova.png")
    headless = {k: v for k, v in s.env.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    r = subprocess.run([os.path.join(args.lessons, "11_kreslitko")], cwd=s.folder,
                       env=dict(headless, ROBOT_EVENTS=record, ROBOT_OUTPUT=out),
                       capture_output=True, timeout=60)
    check(r.returncode == 0, f"the replay failed: {r.stderr.decode(errors='replace')}")
    replayed = subprocess.run(["convert", out, "-depth", "8", "rgb:-"], capture_output=True,
                              check=True).stdout
    if replayed != shown:
        differ = [(i // 3 % 1048, i // 3 // 1048) for i in range(0, len(shown), 3)
                  if shown[i:i + 3] != replayed[i:i + 3]]
        raise Failure(f"the replayed session draws another picture than the window showed: "
                      f"{len(differ)} pixels differ, from {min(differ)} to {max(differ)}")

    start_lesson(s, "13_chyt_ciel")
    s.key("Up", "Up", "Left")
    s.key("ctrl+t")
    time.sleep(0.5)
    held = area_bytes(s)
    time.sleep(1)
    check(area_bytes(s) == held, "the game went on while the timeline was walked")
    s.key("ctrl+t")
    time.sleep(1)
    check(area_bytes(s) != held, "the game did not go on once the timeline was closed")
    s.key("alt+F4")
    status = s.exit_status(timeout=10)
    check(status == 0, f"game: exit status {status}")


# The lessons' windows whole on the screen, title bar and all.
scenario_listening_programs.screen = "1400x1000x24"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("scenario")
    parser.add_argument("--robot", required=True)
    parser.add_argument("--render", required=True)
    parser.add_argument("--examples", required=True)
    parser.add_argument("--shots", required=True)
    parser.add_argument("--locale")
    parser.add_argument("--system-python", default="/usr/bin/python3")
    parser.add_argument("--student", help="small programs of students, by scenario")
    parser.add_argument("--lessons", help="the lessons, built")
    args = parser.parse_args()
    name_of_run = args.scenario + ("_" + args.locale.split(".")[0] if args.locale else "")
    for name in ("robot", "render", "examples", "shots") + (("student",) if args.student else ()):
        setattr(args, name, os.path.abspath(getattr(args, name)))
    scenario = globals()["scenario_" + args.scenario]
    s = Session(args, getattr(scenario, "screen", "1400x800x24"))
    try:
        scenario(args, s)
        print(f"{name_of_run}: 1 passed, 0 failed")
        return 0
    except Exception as error:  # a failure, or a tool that broke: both fail the case
        os.makedirs(args.shots, exist_ok=True)
        shot = os.path.join(args.shots, name_of_run + ".png")
        try:
            s.screenshot(shot)
        except Exception:
            pass
        print(f"{name_of_run}: FAILED: {error} (screenshot: {shot})")
        print(f"{name_of_run}: 0 passed, 1 failed")
        return 1
    finally:
        s.stop()


if __name__ == "__main__":
    sys.exit(main())
