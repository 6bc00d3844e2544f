"""The end-to-end tests' view of tests/support: one namespace with the Wine programs, the inspector,
X input, screenshots, the one-program test class and the names the tests use.

The numbers people and other programs rely on (control numbers, messages, hot-key ids) are
published.py's, also when a test drives the program with them; test_published.py holds the program's
own header to them. The system's own numbers are in support/win32.py.
"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))

from support.env import (WineError, output_dir, prefix_processes, require_environment, setting,  # noqa: E402,F401
                         stays, wait_until, wine, wine_loader, windows_path)
from support.geometry import Area, center  # noqa: E402,F401
from support.inspector import CONSTANTS, INSPECTOR, Inspector, Process, Quorvin, inspect  # noqa: E402,F401
from support.program_case import ProgramCase  # noqa: E402,F401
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

# The window class, read from the program's own header (`qvinspect constants`) on first use, to find
# its windows by (module attribute, PEP 562).
_NAMED = {
    "MAIN_CLASS": lambda c: c.classes["main"],
}


def __getattr__(name):
    if name in _NAMED:
        return _NAMED[name](CONSTANTS)
    raise AttributeError(f"module qvtest has no attribute {name}")
