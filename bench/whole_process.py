#!/usr/bin/python3
# Whole-process figures of qelfea against Debian's python3 (json, pandas), as ratios.
#
# Usage: /usr/bin/python3 bench/whole_process.py BUILD_BIN_DIR [--quick] [--only NAME,...]
#
# How it measures. Every input file is written once into a temporary folder. Each command runs
# as a child process pinned to one core, kRepetitions times (twice as many for the run figure), the repetitions of a measure interleaved with those of
# its baseline; its cost is its CPU time (user + system, from wait4), so that other work on the
# machine skews the ratios less, and its peak memory the child's maximum resident size. A ratio
# is taken between the fastest repetitions of both sides (noise only ever adds time). Figures:
# - run: `qelfea run` of 300 typed edits on a values panel of 10,000 attributes against the same
#   on 100 attributes, each net of a run of an empty script on the same panel (bar 2). The 300
#   edits are typed 10 times over and the nets divided by 10, so that they stand above the
#   noise of the panel's build; a net below 5 ms still counts as 5 ms;
# - load: `qelfea show MODEL Root\P0` (a model of N three-attribute features, the panel of the
#   first) against `python3 -c 'import json; json.load(open(F))'` at 10,000 and 100,000
#   features, each net of its own start-up (the same on a model of one feature, python3 -c
#   pass) (bar 0.5);
# - import: `qelfea import` of a 1,000,000 x 10 CSV (and x 2) into a table, net of `qelfea show` of the
#   imported model's table (the model it writes), against `pandas.read_csv` net of `import pandas` (bar 0.5); peak
#   memory of the import against pandas' (bar 1);
# - panel: `qelfea show` of a values panel, 100,000 attributes against 10,000 (bar 11).
import json
import os
import shutil
import sys
import tempfile

kRepetitions = 7
kFloor = 0.005  # seconds: the noise of a whole process's CPU time here
kCore = max(os.sched_getaffinity(0))  # every child runs on this one core
kEditRounds = 10  # the 300 edits are typed this many times over, the nets divided by it
PY = "/usr/bin/python3"


