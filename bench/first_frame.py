#!/usr/bin/env python3
"""Milliseconds from exec to the first frame that shows the garden, beside
`vesk -version` as a whole process, both started in a pty of their own by this
one harness and timed the same way.

    first_frame.py VESK HOME LABEL GOAL [RUNS]

The dashboard's frame is complete when the runtime closes its synchronized
update; the first one that holds a plant card (its location pin) counts.
`-version` counts until its output ends. Runs alternate, so a loaded machine
weighs on both alike; medians are printed with the ratio and the goal.

The dashboard is killed once its frame is timed, which leaves the garden as a
crash would: a write-ahead log for the next start to recover and read through.
Each run therefore starts from the garden as a quit leaves it, folded back into
the database file by a checkpoint.
"""
import fcntl
import os
import select
import signal
import sqlite3
import statistics
import struct
import sys
import termios
import time

COLS, ROWS = 80, 24
END_SYNC = b"\x1b[?2026l"
CARD = "📍".encode()
TIMEOUT = 10.0


def spawn(argv, env):
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, 0, 0))
    start = time.perf_counter()
    pid = os.fork()
    if pid == 0:
        os.close(master)
        os.setsid()
        fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
        for fd in (0, 1, 2):
            os.dup2(slave, fd)
        os.closerange(3, 256)
        os.execve(argv[0], argv, env)
    os.close(slave)
    return pid, master, start


def read_some(master, deadline):
    left = deadline - time.perf_counter()
    if left <= 0 or not select.select([master], [], [], left)[0]:
        raise TimeoutError("no output in time")
    try:
        return os.read(master, 65536)
    except OSError:  # the child closed its side
        return b""


def version_ms(vesk, env):
    pid, master, start = spawn([vesk, "-version"], env)
    deadline = start + TIMEOUT
    while read_some(master, deadline):
        pass
    usage = os.wait4(pid, 0)[2]
    end = time.perf_counter()
    os.close(master)
    return (end - start) * 1000, cpu_ms(usage)


def first_frame_ms(vesk, env):
    pid, master, start = spawn([vesk], env)
    deadline = start + TIMEOUT
    out = b""
    reaped = False
    try:
        while True:
            chunk = read_some(master, deadline)
            if not chunk:
                raise RuntimeError("vesk ended before drawing the garden: %r" % out[-400:])
            scanned = max(0, len(out) - len(END_SYNC))
            out += chunk
            end = out.find(END_SYNC, scanned)
            while end >= 0:
                frame_start = out.rfind(b"\x1b[?2026h", 0, end)
                if CARD in out[frame_start:end]:
                    wall = (time.perf_counter() - start) * 1000
                    os.kill(pid, signal.SIGKILL)
                    usage = os.wait4(pid, 0)[2]
                    reaped = True
                    return wall, cpu_ms(usage)
                end = out.find(END_SYNC, end + 1)
    finally:
        if not reaped:
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
        os.close(master)


def settle(home):
    """The garden as the dashboard's own quit leaves it: the last connection
    checkpoints the log and removes it."""
    db = sqlite3.connect(os.path.join(home, ".config", "vesk", "data.db"))
    db.execute("PRAGMA wal_checkpoint(TRUNCATE)")
    db.close()


def cpu_ms(usage):
    return (usage.ru_utime + usage.ru_stime) * 1000


def main():
    vesk, home, label, goal = sys.argv[1], sys.argv[2], sys.argv[3], float(sys.argv[4])
    runs = int(sys.argv[5]) if len(sys.argv) > 5 else 30
    env = {"HOME": home, "LANG": "C.UTF-8", "TERM": "xterm-256color", "COLORTERM": "truecolor",
           "PATH": "/usr/bin:/bin"}
    first_frame_ms(vesk, env)  # warm the page cache
    settle(home)
    version_ms(vesk, env)
    frames, versions = [], []
    for _ in range(runs):
        versions.append(version_ms(vesk, env))
        frames.append(first_frame_ms(vesk, env))
        settle(home)
    frame, version = (statistics.median(t[0] for t in frames), statistics.median(t[0] for t in versions))
    ratio = frame / version
    print("%-20s first frame %6.2f ms   -version %6.2f ms   %5.2fx   goal <= %gx: %s   (medians of %d)"
          % (label, frame, version, ratio, goal, "met" if ratio <= goal else "NOT MET", runs))
    # CPU time weighs a busy machine less than wall time: a check on the figures above.
    print("%-20s   cpu time    %6.2f ms   -version %6.2f ms   %5.2fx"
          % ("", statistics.median(t[1] for t in frames), statistics.median(t[1] for t in versions),
             statistics.median(t[1] for t in frames) / statistics.median(t[1] for t in versions)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
