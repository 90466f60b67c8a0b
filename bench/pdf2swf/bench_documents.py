"""The documents the pdf2swf benchmarks share: page counts, the picture-test fixtures joined
into one PDF, and Debian's manuals, installed with apt-get when missing (they are no test
dependency)."""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tests", "tools", "pdf2swf"))
import fixtures_pdf  # noqa: E402


def pages_of(pdf):
    out = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True, check=True).stdout
    return int(next(line.split()[1] for line in out.splitlines() if line.startswith("Pages:")))


def install_missing(manuals):
    """manuals: (path, Debian package) pairs; installs the packages of the paths missing."""
    missing = [package for path, package in manuals if not os.path.exists(path)]
    if missing:
        subprocess.run(["apt-get", "install", "-y", "-q", "--no-install-recommends", *missing],
                       check=True, env={**os.environ, "DEBIAN_FRONTEND": "noninteractive"})


def joined_fixtures(work):
    """The picture-test fixtures, written into `work` and joined into one PDF there."""
    parts = [fixtures_pdf.write(work, name) for name in fixtures_pdf.FIXTURES]
    joined = os.path.join(work, "fixtures.pdf")
    subprocess.run(["pdfunite", *parts, joined], check=True)
    return joined