def run(argv, cwd=None):
    """CPU seconds and peak resident KiB of one child process."""
    pid = os.fork()
    if pid == 0:
        try:
            if cwd:
                os.chdir(cwd)
            os.sched_setaffinity(0, {kCore})
            fd = os.open(os.devnull, os.O_WRONLY)
            os.dup2(fd, 1)
            os.dup2(fd, 2)
            os.execv(argv[0], argv)
        finally:
            os._exit(127)
    _, status, usage = os.wait4(pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        raise SystemExit("failed: " + " ".join(argv))
    return usage.ru_utime + usage.ru_stime, usage.ru_maxrss


def timings(commands, reps):
    """Every CPU time and the largest peak of each command, repetitions interleaved."""
    times = [[] for _ in commands]
    peaks = [0] * len(commands)
    for _ in range(reps):
        for i, c in enumerate(commands):
            t, p = run(c)
            times[i].append(t)
            peaks[i] = max(peaks[i], p)
    return times, peaks


def fastest(commands, reps):
    """The fastest CPU time and the largest peak of each command, repetitions interleaved."""
    times, peaks = timings(commands, reps)
    return [min(t) for t in times], peaks


def median(values):
    s = sorted(values)
    return s[len(s) // 2] if len(s) % 2 else (s[len(s) // 2 - 1] + s[len(s) // 2]) / 2


def values_model(path, n):
    attrs = [{"name": "UpgradeVersion", "kind": "integer", "value": 1}]
    attrs += [{"name": "A%d" % i, "kind": "double", "magnitude": "LENGTH", "value": 0.001 * i}
              for i in range(1, n + 1)]
    model = {"model": "bench", "types": [{"name": "Big", "parent": "ZORSimBCValues"}],
             "features": [{"type": "Big", "name": "Big", "attributes": attrs}]}
    with open(path, "w") as f:
        json.dump(model, f)


def features_model(path, n):
    children = [{"type": "Part", "name": "P%d" % i, "attributes": [
        {"name": "Length", "kind": "double", "magnitude": "LENGTH", "value": 0.001 * i},
        {"name": "Count", "kind": "integer", "value": i},
        {"name": "Label", "kind": "string", "value": "part %d" % i}]} for i in range(n)]
    model = {"model": "bench", "types": [{"name": "Root"}, {"name": "Part", "parent": "ZORSimBCValues"}],
             "features": [{"type": "Root", "name": "Root", "attributes": [
                 {"name": "SonsList", "kind": "components", "value": children}]}]}
    with open(path, "w") as f:
        json.dump(model, f)


def table_model(path, columns):
    cols = [{"name": "C%d" % c, "magnitude": "LENGTH", "unit": "m", "values": []}
            for c in range(1, columns + 1)]
    model = {"model": "bench", "types": [{"name": "Tab", "parent": "ZORSimBCDataTable"}],
             "features": [{"type": "Tab", "name": "Tab", "columns": cols}]}
    with open(path, "w") as f:
        json.dump(model, f)


def csv_file(path, rows, columns):
    with open(path, "w") as f:
        f.write(",".join("C%d (m)" % c for c in range(1, columns + 1)) + "\n")
        line = []
        for r in range(rows):
            line.append(",".join("%.6g" % (0.001 * r + c) for c in range(columns)))
            if len(line) == 10000:
                f.write("\n".join(line) + "\n")
                line = []
        if line:
            f.write("\n".join(line) + "\n")


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__ or "usage: whole_process.py BUILD_BIN_DIR")
    qelfea = os.path.join(sys.argv[1], "qelfea")
    quick = "--quick" in sys.argv
    only = None
    if "--only" in sys.argv:
        only = set(sys.argv[sys.argv.index("--only") + 1].split(","))
    reps = 3 if quick else kRepetitions
    tmp = tempfile.mkdtemp(prefix="qelfea-bench-")
    try:
        measure(qelfea, only, reps, quick, tmp)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def measure(qelfea, only, reps, quick, tmp):
    F = lambda name: os.path.join(tmp, name)

    if not only or "run" in only:
        for n in (100, 10000):
            values_model(F("values%d.json" % n), n)
        with open(F("edits.qel"), "w") as f:
            f.writelines("type A%dEditor %dmm\n" % (1 + i % 100, i + 2)
                         for i in range(300 * kEditRounds))
        with open(F("empty.qel"), "w") as f:
            f.write("# nothing\n")
        cmds = [[qelfea, "run", F("values%d.json" % n), "Big", F(s)]
                for n in (100, 10000) for s in ("edits.qel", "empty.qel")]
        t, _ = fastest(cmds, 2 * reps)
        # A net below kFloor is within the noise of the two runs it is the difference of.
        small, big = (t[0] - t[1]) / kEditRounds, (t[2] - t[3]) / kEditRounds
        print("run: 300 edits net, 100 attrs %.3f s, 10,000 attrs %.3f s, ratio %.2f (bar 2; "
              "nets below %.3f s count as %.3f s)"
              % (small, big, max(big, kFloor) / max(small, kFloor), kFloor, kFloor))

    if not only or "load" in only:
        features_model(F("one.json"), 1)
        for n in (10000, 100000):
            features_model(F("features%d.json" % n), n)
            cmds = [[qelfea, "show", F("features%d.json" % n), "Root\\P0"],
                    [qelfea, "show", F("one.json"), "Root\\P0"],
                    [PY, "-c", "import json; json.load(open(%r))" % F("features%d.json" % n)],
                    [PY, "-c", "pass"]]
            t, _ = fastest(cmds, reps)
            ours, theirs = t[0] - t[1], t[2] - t[3]
            print("load %d features: qelfea %.3f s, json.load %.3f s, ratio %.2f (bar 0.5)"
                  % (n, ours, theirs, ours / theirs))

    if not only or "panel" in only:
        for n in (10000, 100000):
            values_model(F("values%d.json" % n), n)
        cmds = [[qelfea, "show", F("values%d.json" % n), "Big"] for n in (10000, 100000)]
        t, p = fastest(cmds, reps)
        print("panel: show 10,000 attrs %.3f s (%d KiB), 100,000 attrs %.3f s (%d KiB), growth "
              "%.2f (bar 11), %.2f KB per attribute between them"
              % (t[0], p[0], t[1], p[1], t[1] / t[0], (p[1] - p[0]) * 1.024 / 90000))

    if not only or "import" in only:
        rows = 100000 if quick else 1000000
        for columns in (10, 2):
            table_model(F("table.json"), columns)
            csv_file(F("table.csv"), rows, columns)
            importing = [qelfea, "import", F("table.json"), "Tab", F("table.csv"), F("out.json")]
            run(importing)  # writes the imported model, whose panel is the baseline shown
            cmds = [importing, [qelfea, "show", F("out.json"), "Tab"],
                    [PY, "-c", "import pandas; pandas.read_csv(%r)" % F("table.csv")],
                    [PY, "-c", "import pandas"]]
            all_times, p = timings(cmds, reps)
            t = [min(x) for x in all_times]
            m = [median(x) for x in all_times]
            ours, theirs = t[0] - t[1], t[2] - t[3]
            print("import %d x %d: qelfea %.3f s, pandas %.3f s, ratio %.2f (median %.2f; bar "
                  "0.5); peak %d MiB vs pandas %d MiB"
                  % (rows, columns, ours, theirs, ours / theirs, (m[0] - m[1]) / (m[2] - m[3]),
                     p[0] // 1024, p[2] // 1024))

main()
