#!/usr/bin/env python3
"""What the board costs to run: the release board on its own Xvfb server, sample content,
software rendering, once as it runs (damage-aware) and once painting every frame whole
(KAVLON_FULL_REDRAW=1). Prints both side by side.

    tools/board_bench.py --kavlon build/src/main/kavlon --runtime runtime [--warmup 10]
                         [--window 60] [--size 1920x1080] [--still] [--owner-center]
                         [--frames] [--damage-only]

  --still         the quiet board instead of the sample content: no ticker text, no alert,
                  nothing moves but the clock
  --owner-center  F1 is pressed once the board shows, so the Owner Center is open over it for
                  the whole measured window
  --frames        the board traces each frame: adds the worst frame's CPU and the longest gap
                  between frames in the window (a window over a minute's turn shows the
                  renewal of the whole picture, e.g. --window 125 spans two)
  --damage-only   only the damage-aware run (the full redraw is not measured)

Figures, each run:
  cpu        user+system time of the board's process (all its threads, any children) over
             the window, after the warm-up, in % of one core; the X server's apart
  pss, rss   PSS at the end of the window, peak RSS (VmHWM)
  first      from the launch to the board's "first frame drawn" log line
  presented  frames shown on the screen, of all frames drawn in the window
  painted    mean share of the screen painted per frame in the window
The last two come from the board's own "presentation" debug lines (one every 10 s).
With --frames, from its "frame" trace lines (each the process's CPU since the frame before):
  worst cpu  the most CPU of one frame, all threads
  worst gap  the longest time between the starts of two frames in a row
  minute's turn cpu, gap  the same two for the frames begun in a minute's first second,
             which renew the whole picture
  minutes    the wall clock's minute turns within the window
"""
import argparse
import datetime
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HZ = os.sysconf("SC_CLK_TCK")


