#!/usr/bin/env python3
"""Each page's idle cost against an empty JUCE window of the same size.

Runs bench_idle_pages one case per process, each page followed by the empty
window, round after round, so both see the same load; prints the medians and
their ratio as a Markdown table, with the medians of what each run counted:
paints per second and wakes per second of the message thread (page / empty
window). Each run's figures are printed first, one line each.

    xvfb-run -a -s "-screen 0 1920x1200x24" python3 bench/idle_ratio.py build [rounds] [cases]

cases: comma-separated case numbers of BM_IdlePage (default: all).
IDLE_SECONDS sets the measured time of each run (default 20).
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile

CASES = 9


def run(program, bench_filter, env=None):
    # The program logs to stdout: the figures go to a file of their own.
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        subprocess.run(
            [program, "--benchmark_filter=" + bench_filter, "--benchmark_out=" + out.name,
             "--benchmark_out_format=json"],
            capture_output=True, text=True, env=env, check=False)
        try:
            with open(out.name) as f:
                benchmarks = json.load(f)["benchmarks"]
        except (ValueError, KeyError, OSError):
            return None
    for b in benchmarks:
        if "cpu_percent" in b:
            return b
    return None


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    cases = [int(c) for c in sys.argv[3].split(",")] if len(sys.argv) > 3 else list(range(CASES))
    program = os.path.join(build, "bench_idle_pages")
    pages, empties, names = {}, {}, {}
    for _ in range(rounds):
        for case in cases:
            page = run(program, "BM_IdlePage/%d/" % case)
            if page is None:
                names.setdefault(case, "case %d" % case)
                print("run: case %d did not open" % case, flush=True)
                continue
            names[case] = page.get("label", "case %d" % case)
            pages.setdefault(case, []).append(page)
            env = dict(os.environ, IDLE_WINDOW="%dx%d" % (page["width"], page["height"]))
            empty = run(program, "BM_EmptyWindow", env)
            if empty is not None:
                empties.setdefault(case, []).append(empty)
            print("run: %s" % json.dumps({"page": names[case], "program": summary(page),
                                          "empty": summary(empty) if empty else None}), flush=True)
    print()
    print("| page | program % | empty window % | ratio | paints/s | message wakes/s (page / empty) |")
    print("|---|---|---|---|---|---|")
    for case in cases:
        if case not in pages or case not in empties:
            print("| %s | did not open | | | | |" % names.get(case, case))
            continue
        p, e = median(pages[case], "cpu_percent"), median(empties[case], "cpu_percent")
        ratio = p / e if e > 0 else float("inf")
        print("| %s | %.2f | %.2f | %.2f | %.1f | %.0f / %.0f |" % (
            names[case], p, e, ratio, median(pages[case], "paints_per_s"),
            median(pages[case], "message_wakes_per_s"), median(empties[case], "message_wakes_per_s")))


KEYS = ("cpu_percent", "paints_per_s", "message_wakes_per_s", "process_wakes_per_s", "windows")


def summary(result):
    return {k: round(result[k], 2) for k in KEYS if k in result}


def median(results, key):
    values = [r[key] for r in results if key in r]
    return statistics.median(values) if values else float("nan")


if __name__ == "__main__":
    main()
