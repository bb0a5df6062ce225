#!/usr/bin/env python3
"""Two whole commands timed side by side: their runs alternate, so a busy
machine weighs on both alike, and the ratio of the medians is checked
against a goal.

    ratio.py LABEL GOAL RUNS 'BASELINE COMMAND' 'COMMAND'

Commands are split like a shell would split them and started without one;
their output goes to /dev/null.
"""
import os
import shlex
import statistics
import sys
import time


def run_ms(argv):
    start = time.perf_counter()
    with open(os.devnull, "wb") as null:
        pid = os.posix_spawnp(argv[0], argv, os.environ, file_actions=[
            (os.POSIX_SPAWN_DUP2, null.fileno(), 1)])
        _, status = os.waitpid(pid, 0)
    elapsed = (time.perf_counter() - start) * 1000
    if os.waitstatus_to_exitcode(status) != 0:
        raise RuntimeError("%s failed" % " ".join(argv))
    return elapsed


def main():
    label, goal, runs = sys.argv[1], float(sys.argv[2]), int(sys.argv[3])
    base, cmd = shlex.split(sys.argv[4]), shlex.split(sys.argv[5])
    for _ in range(3):  # warm-up
        run_ms(base)
        run_ms(cmd)
    bases, cmds = [], []
    for _ in range(runs):
        bases.append(run_ms(base))
        cmds.append(run_ms(cmd))
    b, c = statistics.median(bases), statistics.median(cmds)
    ratio = c / b
    print("%-20s %7.2f ms   baseline %7.2f ms   %5.2fx   goal <= %gx: %s   (medians of %d)"
          % (label, c, b, ratio, goal, "met" if ratio <= goal else "NOT MET", runs))


if __name__ == "__main__":
    sys.exit(main())
