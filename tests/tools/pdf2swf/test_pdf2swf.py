#!/usr/bin/python3
"""Behaviour of the pdf2swf tool, judged from outside: its exit status, its stderr and the
movie it writes, read back by Debian's yaswfp parser.

Run: test_pdf2swf.py PATH/TO/pdf2swf [unittest arguments, e.g. a class name]
"""
import os
import shutil
import signal
import stat
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_pdf  # noqa: E402
from swf_check import LONG_HEADER_TAGS, Movie, lossless_pixels  # noqa: E402

TOOL = None
LETTER = (612, 792)
# Players refuse bitmaps larger than these.
MAX_BITMAP_SIDE = 8191
MAX_BITMAP_PIXELS = 16777215
A4_LANDSCAPE = (842, 595)


def twips(size, zoom=72):
    return round(size[0] * zoom / 72 * 20), round(size[1] * zoom / 72 * 20)


class ToolCase(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix="pdf2swf-test-")
        cls.text3 = cls.pdf("text3.pdf", [LETTER] * 3)
        cls.mixed4 = cls.pdf("mixed4.pdf", [LETTER, A4_LANDSCAPE] * 2)
        cls.color1 = cls.pdf("color1.pdf", [LETTER], color=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir)

    @classmethod
    def pdf(cls, name, sizes, color=False):
        path = os.path.join(cls.dir, name)
        make_pdf.write_pdf(path, sizes, color)
        return path

    def run_tool(self, *args):
        return subprocess.run([TOOL, *args], capture_output=True, text=True)

    def out(self, name):
        path = os.path.join(self.dir, name)
        if os.path.exists(path):
            os.remove(path)
        return path

    def convert(self, pdf, *args, name="out.swf"):
        out = self.out(name)
        result = self.run_tool(pdf, "-o", out, *args)
        self.assertEqual(result.returncode, 0, result.stderr)
        return Movie(out)