def cpu_ticks(pid):
    """utime+stime (+ reaped children) of a process: field 14-17 of /proc/PID/stat."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            rest = f.read().rsplit(")", 1)[1].split()
    except OSError:
        return 0
    return sum(int(v) for v in rest[11:15])


def descendants(pid):
    kids = {}
    for d in os.listdir("/proc"):
        if d.isdigit():
            try:
                with open(f"/proc/{d}/stat") as f:
                    ppid = int(f.read().rsplit(")", 1)[1].split()[1])
                kids.setdefault(ppid, []).append(int(d))
            except (OSError, ValueError, IndexError):
                pass
    out, stack = [pid], [pid]
    while stack:
        for k in kids.get(stack.pop(), []):
            out.append(k)
            stack.append(k)
    return out


def tree_ticks(pid):
    return sum(cpu_ticks(p) for p in descendants(pid))


def memory_mb(pid):
    pss = hwm = 0
    for p in descendants(pid):
        try:
            with open(f"/proc/{p}/smaps_rollup") as f:
                pss += sum(int(l.split()[1]) for l in f if l.startswith("Pss:"))
            with open(f"/proc/{p}/status") as f:
                hwm += sum(int(l.split()[1]) for l in f if l.startswith("VmHWM:"))
        except OSError:
            pass
    return pss / 1024, hwm / 1024


def start_xvfb(size):
    """An Xvfb server on a display it picks itself; returns (process, ':N')."""
    r, w = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", f"{size}x24", "-nolisten", "tcp"],
                            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(r, 16)
        if not chunk:
            raise RuntimeError("Xvfb did not start")
        number += chunk
    os.close(r)
    return xvfb, ":" + number.decode().strip()


def press_key(display, keysym_name):
    """Presses and releases a key on an X display through the XTest extension (libXtst)."""
    import ctypes
    x11 = ctypes.CDLL("libX11.so.6")
    xtst = ctypes.CDLL("libXtst.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XStringToKeysym.restype = ctypes.c_ulong
    x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
    x11.XKeysymToKeycode.restype = ctypes.c_ubyte
    x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    dpy = x11.XOpenDisplay(display.encode())
    if not dpy:
        raise RuntimeError("cannot open display " + display)
    code = x11.XKeysymToKeycode(dpy, x11.XStringToKeysym(keysym_name.encode()))
    for down in (1, 0):
        xtst.XTestFakeKeyEvent(dpy, code, down, 0)
        x11.XFlush(dpy)
        time.sleep(0.1)
    x11.XCloseDisplay(dpy)


def prepare_config(config, still):
    """Sample content, or with `still` the quiet board (as ../shared/bench/run.sh STILL=1)."""
    with open(config) as f:
        text = f.read()
    mode = "false" if still else "true"
    text, n = re.subn(r"(?m)^sample_mode\s*=.*$", "sample_mode = " + mode, text)
    if n == 0:
        text = "sample_mode = " + mode + "\n" + text
    if still:
        text = re.sub(r"(?m)^ticker_text\s*=.*$", 'ticker_text = ""', text)
        text = re.sub(r"(?m)^sof_zman_ksh_enabled\s*=.*$", "sof_zman_ksh_enabled = false", text)
    with open(config, "w") as f:
        f.write(text)


def log_time(line):
    """The UTC time stamp that opens each log line, as seconds since the epoch."""
    stamp = line.split(" ", 1)[0]
    return datetime.datetime.strptime(stamp, "%Y-%m-%dT%H:%M:%S.%fZ").replace(
        tzinfo=datetime.timezone.utc).timestamp()


def run(args, full_redraw):
    width, height = (int(v) for v in args.size.split("x"))
    work = tempfile.mkdtemp(prefix="kavlon-bench-")
    try:
        runtime = os.path.join(work, "runtime")
        shutil.copytree(args.runtime, runtime)
        config = os.path.join(runtime, "config.toml")
        prepare_config(config, args.still)
        xvfb, display = start_xvfb(args.size)
        log_path = os.path.join(work, "board.log")
        env = dict(os.environ, DISPLAY=display, KAVLON_CONFIG=config, NO_COLOR="1", LIBGL_ALWAYS_SOFTWARE="1",
                   GALLIUM_DRIVER="llvmpipe",
                   KAVLON_LOG=("kavlon::app=trace" if args.frames else "kavlon::app=debug") + ",kavlon::gui=debug,warn")
        env.pop("KAVLON_FULL_REDRAW", None)
        if full_redraw:
            env["KAVLON_FULL_REDRAW"] = "1"
        load_before = open("/proc/loadavg").read().split()[:3]
        with open(log_path, "w") as log:
            launched = time.time()
            board = subprocess.Popen([args.kavlon], env=env, stdout=log, stderr=subprocess.STDOUT,
                                     stdin=subprocess.DEVNULL)
            try:
                if args.owner_center:
                    # The window must be up to take the key; the warm-up covers the rest.
                    time.sleep(min(3.0, args.warmup))
                    press_key(display, "F1")
                    time.sleep(max(0.0, args.warmup - 3.0))
                else:
                    time.sleep(args.warmup)
                if board.poll() is not None:
                    raise RuntimeError("the board exited during the warm-up; see " + log_path)
                start, x_start, t_start = tree_ticks(board.pid), cpu_ticks(xvfb.pid), time.time()
                time.sleep(args.window)
                end, x_end, t_end = tree_ticks(board.pid), cpu_ticks(xvfb.pid), time.time()
                pss, hwm = memory_mb(board.pid)
            finally:
                board.send_signal(signal.SIGTERM)
                try:
                    board.wait(10)
                except subprocess.TimeoutExpired:
                    board.kill()
                xvfb.terminate()
                xvfb.wait()
        first_ms = None
        frames = presented = painted = 0
        worst_cpu_us = worst_gap = last_frame = turn_cpu_us = turn_gap = None
        with open(log_path) as f:
            for line in f:
                if "first frame drawn" in line and first_ms is None:
                    first_ms = round((log_time(line) - launched) * 1000)
                m = re.search(r" frame cpu_us=(\d+)", line)
                if m and t_start < log_time(line) <= t_end:
                    at = log_time(line)
                    # The line reports the frame before it, which began at the last line.
                    if last_frame is not None:
                        cpu_us, gap = int(m.group(1)), at - last_frame
                        worst_cpu_us = max(worst_cpu_us or 0, cpu_us)
                        worst_gap = max(worst_gap or 0, gap)
                        if last_frame % 60 < 1:
                            turn_cpu_us = max(turn_cpu_us or 0, cpu_us)
                            turn_gap = max(turn_gap or 0, gap)
                    last_frame = at
                m = re.search(r" presentation frames=(\d+) presented=(\d+) painted_pixels=(\d+)", line)
                if m and t_start < log_time(line) <= t_end:
                    frames += int(m.group(1))
                    presented += int(m.group(2))
                    painted += int(m.group(3))
        seconds = t_end - t_start
        return {
            "cpu": 100.0 * (end - start) / HZ / seconds,
            "xcpu": 100.0 * (x_end - x_start) / HZ / seconds,
            "pss": pss,
            "rss": hwm,
            "first": first_ms,
            "presented": 100.0 * presented / frames if frames else None,
            "painted": 100.0 * painted / frames / (width * height) if frames else None,
            "fps": frames / seconds if frames else None,
            "load": " ".join(load_before),
            "worst_cpu": worst_cpu_us / 1000 if worst_cpu_us is not None else None,
            "worst_gap": worst_gap * 1000 if worst_gap is not None else None,
            "turn_cpu": turn_cpu_us / 1000 if turn_cpu_us is not None else None,
            "turn_gap": turn_gap * 1000 if turn_gap is not None else None,
            "minutes": int(t_end // 60 - t_start // 60),
        }
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--kavlon", required=True, help="the board's executable (a release build)")
    ap.add_argument("--runtime", required=True, help="the runtime folder to copy (runtime/)")
    ap.add_argument("--warmup", type=float, default=10)
    ap.add_argument("--window", type=float, default=60)
    ap.add_argument("--size", default="1920x1080")
    ap.add_argument("--still", action="store_true", help="the quiet board instead of the sample content")
    ap.add_argument("--owner-center", action="store_true", help="measure with the Owner Center open")
    ap.add_argument("--frames", action="store_true", help="trace each frame: worst frame CPU and gap")
    ap.add_argument("--damage-only", action="store_true", help="skip the full-redraw run")
    args = ap.parse_args()
    for tool in ("Xvfb",):
        if shutil.which(tool) is None:
            sys.exit(f"{tool} is missing (Debian package xvfb)")
    results = {}
    for name, full in (("damage-aware", False),) + (() if args.damage_only else (("full redraw", True),)):
        print(f"running {name} ({args.warmup:g} s warm-up, {args.window:g} s measured)...", file=sys.stderr)
        results[name] = run(args, full)

    def cell(v, fmt):
        return "-" if v is None else format(v, fmt)

    rows = [
        ("CPU, % of one core", "cpu", ".1f"),
        ("X server CPU, %", "xcpu", ".1f"),
        ("PSS, MB", "pss", ".1f"),
        ("peak RSS, MB", "rss", ".1f"),
        ("first frame, ms", "first", "d"),
        ("frames per second", "fps", ".1f"),
        ("frames presented, %", "presented", ".1f"),
        ("mean painted area, %", "painted", ".2f"),
        ("load average before", "load", "s"),
    ]
    if args.frames:
        rows += [
            ("worst frame CPU, ms", "worst_cpu", ".1f"),
            ("worst frame gap, ms", "worst_gap", ".1f"),
            ("minute's turn CPU, ms", "turn_cpu", ".1f"),
            ("minute's turn gap, ms", "turn_gap", ".1f"),
            ("minute turns", "minutes", "d"),
        ]
    names = list(results)
    # Wide enough for the widest cell (the load averages), so that columns never run together.
    width = 2 + max(len(cell(results[n][key], fmt)) for n in names for _, key, fmt in rows)
    width = max(width, 2 + max(len(n) for n in names))
    content = "quiet board" if args.still else "sample content"
    if args.owner_center:
        content += ", Owner Center open"
    print(f"# {args.kavlon}, {args.size}, {content}, llvmpipe; {args.window:g} s after {args.warmup:g} s")
    print(f"{'':24}" + "".join(f"{n:>{width}}" for n in names))
    for label, key, fmt in rows:
        print(f"{label:24}" + "".join(f"{cell(results[n][key], fmt):>{width}}" for n in names))


if __name__ == "__main__":
    main()
