"""Screenshots of the X screen and their pixels."""

import re
import subprocess
from typing import NamedTuple

from .env import output_dir, wait_until
from .xinput import to_x

# ImageMagick's own convert: another one earlier on PATH need not read PNG.
CONVERT = "/usr/bin/convert"


class Red(NamedTuple):
    """How red a pixel must be to count as red: its red channel at least `red`, green and blue at
    most `others`."""
    red: int
    others: int


# The program's red texts (the group boxes' captions, the signature).
TEXT_RED = Red(red=200, others=70)
# The system's stop icon of the error box, whose red is shaded.
STOP_ICON_RED = Red(red=180, others=90)


def is_red(pixel, threshold):
    r, g, b = pixel
    return r >= threshold.red and g <= threshold.others and b <= threshold.others


def screenshot(name):
    """Saves the whole X screen as QV_OUTPUT_DIR/<name>.png and returns the path."""
    out = output_dir()
    out.mkdir(parents=True, exist_ok=True)
    path = out / f"{name}.png"
    subprocess.run(["import", "-window", "root", str(path)], check=True, stdin=subprocess.DEVNULL, timeout=30)
    return path


def crop(rect, path):
    """Saves the screen rectangle [left, top, right, bottom] (Windows coordinates) as a PNG."""
    left, top, right, bottom = rect
    x, y = to_x(left, top)
    path.parent.mkdir(parents=True, exist_ok=True)
    subprocess.run(["import", "-window", "root", "-crop", f"{right - left}x{bottom - top}+{x}+{y}", "+repage",
                    str(path)], check=True, stdin=subprocess.DEVNULL, timeout=30)
    return path


def steady_crop(rect, path, timeout=5.0):
    """Crops the screen rectangle until two crops in a row agree (the drawing is done); returns
    its Pixels. Meant for a place whose picture stays put once drawn."""
    last = []

    def agreed():
        pixels = Pixels(crop(rect, path))
        same = bool(last) and pixels.rows == last[-1].rows
        last.append(pixels)
        return pixels if same else None
    return wait_until(agreed, timeout, 0.03, f"a steady picture of {rect}")


def window_picture(rect, name, timeout=5.0):
    """A steady picture of a window's screen rect, saved as QV_OUTPUT_DIR/<name>.png and, for a person
    to look at, at twice the size as <name>-x2.png; returns its Pixels."""
    path = output_dir() / f"{name}.png"
    picture = steady_crop(rect, path, timeout)
    subprocess.run([CONVERT, str(path), "-scale", "200%", str(path.with_name(f"{name}-x2.png"))], check=True,
                   timeout=30)
    return picture


def screenshot_when(name, ready, timeout=5.0):
    """Takes screenshots until ready(Image) is true, as once a window has been drawn; returns
    (path, Image). On a timeout the last screenshot stays on disk."""
    def drawn():
        path = screenshot(name)
        image = Image(path)
        return (path, image) if ready(image) else None
    return wait_until(drawn, timeout, 0.1, f"the screen to show what {name} needs")


class Pixels:
    """The RGB pixels of an image file, read as PPM; (x, y) are the image's own coordinates."""

    def __init__(self, path):
        data = subprocess.run([CONVERT, str(path), "-depth", "8", "ppm:-"], check=True, capture_output=True,
                              timeout=30).stdout
        match = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", data)
        if not match:
            raise ValueError(f"{path}: not readable as PPM")
        self.width, self.height = int(match[1]), int(match[2])
        self.raw = data[match.end():]
        if len(self.raw) < self.width * self.height * 3:
            raise ValueError(f"{path}: short pixel data")

    def at(self, x, y):
        """The pixel at (x, y); None outside the image."""
        if 0 <= x < self.width and 0 <= y < self.height:
            i = (y * self.width + x) * 3
            return tuple(self.raw[i:i + 3])
        return None

    @property
    def rows(self):
        """The pixels row by row: two images compare equal when these do."""
        return [[self.at(x, y) for x in range(self.width)] for y in range(self.height)]

    def colours(self):
        return {self.at(x, y) for y in range(self.height) for x in range(self.width)}

    def where(self, colour):
        return {(x, y) for y in range(self.height) for x in range(self.width) if self.at(x, y) == colour}


class Image(Pixels):
    """A screenshot of the whole screen, addressed in Windows screen coordinates."""

    def pixel(self, x, y):
        return self.at(*to_x(x, y))

    def region(self, left, top, right, bottom):
        return [self.pixel(x, y) for y in range(top, bottom) for x in range(left, right)]