class MovieTests(ToolCase):
    def assert_valid_movie(self, movie, pages, stage, version=10, signature="FWS", stop=False):
        self.assertEqual(movie.signature, signature)
        self.assertEqual(movie.version, version)
        self.assertEqual(movie.header.Version, version)
        self.assertEqual(movie.file_length, movie.uncompressed_length)
        self.assertEqual(movie.frame_size(), stage)
        self.assertEqual(movie.header.FrameRate, 0x40)  # 0.25 fps in 8.8 fixed point
        self.assertEqual(movie.header.FrameCount, pages)

        names = movie.tag_names()
        self.assertEqual(names[0], "FileAttributes")
        self.assertTrue(movie.parsed_to_end, "trailing bytes after the End tag")
        self.assertEqual(movie.raw_tags[-1][0], 0, "End is not the last tag")
        self.assertEqual(names.count("ShowFrame"), pages)
        self.assertEqual(names.count("DoAction"), pages if stop else 0)
        failing = [t.name for t in movie.tags if type(t).__name__ == "FailingObject"]
        self.assertEqual(failing, [], "tags whose length does not match their content")

        # Every frame: a bitmap, a shape filled with it, the shape placed at depth 1.
        bitmaps = movie.bitmaps()
        shapes = movie.shapes()
        places = [t for t in movie.tags if t.name == "PlaceObject2"]
        self.assertEqual((len(bitmaps), len(shapes), len(places)), (pages, pages, pages))
        bitmap_ids = [struct.unpack("<H", payload[:2])[0] for _, payload in bitmaps]
        for i, (shape, place) in enumerate(zip(shapes, places)):
            fill = shape.Shapes.FillStyles.FillStyles[0]
            self.assertEqual(fill.FillStyleType, 0x41)
            self.assertEqual(fill.BitmapId, bitmap_ids[i])
            self.assertEqual((place.CharacterId, place.Depth), (shape.ShapeId, 1))
            self.assertEqual(place.PlaceFlagMove, 1 if i else 0)
        for code, long_header, _ in movie.raw_tags:
            if code in LONG_HEADER_TAGS:
                self.assertTrue(long_header, LONG_HEADER_TAGS[code] + " with a short header")

    def assert_bitmap_scaled_to_page(self, movie):
        """The page bitmap is sharper than the stage, and the fill matrix shrinks it back."""
        for (code, payload), shape in zip(movie.bitmaps(), movie.shapes()):
            if code == 20:
                width, height, colors, pixels = lossless_pixels(payload)
                stride = (width + 3) & ~3
                self.assertEqual(len(pixels), 3 * colors + stride * height)
            else:
                width, height = jpeg_size(payload[2:])
            matrix = shape.Shapes.FillStyles.FillStyles[0].BitmapMatrix
            _, xmax, _, ymax = shape.ShapeBounds
            self.assertGreaterEqual(width * 20, 1.9 * xmax)  # twips: 20 per stage pixel
            self.assertAlmostEqual(width * matrix.ScaleX / 65536, xmax, delta=1)
            self.assertAlmostEqual(height * matrix.ScaleY / 65536, ymax, delta=1)

    def test_text_pages_make_a_frame_each(self):
        movie = self.convert(self.text3)
        self.assert_valid_movie(movie, 3, twips(LETTER))
        self.assertEqual({code for code, _ in movie.bitmaps()}, {20})
        self.assert_bitmap_scaled_to_page(movie)

    def test_coloured_page_becomes_a_clean_jpeg(self):
        movie = self.convert(self.color1)
        self.assert_valid_movie(movie, 1, twips(LETTER))
        [(code, payload)] = movie.bitmaps()
        self.assertEqual(code, 21)
        jpeg = payload[2:]
        self.assertEqual(jpeg[:2], b"\xff\xd8", "JPEG data must start with SOI, no FF D9 FF D8")
        self.assertEqual(jpeg[-2:], b"\xff\xd9")
        self.assert_bitmap_scaled_to_page(movie)

    def test_pages_of_different_sizes_share_the_largest_stage(self):
        movie = self.convert(self.mixed4, "-s", "zoom=36")
        stage = (twips(A4_LANDSCAPE, 36)[0], twips(LETTER, 36)[1])
        self.assert_valid_movie(movie, 4, stage)
        self.assertEqual(movie.shape_sizes(), [twips(LETTER, 36), twips(A4_LANDSCAPE, 36)] * 2)
        self.assert_bitmap_scaled_to_page(movie)

    def test_rotated_page_is_shown_as_displayed(self):
        rotated = os.path.join(self.dir, "rotated.pdf")
        subprocess.run(["pdftk", self.text3, "cat", "1east", "2", "output", rotated],
                       check=True, capture_output=True)
        movie = self.convert(rotated)
        self.assert_valid_movie(movie, 2, (twips(LETTER)[1], twips(LETTER)[1]))
        self.assertEqual(movie.shape_sizes(), [twips(LETTER)[::-1], twips(LETTER)])
        self.assert_bitmap_scaled_to_page(movie)

    def test_movie_options(self):
        cases = [
            (["-z"], dict(signature="CWS")),
            (["-T", "8", "-t"], dict(version=8, stop=True)),
            (["-zt", "--flashversion=13"], dict(signature="CWS", version=13, stop=True)),
        ]
        for args, expected in cases:
            with self.subTest(args=args):
                movie = self.convert(self.mixed4, *args)
                stage = (twips(A4_LANDSCAPE)[0], twips(LETTER)[1])
                self.assert_valid_movie(movie, 4, stage, **expected)
                if expected.get("stop"):
                    actions = [t.Actions for t in movie.tags if t.name == "DoAction"]
                    self.assertTrue(all(a[0].name == "ActionStop" for a in actions))

    def test_options_may_follow_the_file(self):
        out = self.out("after.swf")
        result = self.run_tool("-z", self.text3, "-o", out, "-p", "2")
        self.assertEqual(result.returncode, 0, result.stderr)
        movie = Movie(out)
        self.assertEqual((movie.signature, movie.header.FrameCount), ("CWS", 1))

    def test_jpeg_quality_reaches_the_jpeg_pages(self):
        low = self.convert(self.color1, "-j", "20", name="low.swf").bitmaps()[0][1]
        high = self.convert(self.color1, "-j", "95", name="high.swf").bitmaps()[0][1]
        self.assertLess(len(low) * 2, len(high))

    def test_existing_output_is_replaced(self):
        out = self.out("replace.swf")
        with open(out, "wb") as fh:
            fh.write(b"old movie")
        result = self.run_tool(self.text3, "-o", out, "-p", "1")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(Movie(out).header.FrameCount, 1)

    def test_oversize_bitmaps_are_scaled_within_player_limits(self):
        poster = self.pdf("poster.pdf", [(2000, 3000)])
        tall = self.pdf("tall.pdf", [(200, 3000)])
        cases = [
            ("poster page at the default zoom", poster, [], twips((2000, 3000))),
            ("Letter at zoom 250", self.text3, ["-p", "1", "-s", "zoom=250"], twips(LETTER, 250)),
            ("colour page at zoom 250", self.color1, ["-s", "zoom=250"], twips(LETTER, 250)),
            ("tall page oversampled 4 times", tall, ["-s", "oversample=4"], twips((200, 3000))),
        ]
        for label, pdf, args, stage in cases:
            with self.subTest(label):
                movie = self.convert(pdf, *args)
                self.assert_valid_movie(movie, 1, stage)
                [(code, payload)] = movie.bitmaps()
                if code == 20:
                    width, height, _, _ = lossless_pixels(payload)
                else:
                    width, height = jpeg_size(payload[2:])
                self.assertLessEqual(max(width, height), MAX_BITMAP_SIDE)
                self.assertLessEqual(width * height, MAX_BITMAP_PIXELS)
                # As sharp as the limits allow: scaled down only as far as needed.
                self.assertTrue(max(width, height) > 0.99 * MAX_BITMAP_SIDE or
                                width * height > 0.99 * MAX_BITMAP_PIXELS, (width, height))
                matrix = movie.shapes()[0].Shapes.FillStyles.FillStyles[0].BitmapMatrix
                _, xmax, _, ymax = movie.shapes()[0].ShapeBounds
                self.assertAlmostEqual(width * matrix.ScaleX / 65536, xmax, delta=1)
                self.assertAlmostEqual(height * matrix.ScaleY / 65536, ymax, delta=1)


