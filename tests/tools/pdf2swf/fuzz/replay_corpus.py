#!/usr/bin/python3
"""Runs the fuzz target once on every input of the folders (or files) given, then reads each
movie it made with the strict validator: fails when the target crashes or a movie has a
problem. The target is the plain replay build, or with --libfuzzer the libFuzzer build.

Run: replay_corpus.py [--libfuzzer] TARGET FOLDER_OR_FILE...
"""
import argparse
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from swf_validate import validate  # noqa: E402


def input_hash(data):
    """FNV-1a, 64 bits, as the target names the movie of an input."""
    value = 0xcbf29ce484222325
    for byte in data:
        value = ((value ^ byte) * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
    return "%016x" % value


def inputs(paths):
    for path in paths:
        if os.path.isdir(path):
            for name in sorted(os.listdir(path)):
                if os.path.isfile(os.path.join(path, name)):
                    yield os.path.join(path, name)
        else:
            yield path


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--libfuzzer", action="store_true")
    parser.add_argument("target")
    parser.add_argument("paths", nargs="+")
    args = parser.parse_args()
    files = list(inputs(args.paths))
    with tempfile.TemporaryDirectory(prefix="pdf2swf-fuzz-movies-") as movies:
        # libFuzzer would leave its notes on slow inputs in the current folder.
        engine = ["-runs=0", "-artifact_prefix=%s/" % movies] if args.libfuzzer else []
        command = [args.target] + engine + args.paths
        result = subprocess.run(command, env=dict(os.environ, PDF2SWF_FUZZ_MOVIES=movies),
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                                errors="replace")
        if result.returncode != 0:
            print("the target failed (status %d):\n%s" % (result.returncode,
                                                          result.stderr[-6000:]))
            return 1
        made = refused = 0
        failed = []
        for path in files:
            with open(path, "rb") as fh:
                movie = os.path.join(movies, input_hash(fh.read()) + ".swf")
            if not os.path.exists(movie):
                refused += 1
                continue
            made += 1
            with open(movie, "rb") as fh:
                problems = validate(fh.read())
            if problems:
                failed.append(path)
                print("%s: its movie is not sound:\n  %s" % (path, "\n  ".join(problems[:20])))
        print("%d inputs: %d movies, %d refused, %d movies with problems"
              % (len(files), made, refused, len(failed)))
        return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
