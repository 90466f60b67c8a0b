#!/usr/bin/python3
"""Peak memory and time of pdf2swf on PDFs whose declared sizes or drawings would cost far
more than their page shows (tests/tools/pdf2swf/bounds_pdf.py makes each case), against
`-s render=bitmap` and `pdftoppm` at the bitmap pages' resolution (144 dpi) on the same
input. One run each; figures are printed, never asserted.

Usage: bench/pdf2swf/bench_bounds.py [--tool build/app/pdf2swf] [--before OTHER/pdf2swf]
                                      [--timeout 120] [--cap-gb 8] [--only TEXT]
--only measures the cases whose name holds TEXT. --before adds a column for another build (e.g. one from before the bounds). Every command
runs under a time limit and an address-space cap, so that a run that would take the
machine's memory fails instead: such runs show as "over N GB" or "over N s".
Goal: no page above 300 MB peak or 30 s, and never more than bitmap mode's peak + 100 MB.
"""
import argparse
import os
import resource
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tests", "tools", "pdf2swf"))
import bounds_pdf  # noqa: E402


def measure(command, timeout, cap_bytes):
    """(seconds, peak MB, exit status) from /usr/bin/time, the command run under `timeout`
    and an address-space cap; the status is 124 when the time ran out."""
    def limit():
        resource.setrlimit(resource.RLIMIT_AS, (cap_bytes, cap_bytes))
        os.nice(10)

    with tempfile.NamedTemporaryFile("r") as stats:
        subprocess.run(["/usr/bin/time", "-f", "%e %M %x", "-o", stats.name,
                        "timeout", str(timeout), *command],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, preexec_fn=limit)
        line = stats.read().split()[-3:]
        return float(line[0]), int(line[1]) / 1024, int(line[2])


def cell(result, timeout, cap_gb):
    seconds, peak, status = result
    if status == 124:
        return "over %d s (%.0f MB then)" % (timeout, peak)
    text = "%.0f MB, %.2f s" % (peak, seconds)
    if status != 0:
        # A failed allocation under the cap, or a crash.
        text += " (exit %d%s)" % (status, ", at the %d GB cap" % cap_gb if status in (2, 134) else "")
    return text


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", default=os.path.join(ROOT, "build", "app", "pdf2swf"))
    parser.add_argument("--before")
    parser.add_argument("--timeout", type=int, default=120)
    parser.add_argument("--cap-gb", type=int, default=8)
    parser.add_argument("--only", default="")
    args = parser.parse_args()
    cap = args.cap_gb << 30
    modes = []
    if args.before:
        modes.append(("vector, before", lambda pdf, out: [args.before, "-q", pdf, "-o", out]))
    modes += [
        ("vector", lambda pdf, out: [args.tool, "-q", pdf, "-o", out]),
        ("-s render=bitmap", lambda pdf, out: [args.tool, "-q", "-s", "render=bitmap", pdf,
                                               "-o", out]),
        ("pdftoppm -r 144", lambda pdf, out: ["pdftoppm", "-r", "144", "-png", pdf, out]),
    ]
    print("| case | PDF bytes | " + " | ".join(name for name, _ in modes) + " | goal |")
    print("|---|---:|" + "---:|" * len(modes) + "---|")
    with tempfile.TemporaryDirectory(prefix="bench-bounds-") as work:
        for number, (name, write) in enumerate(bounds_pdf.CASES.items()):
            if args.only not in name:
                continue
            pdf = os.path.join(work, "case%d.pdf" % number)
            write(pdf)
            results = {}
            for mode, command in modes:
                out = os.path.join(work, "out")
                results[mode] = measure(command(pdf, out), args.timeout, cap)
                for leftover in os.listdir(work):
                    if leftover.startswith("out"):
                        os.remove(os.path.join(work, leftover))
            seconds, peak, status = results["vector"]
            bitmap_peak = results["-s render=bitmap"][1]
            met = (status == 0 and peak <= 300 and seconds <= 30 and
                   peak <= bitmap_peak + 100)
            print("| %s | %d | %s | %s |" % (
                name, os.path.getsize(pdf),
                " | ".join(cell(results[mode], args.timeout, args.cap_gb) for mode, _ in modes),
                "met" if met else "NOT met"), flush=True)


if __name__ == "__main__":
    main()