class PageSelectionTests(ToolCase):
    def test_info_lists_pages_and_converts_nothing(self):
        before = set(os.listdir(self.dir))
        result = self.run_tool("-I", self.mixed4, "-s", "zoom=144")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout.splitlines(), [
            "page=1 width=1224.00 height=1584.00",
            "page=2 width=1684.00 height=1190.00",
            "page=3 width=1224.00 height=1584.00",
            "page=4 width=1684.00 height=1190.00",
        ])
        self.assertEqual(set(os.listdir(self.dir)), before)

    def test_ranges_pick_those_pages_in_order(self):
        letter, land = twips(LETTER), twips(A4_LANDSCAPE)
        cases = [
            ("2", [land]),
            ("1-3", [letter, land, letter]),
            ("4,1", [letter, land]),
            ("3-", [letter, land]),
            ("2,1-2,2", [letter, land]),
        ]
        for pages, shapes in cases:
            with self.subTest(pages=pages):
                movie = self.convert(self.mixed4, "-p", pages)
                self.assertEqual(movie.header.FrameCount, len(shapes))
                self.assertEqual(movie.shape_sizes(), shapes)

    def test_wrong_command_lines_print_usage_and_exit_1(self):
        out = self.out("usage.swf")
        cases = [
            ["-x", self.text3, "-o", out],
            ["--frobnicate", self.text3, "-o", out],
            [self.text3, "-o", out, "-p", "3-1"],
            [self.text3, "-o", out, "-p", "1,,2"],
            [self.text3, "-o", out, "-p", "a"],
            [self.text3, "-o", out, "-j", "101"],
            [self.text3, "-o", out, "-T", "5"],
            [self.text3, "-o", out, "-s", "colour=red"],
            [self.text3, self.mixed4, "-o", out],
            [self.text3, "-o"],
            ["-o", out],
        ]
        for args in cases:
            with self.subTest(args=args):
                result = self.run_tool(*args)
                self.assertEqual(result.returncode, 1)
                self.assertIn("Usage: pdf2swf", result.stderr)
                self.assertFalse(os.path.exists(out))

    def test_help(self):
        result = self.run_tool("-h")
        self.assertEqual(result.returncode, 0)
        self.assertIn("Usage: pdf2swf", result.stdout)


