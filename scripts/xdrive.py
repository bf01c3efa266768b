#!/usr/bin/env python3
"""Drives the X display named by DISPLAY: presses keys through the XTest
extension and saves the screen as PNG files.

Usage: xdrive.py STEP...   where a STEP is a number of seconds to wait (1.5),
shot=FILE.png to save the whole screen, or a key name (an X keysym such as
Return, F12, Escape, Left, z), which is pressed and released; keys joined by
"+" (Control_L+d) are pressed in order and released in reverse."""
import ctypes
import struct
import sys
import time
import zlib

x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
xtst = ctypes.cdll.LoadLibrary("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
x11.XKeysymToKeycode.restype = ctypes.c_ubyte
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XGetImage.restype = ctypes.c_void_p
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                          ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]


class XImage(ctypes.Structure):
    # The leading fields of Xlib's XImage, enough to read a ZPixmap.
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def save_screen(display, path):
    width, height = x11.XDisplayWidth(display, 0), x11.XDisplayHeight(display, 0)
    all_planes, z_pixmap = 0xFFFFFFFF, 2
    ptr = x11.XGetImage(display, x11.XDefaultRootWindow(display), 0, 0, width, height, all_planes, z_pixmap)
    if not ptr:
        sys.exit("xdrive: cannot read the screen")
    image = XImage.from_address(ptr)
    if image.bits_per_pixel != 32:
        sys.exit("xdrive: a 24-bit screen is needed (-screen 0 WxHx24)")
    raw = ctypes.string_at(image.data, image.bytes_per_line * height)
    rows = bytearray()
    for y in range(height):
        line = raw[y * image.bytes_per_line:y * image.bytes_per_line + width * 4]
        rows.append(0)
        # Little-endian BGRX pixels become RGB.
        rgb = bytearray(width * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = line[2::4], line[1::4], line[0::4]
        rows += rgb
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        out.write(png_chunk(b"IDAT", zlib.compress(bytes(rows), 9)))
        out.write(png_chunk(b"IEND", b""))
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]


def main(steps):
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("xdrive: cannot open the display")
    # Without a window manager the keyboard follows the pointer: keep it
    # over the middle of the screen, where the game's window opens.
    width, height = x11.XDisplayWidth(display, 0), x11.XDisplayHeight(display, 0)
    xtst.XTestFakeMotionEvent(display, -1, width // 2, height // 2, 0)
    x11.XFlush(display)
    for step in steps:
        try:
            time.sleep(float(step))
            continue
        except ValueError:
            pass
        if step.startswith("shot="):
            save_screen(display, step[5:])
            continue
        codes = []
        for name in step.split("+"):
            sym = x11.XStringToKeysym(name.encode())
            code = x11.XKeysymToKeycode(display, sym) if sym else 0
            if not code:
                sys.exit("xdrive: no key named " + name)
            codes.append(code)
        for code in codes:
            xtst.XTestFakeKeyEvent(display, code, 1, 0)
            x11.XFlush(display)
            time.sleep(0.1)
        for code in reversed(codes):
            xtst.XTestFakeKeyEvent(display, code, 0, 0)
            x11.XFlush(display)
            time.sleep(0.1)
    x11.XCloseDisplay(display)


if __name__ == "__main__":
    main(sys.argv[1:])
