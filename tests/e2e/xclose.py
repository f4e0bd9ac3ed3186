"""Asks an X window to close, as a window manager's close button does (a
WM_DELETE_WINDOW client message), or the window manager to maximise it, as
its maximise button does (a _NET_WM_STATE message to the root window); sent
with plain Xlib through ctypes."""
import ctypes
import ctypes.util
import sys

ClientMessage = 33
NoEventMask = 0


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", XClientMessageEvent), ("pad", ctypes.c_long * 24)]


def xlib():
    x = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                             ctypes.POINTER(XEvent)]
    x.XFlush.argtypes = [ctypes.c_void_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    return x


def open_display(x, display_name):
    display = x.XOpenDisplay(display_name.encode() if display_name else None)
    if not display:
        raise SystemExit("cannot open display")
    return display


def send(window_id, display_name, message, data, to_root=False):
    """A client message about the window, to it or, for the window manager,
    to the root window; atoms named by bytes, numbers as they are."""
    x = xlib()
    display = open_display(x, display_name)
    event = XEvent()
    event.xclient.type = ClientMessage
    event.xclient.window = window_id
    event.xclient.message_type = x.XInternAtom(display, message, 0)
    event.xclient.format = 32
    for i, value in enumerate(data):
        event.xclient.data[i] = x.XInternAtom(display, value, 0) if isinstance(value, bytes) else value
    substructure = (1 << 19) | (1 << 20)  # SubstructureNotify, SubstructureRedirect
    target = x.XDefaultRootWindow(display) if to_root else window_id
    x.XSendEvent(display, target, 0, substructure if to_root else NoEventMask,
                 ctypes.byref(event))
    x.XFlush(display)
    x.XCloseDisplay(display)


def close(window_id, display_name=None):
    send(window_id, display_name, b"WM_PROTOCOLS", [b"WM_DELETE_WINDOW", 0])  # 0: CurrentTime


def maximize(window_id, display_name=None):
    # 1: add; 1: asked by an application
    send(window_id, display_name, b"_NET_WM_STATE",
         [1, b"_NET_WM_STATE_MAXIMIZED_VERT", b"_NET_WM_STATE_MAXIMIZED_HORZ", 1], to_root=True)


if __name__ == "__main__":
    close(int(sys.argv[1]))