class FailureTests(ToolCase):
    """A failed run says why in one line, exits non-zero and leaves no movie behind."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        d = cls.dir
        with open(cls.text3, "rb") as fh:
            good = fh.read()
        inputs = {
            "empty.pdf": b"",
            "truncated.pdf": good[: len(good) // 2],
            "garbage.pdf": bytes((i * 73 + 11) % 256 for i in range(4096)),
            "not-a-pdf.pdf": b"%PDF-1.4\nthis is not a document\n",
        }
        for name, data in inputs.items():
            with open(os.path.join(d, name), "wb") as fh:
                fh.write(data)
        cls.encrypted = os.path.join(d, "encrypted.pdf")
        subprocess.run(["pdftk", cls.text3, "output", cls.encrypted, "user_pw", "secret"],
                       check=True, capture_output=True)
        cls.unreadable = os.path.join(d, "unreadable.pdf")
        shutil.copy(cls.text3, cls.unreadable)
        os.chmod(cls.unreadable, 0)

    def test_failures(self):
        d = self.dir
        cases = [
            ("missing file", [os.path.join(d, "missing.pdf")], "No such file"),
            ("empty file", [os.path.join(d, "empty.pdf")], "empty"),
            ("truncated PDF", [os.path.join(d, "truncated.pdf")], "damaged"),
            ("garbage", [os.path.join(d, "garbage.pdf")], "damaged"),
            ("header only", [os.path.join(d, "not-a-pdf.pdf")], "damaged"),
            ("encrypted, no password", [self.encrypted], "-P"),
            ("encrypted, wrong password", [self.encrypted, "-P", "guess"], "password"),
            ("page beyond the end", [self.text3, "-p", "2-4"], "out of range"),
        ]
        if os.geteuid() != 0:  # root reads any file
            cases.append(("unreadable file", [self.unreadable], "Permission denied"))
        for label, args, reason in cases:
            for existing in (None, b"previous movie"):
                with self.subTest(label, existing_output=existing is not None):
                    self.assert_fails_cleanly(args, reason, existing)

    def test_output_into_missing_folder(self):
        out = os.path.join(self.dir, "no-such-folder", "out.swf")
        result = self.run_tool(self.text3, "-o", out)
        self.assertNotEqual(result.returncode, 0)
        self.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)
        self.assertIn("No such file", result.stderr)
        self.assertFalse(os.path.exists(os.path.dirname(out)))

    def test_interrupted_run_leaves_the_old_movie(self):
        pdf = self.pdf("long.pdf", [LETTER] * 400)
        for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(signal=sig.name):
                outdir = tempfile.mkdtemp(dir=self.dir)
                out = os.path.join(outdir, "out.swf")
                with open(out, "wb") as fh:
                    fh.write(b"previous movie")
                proc = subprocess.Popen([TOOL, pdf, "-o", out], stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
                try:
                    # Interrupt once the movie is being written, i.e. its temporary file exists.
                    while len(os.listdir(outdir)) < 2 and proc.poll() is None:
                        time.sleep(0.01)
                    proc.send_signal(sig)
                finally:
                    proc.wait()
                self.assertEqual(proc.returncode, -sig)
                self.assertEqual(os.listdir(outdir), ["out.swf"])
                with open(out, "rb") as fh:
                    self.assertEqual(fh.read(), b"previous movie")

    def test_output_over_the_input_is_refused(self):
        pdf = os.path.join(self.dir, "self.pdf")
        shutil.copy(self.text3, pdf)
        result = self.run_tool(pdf, "-o", os.path.join(self.dir, ".", "self.pdf"))
        self.assertNotEqual(result.returncode, 0)
        self.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)
        with open(pdf, "rb") as a, open(self.text3, "rb") as b:
            self.assertEqual(a.read(), b.read())

    def test_right_password_converts(self):
        movie = self.convert(self.encrypted, "-P", "secret")
        self.assertEqual(movie.header.FrameCount, 3)

    def assert_fails_cleanly(self, args, reason, existing):
        outdir = tempfile.mkdtemp(dir=self.dir)
        out = os.path.join(outdir, "out.swf")
        if existing is not None:
            with open(out, "wb") as fh:
                fh.write(existing)
        result = self.run_tool(*args, "-o", out)
        self.assertNotIn(result.returncode, (0, 1), result.stderr)
        lines = result.stderr.splitlines()
        self.assertEqual(len(lines), 1, result.stderr)
        self.assertIn(reason, lines[0])
        self.assertEqual(result.stdout, "")
        if existing is None:
            self.assertEqual(os.listdir(outdir), [])
        else:
            self.assertEqual(os.listdir(outdir), ["out.swf"])  # no temporary file left
            with open(out, "rb") as fh:
                self.assertEqual(fh.read(), existing)


class SpecialFileTests(ToolCase):
    """Folders, pipes, devices and links, as input or output."""

    def test_input_that_is_not_a_regular_file_is_refused_at_once(self):
        fifo = os.path.join(self.dir, "input.fifo")
        os.mkfifo(fifo)
        cases = [("folder", self.dir), ("named pipe", fifo), ("device", "/dev/null")]
        for label, path in cases:
            for info in (False, True):
                with self.subTest(label, info=info):
                    outdir = tempfile.mkdtemp(dir=self.dir)
                    args = ["-I"] if info else ["-o", os.path.join(outdir, "out.swf")]
                    # Opening a pipe with no writer would block for ever.
                    result = subprocess.run([TOOL, path, *args], capture_output=True,
                                            text=True, timeout=20)
                    self.assertEqual(result.returncode, 2)
                    self.assertEqual(result.stderr.splitlines(),
                                     ["pdf2swf: '%s' is not a regular file" % path])
                    self.assertEqual(result.stdout, "")
                    self.assertEqual(os.listdir(outdir), [])

    def test_named_pipe_output_is_written_into(self):
        fifo = os.path.join(tempfile.mkdtemp(dir=self.dir), "movie.fifo")
        os.mkfifo(fifo)
        received = []
        # A daemon: when the pipe is wrongly replaced, nothing ever releases its reader.
        reader = threading.Thread(target=lambda: received.append(read_all(fifo)), daemon=True)
        reader.start()
        result = subprocess.run([TOOL, self.text3, "-o", fifo, "-z"], capture_output=True,
                                text=True, timeout=60)
        reader.join(timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(stat.S_ISFIFO(os.lstat(fifo).st_mode))
        self.assertEqual(os.listdir(os.path.dirname(fifo)), ["movie.fifo"])
        copy = os.path.join(self.dir, "from-fifo.swf")
        with open(copy, "wb") as fh:
            fh.write(received[0])
        movie = Movie(copy)
        self.assertEqual((movie.signature, movie.header.FrameCount), ("CWS", 3))
        self.assertEqual(movie.file_length, movie.uncompressed_length)

    def test_device_output_stays_a_device(self):
        # A twin of /dev/null of our own, so that a failure cannot harm the machine's.
        device = os.path.join(tempfile.mkdtemp(dir=self.dir), "null")
        try:
            os.mknod(device, 0o666 | stat.S_IFCHR, os.makedev(1, 3))
            os.close(os.open(device, os.O_WRONLY))
        except OSError as error:
            self.skipTest("cannot make a device node here: %s" % error)
        result = self.run_tool(self.text3, "-o", device)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(stat.S_ISCHR(os.lstat(device).st_mode))
        self.assertEqual(os.listdir(os.path.dirname(device)), ["null"])

    def test_symbolic_link_output_replaces_its_target(self):
        cases = [("existing target", b"previous movie"), ("missing target", None)]
        for label, existing in cases:
            with self.subTest(label):
                linkdir = tempfile.mkdtemp(dir=self.dir)
                targetdir = tempfile.mkdtemp(dir=self.dir)
                target = os.path.join(targetdir, "target.swf")
                if existing is not None:
                    with open(target, "wb") as fh:
                        fh.write(existing)
                link = os.path.join(linkdir, "link.swf")
                os.symlink(os.path.relpath(target, linkdir), link)
                result = self.run_tool(self.text3, "-o", link)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertTrue(os.path.islink(link))
                self.assertEqual(os.path.realpath(link), os.path.realpath(target))
                self.assertEqual(os.listdir(linkdir), ["link.swf"])
                self.assertEqual(os.listdir(targetdir), ["target.swf"])
                self.assertEqual(Movie(target).header.FrameCount, 3)


class ProgressTests(ToolCase):
    def test_one_line_per_finished_page_on_standard_output(self):
        cases = [
            ([], ["page 1 of 3", "page 2 of 3", "page 3 of 3"]),
            (["-p", "3,1"], ["page 1 of 2", "page 2 of 2"]),
            (["-v"], ["page 1 of 3", "page 2 of 3", "page 3 of 3"]),
            (["-q"], []),
        ]
        for args, lines in cases:
            with self.subTest(args=args):
                result = self.run_tool(self.text3, "-o", self.out("progress.swf"), *args)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stdout, "".join(line + "\n" for line in lines))

    def test_progress_lines_arrive_as_pages_finish(self):
        # Far fewer bytes than a pipe's buffer: a buffered line would wait for the end.
        pdf = self.pdf("hundred.pdf", [LETTER] * 100)
        proc = subprocess.Popen([TOOL, pdf, "-o", self.out("flush.swf")], stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, text=True)
        try:
            self.assertEqual(proc.stdout.readline(), "page 1 of 100\n")
            self.assertIsNone(proc.poll(), "the first line came only when the tool ended")
        finally:
            proc.stdout.close()
            proc.wait()

    def test_closed_output_pipes_do_not_stop_the_run(self):
        cases = [("standard output", True, False), ("standard error", False, True),
                 ("both", True, True)]
        for label, close_out, close_err in cases:
            with self.subTest(label):
                outdir = tempfile.mkdtemp(dir=self.dir)
                out = os.path.join(outdir, "out.swf")
                read_end, write_end = os.pipe()
                os.close(read_end)  # every write to the pipe now fails
                try:
                    result = subprocess.run(
                        [TOOL, "-v", self.text3, "-o", out],
                        stdout=write_end if close_out else subprocess.DEVNULL,
                        stderr=write_end if close_err else subprocess.DEVNULL, timeout=60)
                finally:
                    os.close(write_end)
                self.assertEqual(result.returncode, 0)
                self.assertEqual(os.listdir(outdir), ["out.swf"])
                self.assertEqual(Movie(out).header.FrameCount, 3)

    def test_help_states_the_progress_line_and_exit_codes(self):
        result = self.run_tool("-h")
        self.assertEqual(result.returncode, 0)
        self.assertIn('"page N of M"', result.stdout)
        for code in ("0", "1", "2"):
            self.assertRegex(result.stdout, r"(?m)^\s+%s\s+\S" % code)


def read_all(path):
    with open(path, "rb") as fh:
        return fh.read()


def jpeg_size(data):
    """(width, height) from the first start-of-frame marker."""
    pos = 2
    while pos < len(data):
        marker, length = data[pos + 1], struct.unpack(">H", data[pos + 2:pos + 4])[0]
        if marker in (0xC0, 0xC1, 0xC2):
            height, width = struct.unpack(">HH", data[pos + 5:pos + 9])
            return width, height
        pos += 2 + length
    raise ValueError("no SOF marker")


if __name__ == "__main__":
    TOOL = os.path.abspath(sys.argv.pop(1))
    unittest.main()
