"""The end-to-end tests' view of tests/support: one namespace with the Wine programs, the inspector,
X input, screenshots and the program's shared numbers under the names the tests use.

The numbers (control numbers such as 组合框1, the window class) come
from the program's own header through the inspector (`qvinspect constants`) on first use, to drive
the program with; an expectation of a value people or other programs rely on comes from
published.py instead. The system's own numbers are in support/win32.py.
"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))

from support.env import (WineError, output_dir, prefix_processes, require_environment, setting,  # noqa: E402,F401
                         stays, wait_until, wine, wine_loader, windows_path)
from support.geometry import Area, center  # noqa: E402,F401
from support.inspector import CONSTANTS, INSPECTOR, Inspector, Process, Quorvin, inspect  # noqa: E402,F401
from support.runner import end_leftovers, main  # noqa: E402,F401
from support.screen import STOP_ICON_RED, TEXT_RED, Image, is_red, screenshot, screenshot_when  # noqa: E402,F401
from support.target import LOWER_LEFT, UPPER_LEFT, UPPER_RIGHT, ClickTarget  # noqa: E402,F401
from support.win32 import *  # noqa: E402,F401,F403
from support.xinput import (DOUBLE_CLICK_PIXELS, DOUBLE_CLICK_SECONDS, click, drag, key, key_down,  # noqa: E402,F401
                            key_up, mouse_move, pointer, pointer_into_desktop, restart_desktop_keeper, to_x,
                            xdotool)

WINE = wine_loader()
EXE = setting("QV_EXE") or setting("QV_EXE_X64")
EXE_I686 = setting("QV_EXE_I686")
INSPECT = setting("QV_INSPECT")
TARGET = setting("QV_TARGET")
FATAL_PROBE = setting("QV_FATAL_PROBE")
OUTPUT_DIR = output_dir()

# Names of the program's numbers, resolved on first use (module attributes, PEP 562). They drive the
# program; what a test expects of the values people and other programs rely on is in published.py.
_NAMED = {
    "MAIN_CLASS": lambda c: c.classes["main"],
}


def __getattr__(name):
    if name in _NAMED:
        return _NAMED[name](CONSTANTS)
    if name.startswith("__"):
        raise AttributeError(name)
    controls = CONSTANTS.controls
    if name in controls:
        return controls[name]
    raise AttributeError(f"module qvtest has no attribute {name}")
