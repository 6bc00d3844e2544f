"""One running program for all cases of a test class: started before the first case once its window
shows, ended after the last, and ended too when the start fails half-way (unittest then skips
tearDownClass)."""

import unittest

from .inspector import Quorvin
from .xinput import pointer_into_desktop


class ProgramCase(unittest.TestCase):
    """cls.app is the program and cls.dump what the inspector read once its window showed.

    A subclass sets what differs: where the X pointer rests before the start (`pointer_at`, a point,
    () for the default place in the desktop, None to leave it), whether the end is checked (close it
    and require exit code 0) or only made (kill it), and what else it needs in `prepare`, where a
    helper program started with `keep` ends with the program."""

    pointer_at = None
    end_checked = False

    @classmethod
    def setUpClass(cls):
        cls.app = None
        cls.kept = []
        try:
            if cls.pointer_at is not None:
                pointer_into_desktop(*cls.pointer_at)
            cls.app = Quorvin()
            cls.dump = cls.app.wait_window()
            cls.prepare()
        except BaseException:
            cls.end(checked=False)
            raise

    @classmethod
    def tearDownClass(cls):
        cls.end(checked=cls.end_checked)

    @classmethod
    def prepare(cls):
        """What the class needs beside the running program."""

    @classmethod
    def keep(cls, helper):
        """Ends helper (a click target, another program) with the program; returns it."""
        cls.kept.append(helper)
        return helper

    @classmethod
    def end(cls, checked):
        for helper in reversed(cls.kept):
            helper.kill()
        cls.kept = []
        if cls.app is None:
            return
        if checked:
            cls.app.close_expecting_success()
        else:
            cls.app.kill()
