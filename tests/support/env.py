"""The Wine environment: paths, Wine programs, waiting on a condition, and a private Xvfb, wineserver
and Wine desktop held up by scripts/wine-env.sh for the benchmarks."""

import os
import subprocess
import tempfile
import time
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
WINE_ENV = REPO / "scripts" / "wine-env.sh"


def setting(name, default=""):
    return os.environ.get(name) or default


def prefix_processes():
    """(Linux pid, command line split at NULs) of the processes of our Wine prefix."""
    wanted = f"WINEPREFIX={os.environ['WINEPREFIX']}".encode()
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            if wanted in (entry / "environ").read_bytes().split(b"\0"):
                yield int(entry.name), (entry / "cmdline").read_bytes().split(b"\0")
        except OSError:
            continue


def wine_loader():
    return setting("QV_WINE") or setting("WINE") or "/usr/lib/wine/wine64"


def output_dir():
    return Path(setting("QV_OUTPUT_DIR") or tempfile.gettempdir())


def desktop_offset():
    return int(setting("QV_DESKTOP_X", "0")), int(setting("QV_DESKTOP_Y", "0"))


class WineError(AssertionError):
    pass


def wait_until(predicate, timeout=10.0, interval=0.05, message="condition"):
    """Calls predicate until it returns something true; returns that or fails after timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise AssertionError(f"timed out after {timeout:.1f} s waiting for {message}")
        time.sleep(interval)


def stays(read, expected, seconds, message="value"):
    """Watches read() for `seconds` and fails as soon as it differs from `expected`: for checks that
    something does not happen, where there is no event to wait for."""
    deadline = time.monotonic() + seconds
    while True:
        value = read()
        if value != expected:
            raise AssertionError(f"{message}: {value!r}, expected it to stay {expected!r}")
        if time.monotonic() >= deadline:
            return
        time.sleep(0.05)


def spawn(args, cwd=None, stdin=subprocess.DEVNULL):
    """Starts a Wine program with output to files, never to a pipe that a Wine service could keep open.

    Its Linux process is the returned Popen's (the loader executes the program in place)."""
    out = tempfile.TemporaryFile()
    err = tempfile.TemporaryFile()
    proc = subprocess.Popen([wine_loader(), *map(str, args)], stdin=stdin, stdout=out, stderr=err, cwd=cwd,
                            start_new_session=True)
    proc.qv_out, proc.qv_err = out, err
    return proc


def read_output(f):
    """Everything written to a spawned program's output file so far (the writer's offset stays)."""
    return os.pread(f.fileno(), 1 << 24, 0).decode("utf-8", "replace")


def wine(*args, timeout=30.0, cwd=None, check=True):
    """Runs a Wine program to its end; returns (low 8 bits of the exit code, stdout, stderr)."""
    proc = spawn(args, cwd)
    try:
        proc.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
        raise WineError(f"{args} did not finish within {timeout} s")
    out, err = read_output(proc.qv_out), read_output(proc.qv_err)
    if check and proc.returncode != 0:
        raise WineError(f"{args} exited with {proc.returncode}: {out} {err}")
    return proc.returncode, out, err


def windows_path(path):
    """The Windows form (drive Z:) of a Unix path."""
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")


def require_environment(*names):
    import sys
    missing = [n for n in names if not os.environ.get(n)]
    if missing:
        sys.exit(f"missing environment: {', '.join(missing)} (run through scripts/test.sh or ctest)")


# --- a private environment for the benchmarks ----------------------------------------------------

def build_dir():
    return Path(setting("QV_BUILD_DIR") or REPO / "build").resolve()


def set_paths(build, output="bench-output"):
    """The environment a test gets from CMake, for a benchmark run on a built tree."""
    x64 = build / "x86_64"
    bin_dir = x64 / "tests" / "bin"
    paths = {
        "QV_EXE_X64": x64 / "quorvin.exe",
        "QV_EXE_I686": build / "i686" / "quorvin.exe",
        "QV_INSPECT": bin_dir / "qvinspect.exe",
        "QV_TARGET": bin_dir / "qvtarget.exe",
        "QV_DESKTOP_KEEPER": bin_dir / "qvdesktop.exe",
        "QV_BENCH_PROBE": x64 / "bench" / "bin" / "bench_probe.exe",
    }
    missing = [str(p) for p in paths.values() if not p.is_file()]
    if missing:
        raise SystemExit(f"missing: {', '.join(missing)}; run scripts/build.sh first")
    for name, path in paths.items():
        os.environ.setdefault(name, str(path))
    os.environ.setdefault("QV_EXE", os.environ["QV_EXE_X64"])
    os.environ.setdefault("QV_OUTPUT_DIR", str(x64 / output))


def tool(name):
    """A helper program from tests/tools: QV_<NAME> or beside qvinspect.exe."""
    path = setting("QV_" + name.upper()) or str(Path(os.environ["QV_INSPECT"]).with_name(name + ".exe"))
    if not Path(path).is_file():
        raise SystemExit(f"{path} is missing: build it with scripts/build.sh")
    return path


class Environment:
    """Xvfb, wineserver and the Wine desktop of scripts/wine-env.sh, held up by one bash process.

    Its variables (DISPLAY, WINEPREFIX, QV_DESKTOP_X, ...) are copied into ours."""

    def __init__(self, build, log_name="bench-env.log"):
        set_paths(build)
        self.log = open(build / log_name, "w")
        env_file = Path(tempfile.mkstemp(prefix="qv-env-")[1])
        script = ('source "$1" && qv_env && qv_trap_stop && qv_start_xvfb && qv_start_wine "$2" || exit 1\n'
                  'env -0 > "$3"; printf "QV_XVFB_PID=%s\\0" "$QV_XVFB_PID" >> "$3"\n'
                  "read -r _\n")
        self.proc = subprocess.Popen(
            ["bash", "-c", script, "env", str(WINE_ENV), os.environ["QV_DESKTOP_KEEPER"], str(env_file)],
            stdin=subprocess.PIPE, stdout=self.log, stderr=self.log, start_new_session=True,
            env={**os.environ, "QV_BUILD_DIR": str(build)})
        deadline = time.monotonic() + 120
        while b"QV_XVFB_PID=" not in env_file.read_bytes():
            if self.proc.poll() is not None or time.monotonic() > deadline:
                raise SystemExit(f"the Wine environment did not start; see {self.log.name}")
            time.sleep(0.1)
        for item in env_file.read_bytes().split(b"\0"):
            name, sep, value = item.decode("utf-8", "replace").partition("=")
            if sep and (name in ("DISPLAY", "LANG", "WINE", "WINEPREFIX", "WINEDEBUG", "WINEDLLOVERRIDES")
                        or name.startswith("QV_")):
                os.environ[name] = value
        os.environ.setdefault("QV_WINE", os.environ.get("WINE", wine_loader()))
        env_file.unlink()

    def close(self):
        if self.proc.poll() is None:
            self.proc.stdin.close()
            try:
                self.proc.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.proc.terminate()
                self.proc.wait()
        self.log.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
