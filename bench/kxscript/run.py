#!/usr/bin/env python3
"""Times the five script programs in KXScript, Lua 5.4, LuaJIT (interpreter
only) and CPython, and prints each runtime's time as a ratio to Lua 5.4.

    bench/kxscript/run.py [--runs 3] [--cpu 2] [--time wall|cpu] [--kxrun build/release/tools/kxrun] [PROGRAM...]

Each program runs --runs times pinned to one CPU (taskset); the median time
is kept and the runtime's start-up (the median of its empty program) is
subtracted. The time is the wall time, or with --time cpu the CPU time the
run used (user + system), which a loaded machine disturbs less. The result line of every runtime must match the others (the
KXScript version prints it on standard output, the others on standard
error, followed by their own CPU time, which is ignored); a mismatch or a
failed run is reported instead of a time.
"""

import argparse
import os
import resource
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
PROGRAMS = ["fib", "loop", "binarytrees", "nbody", "spectralnorm"]


def python3():
    """The interpreter itself: a version manager's shim adds its own start-up."""
    if sys.version_info[0] == 3:
        return sys.executable
    return "python3"


def runtimes(kxrun):
    return [
        ("kxscript", [kxrun], ".kx"),
        ("lua5.4", ["lua5.4"], ".lua"),
        ("luajit -joff", ["luajit", "-joff"], ".lua"),
        ("python3", [python3()], ".py"),
    ]


def result_line(completed):
    """The program's result line without the CPU time some versions add."""
    text = (completed.stdout + completed.stderr).strip()
    line = text.splitlines()[-1] if text else ""
    return line.split(" inner_cpu=")[0].strip()


def run_timed(command, measure):
    """Runs a command; its completed process and the time it took (wall, or
    user + system CPU time of the process with measure "cpu")."""
    start = time.perf_counter()
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    stdout, stderr = process.communicate()
    elapsed = time.perf_counter() - start
    if measure == "cpu":
        # The process has been waited for: its usage is in the children's.
        usage = resource.getrusage(resource.RUSAGE_CHILDREN)
        elapsed = usage.ru_utime + usage.ru_stime - run_timed.children_cpu
        run_timed.children_cpu = usage.ru_utime + usage.ru_stime
    return subprocess.CompletedProcess(command, process.returncode, stdout, stderr), elapsed


run_timed.children_cpu = 0.0


def time_once(command, cpu, measure="wall"):
    if cpu is not None and shutil.which("taskset"):
        command = ["taskset", "-c", str(cpu)] + command
    completed, elapsed = run_timed(command, measure)
    if completed.returncode != 0:
        sys.stderr.write("failed (%d): %s\n%s" % (completed.returncode, " ".join(command), completed.stderr))
        return None, None
    return elapsed, result_line(completed)


def median_time(command, runs, cpu, measure="wall"):
    times = []
    line = None
    for _ in range(runs):
        elapsed, line = time_once(command, cpu, measure)
        if elapsed is None:
            return None, None
        times.append(elapsed)
    return statistics.median(times), line


def format_seconds(seconds):
    if seconds is None:
        return "-"
    if seconds < 1.0:
        return "%.0f ms" % (seconds * 1000.0)
    return "%.2f s" % seconds


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--cpu", type=int, default=min(2, (os.cpu_count() or 1) - 1))
    parser.add_argument("--time", choices=["wall", "cpu"], default="wall")
    parser.add_argument("--kxrun", default=os.path.join(ROOT, "build", "release", "tools", "kxrun"))
    parser.add_argument("programs", nargs="*", default=PROGRAMS)
    args = parser.parse_args()
    # The tool's build folder has its own name; the program sits inside it.
    if os.path.isdir(args.kxrun):
        args.kxrun = os.path.join(args.kxrun, "kxrun")

    available = []
    for name, command, suffix in runtimes(args.kxrun):
        if shutil.which(command[0]) is None and not os.path.exists(command[0]):
            sys.stderr.write("skipping %s: %s not found\n" % (name, command[0]))
            continue
        available.append((name, command, suffix))

    startup = {}
    for name, command, suffix in available:
        startup[name], _ = median_time(command + [os.path.join(HERE, "empty" + suffix)], args.runs, args.cpu, args.time)

    names = [name for name, _, _ in available]
    header = "%-13s" % "program" + "".join("%22s" % name for name in names)
    print(header)
    print("-" * len(header))
    for program in args.programs:
        seconds = {}
        lines = {}
        for name, command, suffix in available:
            elapsed, line = median_time(command + [os.path.join(HERE, program + suffix)], args.runs, args.cpu, args.time)
            if elapsed is not None and startup.get(name) is not None:
                elapsed = max(elapsed - startup[name], 0.0)
            seconds[name] = elapsed
            lines[name] = line
        reference = lines.get("lua5.4")
        lua = seconds.get("lua5.4")
        cells = []
        for name in names:
            cell = format_seconds(seconds[name])
            if seconds[name] is not None and lua:
                cell += " (x%.2f)" % (seconds[name] / lua)
            if reference is not None and lines[name] is not None and lines[name] != reference:
                cell = "WRONG: " + lines[name]
            cells.append("%22s" % cell)
        print("%-13s" % program + "".join(cells))
        if reference is not None:
            print("%-13s%s" % ("", reference))
    kind = "CPU times (user + system)" if args.time == "cpu" else "times"
    print("%s: median of %d runs on CPU %s, start-up subtracted; (xN) = time / Lua 5.4 time" % (kind, args.runs, args.cpu))


if __name__ == "__main__":
    main()
