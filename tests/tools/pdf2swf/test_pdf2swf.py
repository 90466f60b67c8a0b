#!/usr/bin/python3
"""Behaviour of the pdf2swf tool, judged from outside: its exit status, its stderr and the
movie it writes, read back by Debian's yaswfp parser.

Run: test_pdf2swf.py PATH/TO/pdf2swf [unittest arguments, e.g. a class name]
"""
import io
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
import unicodedata
import unittest
import zlib

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import bounds_pdf  # noqa: E402
import font_fixtures  # noqa: E402
import image_pdf  # noqa: E402
import make_pdf  # noqa: E402
import robust_pdf  # noqa: E402
import ruffle_movies  # noqa: E402
from drawing_pdf import star, write_drawing  # noqa: E402
from pdf_file import save_pdf  # noqa: E402
from swf_check import (LONG_HEADER_TAGS, Movie, fill_winding, fonts,  # noqa: E402
                       lossless_pixels, matrix_of, shape_edges, shape_styles, sprite_placements,
                       text_glyphs)
from swf_validate import validate  # noqa: E402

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
    """Movies of bitmap pages: their text pages would otherwise be drawn as vectors."""

    def run_tool(self, *args):
        return super().run_tool(*args, "-s", "render=bitmap")

    def assert_valid_movie(self, movie, pages, stage, version=13, signature="ZWS", stop=False):
        self.assertEqual(movie.signature, signature)
        self.assertEqual(movie.version, version)
        self.assertEqual(movie.header.Version, version)
        self.assertEqual(movie.file_length, movie.uncompressed_length)
        self.assertEqual(movie.frame_size(), stage)
        # 25 fps in 8.8 fixed point; a timer keeps the pages 4 s apart (PacingTests).
        self.assertEqual(movie.header.FrameRate, 25 * 256)
        self.assertEqual(movie.header.FrameCount, pages)

        names = movie.tag_names()
        self.assertEqual(names[0], "FileAttributes")
        self.assertTrue(movie.parsed_to_end, "trailing bytes after the End tag")
        self.assertEqual(movie.raw_tags[-1][0], 0, "End is not the last tag")
        self.assertEqual(names.count("ShowFrame"), pages)
        self.assertEqual(names.count("DoAction"), pages if stop else 1)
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
            self.assertEqual(place.PlaceFlagMove, 0)
        removed = [t.Depth for t in movie.tags if t.name == "RemoveObject2"]
        self.assertEqual(removed, [1] * (pages - 1))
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
        # Compressed as well as the version lets players read: LZMA from 13 on, zlib below.
        cases = [
            (["-z"], dict(signature="CWS")),
            (["-u"], dict(signature="FWS")),
            (["-T", "8", "-t"], dict(signature="CWS", version=8, stop=True)),
            (["-T", "12", "--uncompressed"], dict(signature="FWS", version=12)),
            (["-zt", "--flashversion=14"], dict(signature="CWS", version=14, stop=True)),
            (["-u", "--zlib"], dict(signature="CWS")),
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
                movie = self.convert(self.mixed4, "-p", pages, "-s", "render=bitmap")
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


def default_fatal_signals():
    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(sig, signal.SIG_DFL)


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
        # The exit status tells the kind of failure to programs, as -h lists them.
        cases = [
            ("missing file", [os.path.join(d, "missing.pdf")], "No such file", 3),
            ("empty file", [os.path.join(d, "empty.pdf")], "empty", 6),
            ("truncated PDF", [os.path.join(d, "truncated.pdf")], "damaged", 7),
            ("garbage", [os.path.join(d, "garbage.pdf")], "damaged", 7),
            ("header only", [os.path.join(d, "not-a-pdf.pdf")], "damaged", 7),
            ("encrypted, no password", [self.encrypted], "-P", 8),
            ("encrypted, wrong password", [self.encrypted, "-P", "guess"], "password", 8),
            ("page beyond the end", [self.text3, "-p", "2-4"], "out of range", 2),
        ]
        if os.geteuid() != 0:  # root reads any file
            cases.append(("unreadable file", [self.unreadable], "Permission denied", 4))
        for label, args, reason, status in cases:
            for existing in (None, b"previous movie"):
                with self.subTest(label, existing_output=existing is not None):
                    self.assert_fails_cleanly(args, reason, existing, status)

    def test_output_into_missing_folder(self):
        out = os.path.join(self.dir, "no-such-folder", "out.swf")
        result = self.run_tool(self.text3, "-o", out)
        self.assertEqual(result.returncode, 9)
        self.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)
        self.assertIn("No such file", result.stderr)
        self.assertFalse(os.path.exists(os.path.dirname(out)))

    def test_interrupted_run_leaves_the_folder_as_it_was(self):
        """Whatever ends the run, SIGKILL included, nothing of the new movie is left."""
        pdf = self.pdf("long.pdf", [LETTER] * 3)
        for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP, signal.SIGKILL):
            for existing in (None, b"previous movie"):
                with self.subTest(signal=sig.name, existing_output=existing is not None):
                    outdir = tempfile.mkdtemp(dir=self.dir)
                    out = os.path.join(outdir, "out.swf")
                    if existing is not None:
                        with open(out, "wb") as fh:
                            fh.write(existing)
                    before = folder_state(outdir)
                    # Its first progress line finds the pipe full: the tool waits there with
                    # its movie begun, and cannot finish before it is ended.
                    read_end, write_end = full_pipe()
                    # With the default handling of the signals: a test runner started under
                    # nohup would hand SIGHUP on ignored, and the tool keeps it so.
                    proc = subprocess.Popen([TOOL, pdf, "-o", out], stdout=write_end,
                                            stderr=subprocess.DEVNULL,
                                            preexec_fn=default_fatal_signals)
                    os.close(write_end)
                    try:
                        while not writes_into(proc.pid, outdir) and proc.poll() is None:
                            time.sleep(0.01)
                        proc.send_signal(sig)
                    finally:
                        proc.wait()
                        os.close(read_end)
                    self.assertEqual(proc.returncode, -sig)
                    self.assertEqual(folder_state(outdir), before)

    def test_output_over_the_input_is_refused(self):
        pdf = os.path.join(self.dir, "self.pdf")
        shutil.copy(self.text3, pdf)
        result = self.run_tool(pdf, "-o", os.path.join(self.dir, ".", "self.pdf"))
        self.assertEqual(result.returncode, 10)
        self.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)
        with open(pdf, "rb") as a, open(self.text3, "rb") as b:
            self.assertEqual(a.read(), b.read())

    def test_right_password_converts(self):
        movie = self.convert(self.encrypted, "-P", "secret")
        self.assertEqual(movie.header.FrameCount, 3)

    def assert_fails_cleanly(self, args, reason, existing, status):
        outdir = tempfile.mkdtemp(dir=self.dir)
        out = os.path.join(outdir, "out.swf")
        if existing is not None:
            with open(out, "wb") as fh:
                fh.write(existing)
        result = self.run_tool(*args, "-o", out)
        self.assertEqual(result.returncode, status, result.stderr)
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


class VectorTests(ToolCase):
    """Drawings become shapes: fills by both rules, strokes, clips; what shapes cannot show
    yet becomes a bitmap page, and the run says so."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.stars = cls.drawing("stars.pdf", [((400, 200), b"1 0 0 rg " + star(100, 100) + b" f "
                                               b"0 0 1 rg " + star(300, 100) + b" f*")])
        cls.strokes = cls.drawing("strokes.pdf", [((400, 200), b"8 w [24 12] 0 d "
            b"0 J 0 j 20 150 m 100 190 l 180 150 l S "
            b"1 J 1 j 20 100 m 100 140 l 180 100 l S "
            b"2 J 2 j 20 50 m 100 90 l 180 50 l S "
            b"0 w [] 0 d 20 20 m 380 20 l S")])
        cls.clips = cls.drawing("clips.pdf", [((400, 200), b"q 50 50 300 100 re W n "
            b"q 0 0 200 200 re W* n 1 0 0 rg 0 0 400 200 re f Q 0 0 1 rg 0 0 400 200 re f Q")])

    @classmethod
    def drawing(cls, name, pages):
        path = os.path.join(cls.dir, name)
        write_drawing(path, pages)
        return path

    def shapes4(self, movie):
        return [t for t in movie.tags if t.name == "DefineShape4"]

    def fills(self, movie):
        """(shape, style number, RGBA) of every fill style, in paint order."""
        return [(shape, i + 1, list(style.Color)) for shape in self.shapes4(movie)
                for i, style in enumerate(shape_styles(shape)[0])]

    def lines(self, movie):
        """(style, the style's runs of edges) of every line style, in paint order."""
        return [(style, [run for run in shape_edges(shape) if run[2] == i + 1])
                for shape in self.shapes4(movie)
                for i, style in enumerate(shape_styles(shape)[1])]

    def assert_vector_movie(self, movie, pages):
        self.assertTrue(movie.parsed_to_end)
        failing = [t.name for t in movie.tags if type(t).__name__ == "FailingObject"]
        self.assertEqual(failing, [])
        self.assertEqual(movie.bitmaps(), [])
        self.assertEqual(movie.header.FrameCount, pages)
        sprites = [t for t in movie.tags if t.name == "DefineSprite"]
        places = [t for t in movie.tags if t.name == "PlaceObject2"]
        self.assertEqual([(p.CharacterId, p.Depth, p.PlaceFlagMove) for p in places],
                         [(s.CharacterID, 1, 0) for s in sprites])
        # Each page's sprite takes the place of the one before, which must go first:
        # players keep a sprite when another character is placed over it.
        frames = " ".join(t.name for t in movie.tags
                          if t.name in ("ShowFrame", "PlaceObject2", "RemoveObject2"))
        self.assertEqual(frames, " ".join(["PlaceObject2 ShowFrame"] +
                                          ["RemoveObject2 PlaceObject2 ShowFrame"] * (pages - 1)))
        # Players keep the selected styles across new style lists (Ruffle fails on an index
        # into the new, shorter lists): the next record must select all three anew.
        for shape in self.shapes4(movie):
            records = [r for r in shape.Shapes.ShapeRecords
                       if type(r).__name__ == "StyleChangeRecord"]
            for record, following in zip(records, records[1:]):
                if record.StateNewStyles:
                    self.assertEqual((following.StateFillStyle0, following.StateFillStyle1,
                                      following.StateLineStyle), (1, 1, 1))

    def test_fill_rules_come_out_as_the_pdf_shows_them(self):
        movie = self.convert(self.stars)
        self.assert_vector_movie(movie, 1)
        (nonzero, red, red_colour), (even_odd, blue, blue_colour) = self.fills(movie)
        self.assertEqual((red_colour, blue_colour), ([255, 0, 0, 255], [0, 0, 255, 255]))
        # Centres at (100, 100) and (300, 100) in points, 20 twips each, y downwards.
        self.assertEqual(abs(fill_winding(nonzero, red, 2000, 2000)), 1)
        self.assertEqual(fill_winding(even_odd, blue, 6000, 2000), 0)
        self.assertEqual(abs(fill_winding(even_odd, blue, 6000, 1200)), 1)  # a point of the star
        for shape, style in ((nonzero, red), (even_odd, blue)):
            for x in range(0, 8000, 97):
                for y in range(0, 4000, 97):
                    self.assertLessEqual(abs(fill_winding(shape, style, x, y)), 1)

    def test_strokes_keep_width_caps_joins_dashes_and_hairlines(self):
        movie = self.convert(self.strokes)
        self.assert_vector_movie(movie, 1)
        lines = self.lines(movie)
        styles = [style for style, _ in lines]
        self.assertEqual([(l.Width, l.StartCapStyle, l.EndCapStyle, l.JoinStyle) for l in styles],
                         [(160, 1, 1, 2), (160, 0, 0, 0), (160, 2, 2, 1), (0, 2, 2, 1)])
        # Twice the corner's miter ratio, 1 / cos(turn / 2) = 1.118, in 8.8 fixed point.
        self.assertAlmostEqual(styles[0].MiterLimitFactor, 2 * 1.118 * 256, delta=2)
        self.assertEqual((styles[3].NoHScaleFlag, styles[3].NoVScaleFlag), (1, 1))
        self.assertEqual((styles[0].NoHScaleFlag, styles[0].NoVScaleFlag), (0, 0))
        # 24 on, 12 off along a path 178.9 long: five dashes, the third over the corner.
        for _, runs in lines[:3]:
            self.assertEqual(len(runs), 5)
            self.assertEqual(len(runs[2][3]), 3)
        self.assertEqual(len(lines[3][1]), 1)

    def test_dashes_and_subpaths_of_no_length_are_dots_with_round_caps_only(self):
        # Dots every 12 from the start, none at the very end (as poppler draws them).
        cases = [
            (b"1 J [0 12] 0 d 20 100 m 380 100 l S", 30),
            (b"1 J [0 12] 6 d 20 100 m 380 100 l S", 30),
            (b"1 J [0 12] 6 d 20 100 m 380 100 l 380 150 l S", 34),
            (b"2 J [0 12] 0 d 20 100 m 380 100 l S", 0),
            (b"1 J 50 50 m 50 50 l S", 1),
            (b"0 J 50 50 m 50 50 l S", 0),
            (b"2 J 50 50 m 50 50 l S", 0),
        ]
        for content, dots in cases:
            with self.subTest(content=content):
                path = self.drawing("dots.pdf", [((400, 200), b"6 w " + content)])
                movie = self.convert(path)
                self.assert_vector_movie(movie, 1)
                runs = [run for _, runs in self.lines(movie) for run in runs]
                self.assertEqual(len(runs), dots)
                for _, _, _, [(ax, ay), (bx, by)] in runs:
                    self.assertEqual(abs(bx - ax) + abs(by - ay), 1)

    def test_nested_clips_become_nested_clip_layers(self):
        movie = self.convert(self.clips)
        self.assert_vector_movie(movie, 1)
        [placements] = sprite_placements(movie)
        self.assertEqual([(depth, clip) for depth, _, clip in placements],
                         [(1, 4), (2, 3), (3, None), (4, None)])
        inner = self.shapes4(movie)[1]
        # The even-odd clip of a single rectangle is the rectangle.
        self.assertEqual(abs(fill_winding(inner, 1, 1000, 1000)), 1)
        self.assertEqual(fill_winding(inner, 1, 5000, 1000), 0)

    def test_drawing_beyond_the_page_is_clipped_to_it(self):
        wide = self.drawing("beyond.pdf", [((400, 200), b"1 0 0 rg -50 50 500 100 re f"),
                                           ((200, 400), b"0 0 1 rg 50 50 100 100 re f")])
        movie = self.convert(wide)
        self.assert_vector_movie(movie, 2)
        beyond, inside = sprite_placements(movie)
        self.assertEqual([(depth, clip) for depth, _, clip in beyond], [(1, 2), (2, None)])
        self.assertEqual([(depth, clip) for depth, _, clip in inside], [(1, None)])
        page = self.shapes4(movie)[0]
        self.assertEqual(page.ShapeBounds, (0, 8000, 0, 4000))

    def test_edges_longer_than_17_bits_hold_in_both_modes(self):
        page = self.drawing("wide.pdf", [((3400, 100), b"0 0 1 rg 0 0 3400 100 re f")])
        for mode in ("vector", "bitmap"):
            with self.subTest(mode=mode):
                movie = self.convert(page, "-s", "render=" + mode, "-s", "oversample=1")
                self.assertEqual(movie.frame_size(), (68000, 2000))
                self.assertTrue(movie.parsed_to_end)
                shape = [t for t in movie.tags if t.name.startswith("DefineShape")][-1]
                [(_, _, _, points)] = shape_edges(shape)
                self.assertEqual(points[0], points[-1])
                self.assertEqual(max(x for x, _ in points), 68000)
                self.assertEqual(abs(fill_winding(shape, 1, 67000, 1000)), 1)

    def test_empty_stage_is_refused(self):
        flat = self.drawing("flat.pdf", [((400, 0), b"")])
        for args in ([self.stars, "-s", "zoom=0.001"], [flat], [flat, "-s", "render=bitmap"]):
            with self.subTest(args=args):
                out = self.out("empty.swf")
                result = self.run_tool(*args, "-o", out)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)
                self.assertIn("empty", result.stderr)
                self.assertFalse(os.path.exists(out))

    def test_verbose_says_which_way_each_page_went(self):
        both = self.drawing("both.pdf", [
            ((400, 200), b"0 0 1 rg 10 10 100 100 re f"),
            ((400, 200), b"q 1 0 0 3 0 0 cm 2 w 10 10 m 100 10 l S Q"),
        ])
        cases = [
            ([], ["page 1: vector", "page 2: bitmap",
                  "(not as vectors: a stroke under an uneven scale)"]),
            (["-s", "render=bitmap"], ["page 1: bitmap", "page 2: bitmap"]),
        ]
        for args, expected in cases:
            with self.subTest(args=args):
                out = self.out("both.swf")
                result = self.run_tool(both, "-v", "-o", out, *args)
                self.assertEqual(result.returncode, 0, result.stderr)
                for text in expected:
                    self.assertIn(text, result.stderr)
                movie = Movie(out)
                self.assertEqual(len(movie.bitmaps()), 1 if not args else 2)
                self.assertTrue(movie.parsed_to_end)

    def test_what_shapes_cannot_show_falls_back_to_a_bitmap_page(self):
        # Images and axial and radial shadings are drawn; circles apart are an element's
        # bitmap, and elements only while they are few and small.
        resources = (b"/ExtGState << /Multiply << /BM /Multiply >> >> /Shading << /Radial << "
                     b"/ShadingType 3 /ColorSpace /DeviceRGB /Coords [50 50 10 80 50 30] "
                     b"/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 "
                     b">> >> >>")
        cases = [
            (b"/Multiply gs 0 0 1 rg 0 0 400 200 re f Q q /Radial sh",
             "bitmaps of elements SWF cannot show would cover more than the page"),
            (b" Q q ".join([b"/Multiply gs 0 0 1 rg 10 10 5 5 re f"] * 65),
             "more than 64 elements SWF cannot show"),
            (b"2 0 0 1 0 0 cm 2 w 10 10 m 100 100 l S", "a stroke under an uneven scale"),
        ]
        for content, reason in cases:
            with self.subTest(reason=reason):
                path = os.path.join(self.dir, "fallback.pdf")
                write_drawing(path, [((400, 200), b"q " + content + b" Q")], resources)
                out = self.out("fallback.swf")
                result = self.run_tool(path, "-v", "-o", out)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertIn("page 1: bitmap", result.stderr)
                self.assertIn("(not as vectors: " + reason, result.stderr)
                movie = Movie(out)
                self.assertEqual(len(movie.bitmaps()), 1)
                self.assertEqual([t for t in movie.tags if t.name == "DefineShape4"], [])

    def test_movie_options_in_vector_mode(self):
        two = self.drawing("two.pdf", [((400, 200), b"0 0 1 rg 10 10 100 100 re f"),
                                       ((200, 400), b"1 0 0 RG 4 w 10 10 m 100 100 l S")])
        cases = [
            (["-z"], "CWS", 13, 2, 1),
            (["-T", "8", "-t"], "CWS", 8, 2, 2),
            (["-u"], "FWS", 13, 2, 1),
            (["-p", "2", "-s", "zoom=144", "-s", "framerate=25"], "ZWS", 13, 1, 1),
        ]
        # DoActions: frame 1's (keys, and a timer or a stop), then a stop a frame with -t.
        for args, signature, version, frames, actions in cases:
            with self.subTest(args=args):
                movie = self.convert(two, *args)
                self.assert_vector_movie(movie, frames)
                self.assertEqual((movie.signature, movie.version), (signature, version))
                self.assertEqual(movie.file_length, movie.uncompressed_length)
                self.assertEqual(movie.tag_names().count("DoAction"), actions)
        self.assertEqual(movie.frame_size(), (8000, 16000))
        self.assertEqual(movie.header.FrameRate, 25 * 256)


class TextTests(ToolCase):
    """Text becomes fonts and text records: the PDF's glyphs, where the PDF puts them, with
    the PDF's own text for players to select."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.fonts = {}
        for kind in font_fixtures.KINDS:
            cls.fonts[kind] = os.path.join(cls.dir, kind + ".pdf")
            font_fixtures.write_pdf(cls.fonts[kind], [kind])
        cls.all_kinds = os.path.join(cls.dir, "all_kinds.pdf")
        font_fixtures.write_pdf(cls.all_kinds)
        cls.widths = dict(zip(range(32, 127), font_fixtures.afm_widths(font_fixtures.URW_AFM)[0]))

    def glyphs(self, movie):
        table = fonts(movie)
        defined = set()
        glyphs = []
        for tag in movie.tags:
            if tag.name == "DefineFont3":
                defined.add(tag.FontID)
            elif tag.name == "DefineText2":
                placed = text_glyphs(tag, table)
                used = {g.font for g in placed}
                self.assertLessEqual(used, defined, "a text uses a font defined after it")
                glyphs += placed
        return glyphs

    def line(self, glyphs, y_twips):
        return [g for g in glyphs if abs(g.y - y_twips) < 1]

    def origins(self, x, size, text, kerning=None, char_space=0.0, scale=1.0):
        """Stage x of each glyph's origin, in twips, from the font's own widths."""
        out = []
        for i, ch in enumerate(text):
            out.append(x * 20)
            x += (self.widths[ord(ch)] / 1000 * size + char_space) * scale
            x -= (kerning or {}).get(i, 0) / 1000 * size
        return out

    def test_embedded_fonts_of_each_kind(self):
        page_height = font_fixtures.PAGE[1]
        for kind in font_fixtures.KINDS:
            with self.subTest(kind=kind):
                movie = self.convert(self.fonts[kind])
                self.assertTrue(movie.parsed_to_end)
                glyphs = self.glyphs(movie)

                first = self.line(glyphs, (page_height - 150) * 20)
                # ToUnicode says code 'v' is u-umlaut: the code table follows the PDF.
                self.assertEqual("".join(g.char for g in first), "Hamburgefonsti\u00fc")
                for g, x in zip(first, self.origins(20, 28, "Hamburgefonstiv")):
                    self.assertAlmostEqual(g.x, x, delta=1, msg=g)
                    self.assertEqual((g.height, g.color), (560, (0, 0, 0, 255)))

                kerned = self.line(glyphs, (page_height - 122) * 20)
                self.assertEqual("".join(g.char for g in kerned), "WAVEkern")
                expected = self.origins(20, 14, "WAVEkern", kerning={0: 120, 3: -400})
                for g, x in zip(kerned, expected):
                    self.assertAlmostEqual(g.x, x, delta=1, msg=g)
                    self.assertEqual(g.color, (255, 0, 0, 255))

                spaced = self.line(glyphs, (page_height - 100) * 20)
                # Spaces are glyphs too, so that copied text keeps its words apart.
                self.assertEqual("".join(g.char for g in spaced), "spaced and squeezed")
                expected = self.origins(20, 12, "spaced and squeezed", char_space=2, scale=0.8)
                for g, x in zip(spaced, expected):
                    self.assertAlmostEqual(g.x, x, delta=1, msg=g)
                    # Squeezed to 80 %: the text's matrix narrows the glyphs.
                    self.assertAlmostEqual(g.matrix[0] / g.matrix[3], 0.8, delta=0.01)

                turned = [g for g in glyphs if g.matrix[1] < -0.1]
                self.assertEqual("".join(g.char for g in turned), "turned")
                self.assertAlmostEqual(turned[0].x, 190 * 20, delta=1)
                self.assertAlmostEqual(turned[0].y, (page_height - 40) * 20, delta=1)
                for value, want in zip(turned[0].matrix, (0.866, -0.5, 0.5, 0.866)):
                    self.assertAlmostEqual(value, want, delta=0.002)

                # Invisible text stays selectable: there, in clear ink.
                hidden = self.line(glyphs, (page_height - 60) * 20)
                self.assertEqual("".join(g.char for g in hidden), "hidden words")
                self.assertEqual({g.color[3] for g in hidden}, {0})

                # Outlined text: clear glyphs to select, their outlines stroked 0.6 pt wide.
                outlined = self.line(glyphs, (page_height - 118) * 20)
                self.assertEqual("".join(g.char for g in outlined), "Outlined")
                self.assertEqual({g.color[3] for g in outlined}, {0})
                shapes = {s.ShapeId: s for s in movie.tags if s.name == "DefineShape4"}
                lines = [s.Shapes.LineStyles.LineStyles[0] for s in shapes.values()
                         if s.Shapes.LineStyles.LineStyles]
                self.assertEqual([(list(l.Color), l.Width) for l in lines], [([0, 128, 0, 255], 12)])

                # Clipping text: a clip layer of the glyphs over the fill it clips, which
                # would otherwise cover the whole rectangle at (105, 55) to (175, 85).
                clipped = self.line(glyphs, (page_height - 62) * 20)
                self.assertEqual("".join(g.char for g in clipped), "Clip")
                [placements] = sprite_placements(movie)
                clips = [(depth, shapes[shape], end) for depth, shape, end in placements[1:]
                         if end is not None]
                self.assertEqual(len(clips), 1)
                depth, clip, end = clips[0]
                covered = [shapes[shape] for d, shape, _ in placements if depth < d <= end]
                self.assertEqual([list(s.Shapes.FillStyles.FillStyles[0].Color) for s in covered],
                                 [[229, 128, 0, 255]])
                xmin, xmax, ymin, ymax = clip.ShapeBounds
                self.assertTrue(2100 < xmin < xmax < 3500 and 2300 < ymin < ymax < 2900,
                                clip.ShapeBounds)

                # The font that is not embedded comes from the system, as poppler draws it.
                times = self.line(glyphs, (page_height - 25) * 20)
                self.assertEqual("".join(g.char for g in times), "Times not embedded")

                table = fonts(movie)
                for font in table.values():
                    self.assertEqual(font.CodeTable, sorted(font.CodeTable))
                    for shape, code in zip(font.GlyphShapeTable, font.CodeTable):
                        if code == ord(" "):
                            continue
                        edges = [r for r in shape.ShapeRecords if r.name in
                                 ("StraightEdgeRecord", "CurvedEdgeRecord")]
                        self.assertTrue(edges, "glyph %r has no outline" % chr(code))

    def test_type3_glyphs_become_shapes(self):
        pdf = os.path.join(self.dir, "type3.pdf")
        font_fixtures.write_type3_pdf(pdf)
        movie = self.convert(pdf)
        self.assertEqual(fonts(movie), {})
        by_id = {s.ShapeId: s for s in movie.tags if s.name == "DefineShape4"}
        [placements] = sprite_placements(movie)
        # Each glyph's paint in its own fill style, in the order shown, wherever the writer
        # puts them: the box of every fill's edges, and its colour.
        painted = []
        for _, shape_id, clip in placements:
            if clip is not None:
                continue
            shape = by_id[shape_id]
            boxes = {}
            for fill0, fill1, _, points in shape_edges(shape):
                for style in {fill0, fill1} - {0}:
                    xs, ys = zip(*points)
                    old = boxes.get(style, (min(xs), max(xs), min(ys), max(ys)))
                    boxes[style] = (min(old[0], *xs), max(old[1], *xs),
                                    min(old[2], *ys), max(old[3], *ys))
            fills = shape.Shapes.FillStyles.FillStyles
            painted += [(list(fills[style - 1].Color), boxes[style]) for style in sorted(boxes)]
        self.assertEqual([colour for colour, _ in painted],
                         [[0, 0, 255, 255], [255, 0, 0, 255]] * 2)
        # The first square: 12 pt from (20, 50) up, on a page 100 pt high; the next A
        # follows after the widths of A and B, 600 and 700 units at 24 pt.
        self.assertEqual(painted[0][1], (400, 640, 760, 1000))
        self.assertEqual(painted[2][1], (400 + 624, 640 + 624, 760, 1000))

    def test_a_wider_substitute_is_narrowed_to_the_pdf_widths(self):
        pdf = os.path.join(self.dir, "narrow.pdf")
        font_fixtures.write_narrow_pdf(pdf)
        glyphs = self.glyphs(self.convert(pdf))
        self.assertEqual("".join(g.char for g in glyphs), "mammoth minimum")
        for g in glyphs:
            self.assertAlmostEqual(g.matrix[0] / g.matrix[3], 0.7, delta=0.01)

    def test_ligatures_read_as_their_letters(self):
        """A ligature glyph whose text is two letters takes the character Unicode has for the
        pair, which search and copying read as the letters (compatibility normalization)."""
        pdf = os.path.join(self.dir, "ligatures.pdf")
        font_fixtures.write_ligature_pdf(pdf)
        text = "".join(g.char for g in self.glyphs(self.convert(pdf)))
        self.assertEqual(text, "\ufb01le \ufb02exible")
        self.assertEqual(unicodedata.normalize("NFKC", text), "file flexible")

    def test_glyphs_mapped_to_one_character_keep_codes_of_their_own(self):
        """A PDF may map two glyphs to one character; players find glyphs by halving a font's
        code table, so the second takes a private-use code (the movie passes the validator)."""
        pdf = os.path.join(self.dir, "one_character.pdf")
        cmap = (b"/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /Two "
                b"def 1 begincodespacerange <00> <FF> endcodespacerange 2 beginbfchar "
                b"<61> <0066> <62> <0066> endbfchar endcmap CMapName currentdict /CMap "
                b"defineresource pop end end")
        font_fixtures.write_objects(pdf, {
            1: b"<< /Type /Catalog /Pages 2 0 R >>",
            2: b"<< /Type /Pages /Count 1 /Kids [3 0 R] >>",
            3: b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R "
               b"/Resources << /Font << /F1 5 0 R >> >> >>",
            4: font_fixtures.stream(b"", b"BT /F1 24 Tf 10 40 Td (ab) Tj ET"),
            5: b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode 6 0 R >>",
            6: font_fixtures.stream(b"", cmap),
        })
        glyphs = self.glyphs(self.convert(pdf))
        chars = sorted(g.char for g in glyphs)
        self.assertEqual(chars[0], "f")
        self.assertTrue(0xE000 <= ord(chars[1]) <= 0xF8FF, chars)

    def test_each_glyph_is_defined_once_per_movie(self):
        """Later pages add only the glyphs not seen before; a font shared by pages is one
        font of the movie."""
        # Helvetica on the first and last page only: its font file is closed in between
        # and read again, still the same font of the movie.
        idle = os.path.join(self.dir, "idle.pdf")
        write_drawing(idle, [((200, 100), b"BT /F1 12 Tf 10 10 Td (abc) Tj ET")] +
                      [((200, 100), b"0 0 1 rg 10 10 50 50 re f")] * 5 +
                      [((200, 100), b"BT /F1 12 Tf 10 10 Td (abd) Tj ET")])
        for pdf, shared in ((self.all_kinds, "Times-Roman"), (self.text3, "Helvetica"),
                            (idle, "Helvetica")):
            with self.subTest(pdf=os.path.basename(pdf)):
                movie = self.convert(pdf)
                glyphs = self.glyphs(movie)
                defined = [f for f in fonts(movie).values() if f.FontName == shared]
                codes = [c for f in defined for c in f.CodeTable]
                self.assertEqual(len(codes), len(set(codes)), "a glyph defined twice")
                used = {g.char for g in glyphs if g.font in {f.FontID for f in defined}}
                self.assertEqual({chr(c) for c in codes}, used, "glyphs defined but not used")


class ImageTests(ToolCase):
    """Images become bitmaps stored once per movie, JPEG data as the PDF holds it; axial and
    radial shadings become gradients; links become buttons; what SWF cannot show makes the
    page a bitmap, and the run says why."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.jpeg = image_pdf.photo_jpeg()
        image = b"/Type /XObject /Subtype /Image /BitsPerComponent 8 "
        shared = {
            3: image_pdf.stream(image + b"/Width 96 /Height 64 /ColorSpace /DeviceRGB "
                                b"/Filter /DCTDecode", cls.jpeg),
            # A red pixel beside a blue one.
            4: image_pdf.stream(image + b"/Width 2 /Height 1 /ColorSpace /DeviceRGB",
                                b"\xff\x00\x00\x00\x00\xff"),
            # Rows 00001111 and 11110000: paints where 0.
            5: image_pdf.stream(b"/Type /XObject /Subtype /Image /Width 8 /Height 2 "
                                b"/ImageMask true", b"\x0f\xf0"),
            # The same JPEG with its values inverted: decoded, not passed through.
            6: image_pdf.stream(image + b"/Width 96 /Height 64 /ColorSpace /DeviceRGB "
                                b"/Decode [1 0 1 0 1 0] /Filter /DCTDecode", cls.jpeg),
            7: b"<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [100 0 300 0] "
               b"/Extend [true true] /Function << /FunctionType 2 /Domain [0 1] "
               b"/C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>",
            8: b"<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [200 100 0 200 100 80] "
               b"/Function << /FunctionType 2 /Domain [0 1] /C0 [1 1 0] /C1 [0 0.5 0] /N 3 >> >>",
            9: b"<< /Type /Annot /Subtype /Link /Rect [10 10 110 60] "
               b"/A << /S /URI /URI (https://example.org/flintvale) >> >>",
            # Pages are objects 12, 14, 16 and 18.
            10: b"<< /Type /Annot /Subtype /Link /Rect [200 10 300 60] /Dest [14 0 R /Fit] >>",
            11: b"<< /ShadingType 4 /ColorSpace /DeviceRGB /BitsPerCoordinate 8 "
                b"/BitsPerComponent 8 /BitsPerFlag 8 /Decode [0 400 0 200 0 1 0 1 0 1] "
                b"/Length 15 >>\nstream\n\x00\x00\x00\xff\x00\x00\x00\xff\x00\x00"
                b"\xff\x00\x80\xff\x00\x00\xff\nendstream",
        }
        resources = (b"/XObject << /Photo 3 0 R /Pixels 4 0 R /Stencil 5 0 R /Negative 6 0 R >> "
                     b"/Shading << /Axial 7 0 R /Radial 8 0 R /Mesh 11 0 R >>")
        pages = [
            ((400, 200), b"q 192 0 0 128 10 60 cm /Photo Do Q q 40 0 0 20 250 150 cm /Pixels Do Q "
             b"0 1 0 rg q 80 0 0 20 250 100 cm /Stencil Do Q", resources, b"9 0 R 10 0 R"),
            ((400, 200), b"q 96 0 0 64 300 130 cm /Photo Do Q q 0 0 400 60 re W n /Axial sh Q "
             b"/Radial sh", resources, b""),
            ((400, 200), b"q 96 0 0 64 10 10 cm /Negative Do Q", resources, b""),
            ((400, 200), b"/Mesh sh", resources, b""),
        ]
        cls.images = os.path.join(cls.dir, "images.pdf")
        assert image_pdf.write_pdf(cls.images, pages, shared) == [12, 14, 16, 18]

    def shapes_by_id(self, movie):
        return {t.ShapeId: t for t in movie.tags if t.name == "DefineShape4"}

    def bitmap_fills(self, movie):
        """(shape, fill) of every bitmap fill, in order."""
        return [(s, f) for s in self.shapes_by_id(movie).values()
                for f in s.Shapes.FillStyles.FillStyles if f.FillStyleType in (0x41, 0x43)]

    def test_images_are_bitmaps_in_their_place(self):
        movie = self.convert(self.images, "-p", "1-2")
        self.assertTrue(movie.parsed_to_end)
        bitmaps = {struct.unpack("<H", p[:2])[0]: (c, p) for c, p in movie.bitmaps()}
        # The photo is stored once for both pages, as the PDF's own JPEG data.
        jpegs = [p for c, p in bitmaps.values() if c == 21]
        self.assertEqual(len(jpegs), 1)
        self.assertEqual(jpegs[0][2:], self.jpeg)
        fills = self.bitmap_fills(movie)
        photo_id = struct.unpack("<H", jpegs[0][:2])[0]
        photos = [(s, f) for s, f in fills if f.BitmapId == photo_id]
        self.assertEqual(len(photos), 2)
        # Page 1 shows it 192 x 128 pt from (10, 60), y downwards from the top: the fill
        # matrix spreads its 96 x 64 pixels over that rectangle.
        shape, fill = photos[0]
        # Its rectangle, in a shape it may share with paints apart from it: inside at the
        # corners, outside just beyond them.
        style = shape.Shapes.FillStyles.FillStyles.index(fill) + 1
        for x, y, inside in ((210, 250, 1), (4030, 2790, 1), (4050, 1000, 0), (2000, 2810, 0),
                             (190, 1000, 0), (2000, 230, 0)):
            self.assertEqual(abs(fill_winding(shape, style, x, y)), inside, (x, y))
        a, b, c, d, tx, ty = matrix_of(fill.BitmapMatrix)
        self.assertAlmostEqual(a * 96, 192 * 20, delta=1)
        self.assertAlmostEqual(d * 64, 128 * 20, delta=1)
        self.assertEqual((b, c, tx, ty), (0, 0, 200, 240))

        # The raw pixels: a colour table, read back red then blue.
        [(code, payload)] = [v for v in bitmaps.values() if v[0] == 20]
        width, height, colors, data = lossless_pixels(payload)
        self.assertEqual((width, height, colors), (2, 1, 2))
        table = [tuple(data[3 * i:3 * i + 3]) for i in range(colors)]
        rows = data[3 * colors:]
        self.assertEqual([table[rows[0]], table[rows[1]]], [(255, 0, 0), (0, 0, 255)])

        # The stencil: green where a sample is 0, clear elsewhere, premultiplied A, R, G, B.
        [(code, payload)] = [v for v in bitmaps.values() if v[0] == 36]
        _, fmt, width, height = struct.unpack("<HBHH", payload[:7])
        self.assertEqual((fmt, width, height), (5, 8, 2))
        argb = zlib.decompress(payload[7:])
        green, clear = b"\xff\x00\xff\x00", b"\x00" * 4
        self.assertEqual(argb, green * 4 + clear * 4 + clear * 4 + green * 4)

    def test_jpeg_with_a_decode_array_is_decoded(self):
        movie = self.convert(self.images, "-p", "3", "-j", "50")
        [(code, payload)] = movie.bitmaps()
        self.assertEqual(code, 21)
        self.assertNotEqual(payload[2:], self.jpeg)
        # Inverted: the photo's top left corner is black, so the stored one is light.
        stored = Image.open(io.BytesIO(payload[2:])).convert("RGB")
        self.assertGreater(min(stored.getpixel((0, 0))), 200)

    def test_shadings_become_gradients(self):
        movie = self.convert(self.images, "-p", "2")
        gradients = [f for s in self.shapes_by_id(movie).values()
                     for f in s.Shapes.FillStyles.FillStyles if f.FillStyleType in (0x10, 0x12)]
        linear, radial = gradients
        self.assertEqual(linear.FillStyleType, 0x10)
        stops = [(g.Ratio, list(g.Color)) for g in linear.Gradient.GradientRecords]
        self.assertEqual(stops, [(0, [255, 0, 0, 255]), (255, [0, 0, 255, 255])])
        # Gradient x from -16384 to 16384 runs from (100, y) to (300, y) on the page.
        a, b, c, d, tx, ty = matrix_of(linear.GradientMatrix)
        self.assertAlmostEqual(tx - a * 16384, 100 * 20, delta=2)
        self.assertAlmostEqual(tx + a * 16384, 300 * 20, delta=2)
        self.assertAlmostEqual(b, 0, delta=1e-4)

        # A cubic colour ramp takes more stops than its ends, no more than 15.
        self.assertEqual(radial.FillStyleType, 0x12)
        records = radial.Gradient.GradientRecords
        self.assertTrue(3 <= len(records) <= 15, len(records))
        self.assertEqual([records[0].Ratio, records[-1].Ratio], [0, 255])
        self.assertEqual(list(records[0].Color), [255, 255, 0, 255])
        a, _, _, d, tx, ty = matrix_of(radial.GradientMatrix)
        self.assertEqual((tx, ty), (4000, 2000))
        self.assertAlmostEqual(a * 16384, 80 * 20, delta=1)

    def test_links_are_buttons(self):
        cases = [
            (["-p", "1-2"], [("https://example.org/flintvale", "_blank"), 1]),
            (["-p", "1"], [("https://example.org/flintvale", "_blank")]),
        ]
        for args, expected in cases:
            with self.subTest(args=args):
                movie = self.convert(self.images, *args)
                shapes = self.shapes_by_id(movie)
                found = []
                for button in (t for t in movie.tags if t.name == "DefineButton2"):
                    [record] = button.Characters
                    self.assertEqual(record.ButtonStateHitTest, 1)
                    [condition] = button.Actions
                    self.assertEqual(condition.CondOverDownToOverUp, 1)
                    actions = condition.Actions
                    if actions[0].name == "ActionGetURL":
                        found.append((actions[0].UrlString, actions[0].TargetString))
                        # The link's rectangle, 10 to 110 by 10 to 60 pt from the bottom.
                        self.assertEqual(shapes[record.CharacterId].ShapeBounds,
                                         (200, 2200, 2800, 3800))
                    else:
                        self.assertEqual([a.name for a in actions],
                                         ["ActionSetTarget", "ActionGotoFrame", "ActionSetTarget"])
                        found.append(struct.unpack("<H", actions[1].raw_payload)[0])
                self.assertEqual(found, expected)

    def test_links_to_named_destinations_go_to_their_pages(self):
        """Names from the catalogue's name tree and from its older dictionary; a name the
        document does not define, or one whose page the movie leaves out, gives no button."""
        link = b"<< /Type /Annot /Subtype /Link /Rect [%d 10 %d 60] %s >>"
        objects = {
            1: b"<< /Type /Catalog /Pages 2 0 R /Dests 3 0 R "
               b"/Names << /Dests << /Names [(intro) [12 0 R /Fit] (last) [14 0 R /XYZ 0 0 0]] "
               b">> >> >>",
            3: b"<< /old [13 0 R /Fit] >>",
            4: link % (10, 60, b"/Dest (last)"),
            5: link % (70, 120, b"/A << /S /GoTo /D /old >>"),
            6: link % (130, 180, b"/Dest (nowhere)"),
            7: link % (190, 240, b"/Dest (intro)"),
            8: image_pdf.stream(b"", b""),
        }
        kids = [11, 12, 13, 14]
        for kid in kids:
            annots = b"/Annots [4 0 R 5 0 R 6 0 R 7 0 R]" if kid == 11 else b""
            objects[kid] = (b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 100] "
                            b"/Contents 8 0 R %s >>" % annots)
        objects[2] = b"<< /Type /Pages /Count 4 /Kids [11 0 R 12 0 R 13 0 R 14 0 R] >>"
        objects[9] = objects[10] = b"null"
        pdf = os.path.join(self.dir, "named.pdf")
        save_pdf(pdf, objects)
        for args, expected in (([], [3, 2, 1]), (["-p", "1,3-4"], [2, 1])):
            with self.subTest(args=args):
                movie = self.convert(pdf, *args)
                frames = []
                for button in (t for t in movie.tags if t.name == "DefineButton2"):
                    actions = button.Actions[0].Actions
                    frames.append(struct.unpack("<H", actions[1].raw_payload)[0])
                self.assertEqual(frames, expected)

    def test_what_swf_cannot_show_is_a_bitmap_of_its_own(self):
        out = self.out("mesh.swf")
        result = self.run_tool(self.images, "-v", "-p", "4", "-o", out)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("page 4: vector", result.stderr)
        self.assertIn("(as bitmaps: a triangle mesh shading)", result.stderr)
        self.assertEqual([code for code, _ in Movie(out).bitmaps()], [36])


class ElementTests(ToolCase):
    """What SWF cannot show becomes a bitmap of that element alone, rendered by poppler and
    placed where it lies in paint order, between the page's vector shapes; an element that
    blends with what lies under it is rendered over its backdrop, opaque."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        shared = {
            # A triangle over the page's width, red, green and blue at its corners.
            3: b"<< /ShadingType 4 /ColorSpace /DeviceRGB /BitsPerCoordinate 8 "
               b"/BitsPerComponent 8 /BitsPerFlag 8 /Decode [0 400 0 200 0 1 0 1 0 1] "
               b"/Length 18 >>\nstream\n\x00\x00\x00\xff\x00\x00\x00\xff\x00\x00"
               b"\xff\x00\x00\x80\xff\x00\x00\xff\nendstream",
            # A luminosity mask: white over x 100 to 200, black elsewhere.
            4: image_pdf.stream(b"/Type /XObject /Subtype /Form /BBox [0 0 400 200] "
                                b"/Group << /S /Transparency /CS /DeviceRGB >>",
                                b"1 1 1 rg 100 50 100 100 re f"),
        }
        resources = (b"/Shading << /Mesh 3 0 R >> /ExtGState << /Multiply << /BM /Multiply >> "
                     b"/Masked << /SMask << /S /Luminosity /G 4 0 R >> >> >>")
        beside = b"0 0 1 rg 10 150 50 40 re f "
        after = b" 1 0 0 rg 320 10 60 60 re f"
        pages = [
            # The mesh clipped to x 100 to 300, y 50 to 150.
            beside + b"q 100 50 200 100 re W n /Mesh sh Q" + after,
            # A blue square, masked to its left half.
            beside + b"q /Masked gs 0 0 1 rg 100 50 200 100 re f Q" + after,
            # Yellow multiplied over a blue square's right half: black there.
            b"0 0 1 rg 10 50 190 100 re f q /Multiply gs 1 1 0 rg 100 50 200 100 re f Q" + after,
        ]
        cls.elements = os.path.join(cls.dir, "elements.pdf")
        image_pdf.write_pdf(cls.elements, [((400, 200), c, resources, b"") for c in pages], shared)

    def element(self, movie):
        """The one bitmap of the page, the shape showing it and the shapes' order."""
        [(code, payload)] = movie.bitmaps()
        bitmap_id = struct.unpack("<H", payload[:2])[0]
        shapes = {t.ShapeId: t for t in movie.tags if t.name == "DefineShape4"}
        [placements] = sprite_placements(movie)
        order = [shapes[c] for _, c, clip in placements if c in shapes and clip is None]
        [shape] = [s for s in order
                   if any(f.FillStyleType in (0x41, 0x43) and f.BitmapId == bitmap_id
                          for f in s.Shapes.FillStyles.FillStyles)]
        return code, payload, shape, order

    def assert_placed(self, shape, payload, bounds):
        """The bitmap fills `bounds` (twips, x0 x1 y0 y1) at twice the stage resolution."""
        _, _, width, height = struct.unpack("<HBHH", payload[:7])
        for got, want in zip(shape.ShapeBounds, bounds):
            self.assertAlmostEqual(got, want, delta=10)
        self.assertAlmostEqual(width, (bounds[1] - bounds[0]) / 10, delta=1)
        self.assertAlmostEqual(height, (bounds[3] - bounds[2]) / 10, delta=1)
        [fill] = shape.Shapes.FillStyles.FillStyles
        a, b, c, d, tx, ty = matrix_of(fill.BitmapMatrix)
        self.assertEqual((a, b, c, d), (10, 0, 0, 10))
        self.assertAlmostEqual(tx, bounds[0], delta=10)
        self.assertAlmostEqual(ty, bounds[2], delta=10)

    def argb(self, payload):
        """Rows of (alpha, red, green, blue), not premultiplied, of a DefineBitsLossless2."""
        _, fmt, width, height = struct.unpack("<HBHH", payload[:7])
        self.assertEqual(fmt, 5)
        data = zlib.decompress(payload[7:])
        rows = []
        for y in range(height):
            row = []
            for x in range(width):
                a, r, g, b = data[4 * (y * width + x):4 * (y * width + x) + 4]
                row.append((a,) + tuple(v * 255 // a if a else 0 for v in (r, g, b)))
            rows.append(row)
        return rows

    def test_elements_become_bitmaps_in_place(self):
        # Mesh: the clip's rectangle; soft mask: the mask's white half of the square.
        cases = [("1", (2000, 6000, 1000, 3000)), ("2", (2000, 4000, 1000, 3000))]
        for page, bounds in cases:
            with self.subTest(page=page):
                movie = self.convert(self.elements, "-p", page)
                self.assertTrue(movie.parsed_to_end)
                code, payload, shape, order = self.element(movie)
                self.assertEqual(code, 36)
                self.assert_placed(shape, payload, bounds)
                # Between the blue rectangle and the red one, as the page paints them.
                self.assertEqual(len(order), 3)
                self.assertIs(order[1], shape)
                rows = self.argb(payload)
                middle = rows[len(rows) // 2][len(rows[0]) // 2]
                self.assertEqual(middle[0], 255)
                if page == "1":
                    # The triangle's top corner lies at x 200: the clip's top corners are clear.
                    self.assertEqual((rows[0][0][0], rows[0][-1][0]), (0, 0))
                else:
                    self.assertEqual(middle[1:], (0, 0, 255))

    def test_a_blend_mode_is_rendered_over_its_backdrop(self):
        movie = self.convert(self.elements, "-p", "3")
        code, payload, shape, order = self.element(movie)
        self.assertEqual(code, 20)  # opaque: what lies under it is in the picture
        self.assert_placed(shape, payload, (2000, 6000, 1000, 3000))
        self.assertEqual(len(order), 3)
        self.assertIs(order[1], shape)
        width, height, colors, data = lossless_pixels(payload)
        stride = (width + 3) & ~3
        table = [tuple(data[3 * i:3 * i + 3]) for i in range(colors)]
        row = data[3 * colors + stride * (height // 2):][:width]
        # Multiplied over blue: black; over the white page: yellow.
        self.assertEqual(table[row[width // 4]], (0, 0, 0))
        self.assertEqual(table[row[3 * width // 4]], (255, 255, 0))

    def test_verbose_names_each_element(self):
        out = self.out("elements.swf")
        result = self.run_tool(self.elements, "-v", "-o", out)
        self.assertEqual(result.returncode, 0, result.stderr)
        for line in ["page 1: vector", "(as bitmaps: a triangle mesh shading)",
                     "page 2: vector", "(as bitmaps: a soft mask)", "page 3: vector",
                     "(as bitmaps: a blend mode, over what lies under it)"]:
            self.assertIn(line, result.stderr)


class BoundsTests(ToolCase):
    """Memory and time follow what the page shows, not what the PDF declares: images and
    masks are read at the size they are shown at, one declared beyond the limits of
    pdf/pdf_limits.h is left out (and -v says so), and a fill or stroke past its budget is
    a bitmap of its own. Each limit is tried just within and just past it."""

    def convert_verbose(self, pdf):
        """The movie and the page's -v line."""
        out = self.out("bounds.swf")
        result = self.run_tool(pdf, "-v", "-o", out)
        self.assertEqual(result.returncode, 0, result.stderr)
        [line] = [l for l in result.stderr.splitlines() if l.startswith("pdf2swf: page 1:")]
        return Movie(out), line

    def pdf_of(self, write, *args, **kwargs):
        path = os.path.join(self.dir, "bounds.pdf")
        write(path, *args, **kwargs)
        return path

    def drawing_of(self, fixture):
        size, content = fixture
        return self.pdf_of(write_drawing, [(size, content)])

    def bitmap_sizes(self, movie):
        sizes = []
        for code, payload in movie.bitmaps():
            if code == 21:
                sizes.append(jpeg_size(payload[2:]))
            else:
                sizes.append(struct.unpack("<HH", payload[3:7]))
        return sizes

    def test_image_sizes_at_the_limits(self):
        side, samples = 1 << 20, 1 << 32
        gray = {"colors": b"/DeviceGray"}
        place = b"100 0 0 100 100 100"  # 200 x 200 pixels at twice the stage resolution
        cases = [
            # (what, write, the -v note when left out, the bitmap's size when kept)
            ("image at the longest side", lambda p: bounds_pdf.single(
                p, side, 1, place, **gray), None, (200, 1)),
            ("image past it", lambda p: bounds_pdf.single(p, side + 1, 1, place, **gray),
             "an image of 1048577x1 pixels, a side longer than 1048576", None),
            ("image past it in height", lambda p: bounds_pdf.single(p, 1, side + 1, place),
             "an image of 1x1048577 pixels, a side longer than 1048576", None),
            ("soft mask of the most samples", lambda p: bounds_pdf.masked(
                p, 1, 1, 65536, 65536, place=place), None, (200, 200)),
            ("soft mask of one row more", lambda p: bounds_pdf.masked(
                p, 1, 1, 65536, 65537, place=place),
             "an image's soft mask of 65536x65537 pixels, more than 4294967296 samples in all",
             None),
            ("RGB image of a third of them", lambda p: bounds_pdf.single(
                p, 65536, 21845, place), None, (200, 200)),
            ("RGB image of one row more", lambda p: bounds_pdf.single(p, 65536, 21846, place),
             "an image of 65536x21846 pixels, more than 4294967296 samples in all", None),
            ("stencil mask past the side", lambda p: bounds_pdf.write_images(
                p, [bounds_pdf.stencil(side + 1, 8)], b"q %s cm /X3 Do Q" % place),
             "a stencil mask of 1048577x8 pixels, a side longer than 1048576", None),
            ("explicit mask past the side", lambda p: bounds_pdf.write_images(
                p, [bounds_pdf.image(1, 1, entries=b"/Mask 4 0 R"), bounds_pdf.stencil(8, side + 1)],
                b"q %s cm /X3 Do Q" % place),
             "an image's mask of 8x1048577 pixels, a side longer than 1048576", None),
        ]
        for what, write, note, size in cases:
            with self.subTest(what):
                movie, line = self.convert_verbose(self.pdf_of(write))
                self.assertIn("page 1: vector", line)
                if note:
                    self.assertIn("(left out: %s)" % note, line)
                    self.assertEqual(movie.bitmaps(), [])
                else:
                    self.assertNotIn("left out", line)
                    self.assertEqual(self.bitmap_sizes(movie), [size])

    def test_images_are_read_at_the_size_shown(self):
        # Pixels as stored: (alpha,) red, green, blue rows.
        def gray_rows(movie):
            [(code, payload)] = movie.bitmaps()
            if code == 36:
                return [[p[1] for p in row] for row in ElementTests.argb(self, payload)]
            width, height, colors, data = lossless_pixels(payload)
            stride = (width + 3) & ~3
            rows = data[3 * colors:]
            return [[data[3 * rows[y * stride + x]] for x in range(width)] for y in range(height)]

        checker = bytes((0 if (x + y) % 2 else 255) for y in range(8) for x in range(8))
        cases = [
            # A checkerboard of 8 x 8 shown over 4 x 4 pixels: each pixel the mean of four.
            ("box filter", lambda p: bounds_pdf.single(
                p, 8, 8, b"2 0 0 2 10 10", colors=b"/DeviceGray", data=checker),
             [[128] * 4] * 4),
            # Data for a row and a half of eight; poppler pads the rest with white.
            ("padded rows", lambda p: bounds_pdf.single(
                p, 4, 8, b"2 0 0 4 10 10", colors=b"/DeviceGray", data=b"\x00" * 6),
             [[0] * 4, [0, 0, 255, 255]] + [[255] * 4] * 6),
            # 64 rows declared, one given, shown over 8: the first pixel is 1 black in 8.
            ("padded rows reduced", lambda p: bounds_pdf.single(
                p, 1, 64, b"0.5 0 0 4 10 10", colors=b"/DeviceGray", data=b"\x00"),
             [[223]] + [[255]] * 7),
        ]
        for what, write, rows in cases:
            with self.subTest(what):
                movie = self.convert(self.pdf_of(write))
                self.assertEqual(gray_rows(movie), rows)

        # A 1 x 1 image over a 2 x 2 soft mask: the mask's detail is kept.
        movie = self.convert(self.pdf_of(bounds_pdf.masked, 1, 1, 2, 2, mask=bounds_pdf.image(
            2, 2, b"/DeviceGray", data=b"\x00\xff\xff\x00"), place=b"1 0 0 1 10 10"))
        [(code, payload)] = movie.bitmaps()
        self.assertEqual([[p[0] for p in row] for row in ElementTests.argb(self, payload)],
                         [[0, 255], [255, 0]])

        # A JPEG is kept as it is only where it is shown at its size or larger, and while
        # its data (here deflated, whatever follows the JPEG's end) is at most 32 MiB.
        jpeg = image_pdf.photo_jpeg()
        most = 32 << 20
        shown = b"48 0 0 32 10 10"
        for place, data, kept, size in ((shown, jpeg, True, (96, 64)),
                                        (b"24 0 0 16 10 10", jpeg, False, (48, 32)),
                                        (shown, jpeg.ljust(most, b"\0"), True, (96, 64)),
                                        (shown, jpeg.ljust(most + 1, b"\0"), False, (96, 64))):
            with self.subTest(place=place, data=len(data)):
                movie = self.convert(self.pdf_of(bounds_pdf.write_images, [image_pdf.stream(
                    bounds_pdf.IMAGE + b"/Width 96 /Height 64 /ColorSpace /DeviceRGB "
                    b"/BitsPerComponent 8 /Filter [/FlateDecode /DCTDecode]",
                    zlib.compress(data))], b"q %s cm /X3 Do Q" % place))
                [(code, payload)] = movie.bitmaps()
                self.assertEqual(code, 21)
                self.assertEqual(payload[2:] == jpeg, kept)
                self.assertEqual(jpeg_size(payload[2:]), size)

    def test_fill_and_dash_budgets_at_the_limits(self):
        fill = "(as bitmaps: a fill too costly to reduce to shapes)"
        dash = "(as bitmaps: a dash pattern too fine to draw as shapes)"
        cases = [
            # (what, fixture, the element's -v note when past the budget)
            ("edges", bounds_pdf.comb(250000), None),
            ("edges", bounds_pdf.comb(250001), fill),
            # 7 x 2672^2 + 2 x 2672 = 49,982,432 comparisons; one bar more: 50,019,849.
            ("comparisons", bounds_pdf.stacked_bars(2672), None),
            ("comparisons", bounds_pdf.stacked_bars(2673), fill),
            ("crossings", bounds_pdf.grid(100, 125), None),
            ("crossings", bounds_pdf.grid(100, 125, extra=True), fill),
            # 50,000 dashes and as many gaps; then one boundary more.
            ("dashes", bounds_pdf.dash_lines(100000), None),
            ("dashes", bounds_pdf.dash_lines(100001), dash),
        ]
        for what, fixture, note in cases:
            with self.subTest(what, past=bool(note)):
                movie, line = self.convert_verbose(self.drawing_of(fixture))
                self.assertIn("page 1: vector", line)
                if note:
                    self.assertIn(note, line)
                    self.assertEqual(len(movie.bitmaps()), 1)
                else:
                    self.assertNotIn("as bitmaps", line)
                    self.assertEqual(movie.bitmaps(), [])

    def test_the_costly_cases_make_sound_movies(self):
        cases = [
            ("smask 30000x30000 (1x1 image)", None),
            ("smask 60000x60000 (1x1 image)", None),
            ("image width 2147483647",
             "an image of 2147483647x2 pixels, a side longer than 1048576"),
            ("image height 2147483647, smask",
             "an image of 16x2147483647 pixels, a side longer than 1048576"),
            ("image width 1.5e9, height 1",
             "an image of 1500000000x1 pixels, a side longer than 1048576"),
            ("path of 100,000 curves", "as bitmaps: a fill too costly to reduce to shapes"),
            ("2,000 zero dashes, round caps", None),
        ]
        for name, note in cases:
            with self.subTest(name):
                movie, line = self.convert_verbose(self.pdf_of(bounds_pdf.CASES[name]))
                self.assertIn("page 1: vector", line)
                if note:
                    self.assertIn(note, line)
                else:
                    self.assertNotIn("left out", line)
                    self.assertNotIn("as bitmaps", line)
                if "dashes" in name:
                    # The dots of the zero dashes all lie where the dashes of one unit begin
                    # and end: drawn once, the frame is a few thousand dashes, not a million
                    # dots.
                    self.assertLess(len(movie.body), 200000)
class RobustnessTests(ToolCase):
    """PDFs with values beyond what a movie's fields hold, damaged data and elements that
    cannot be vectors: each gives a sound movie, the element left out or as a bitmap of its
    own, or the page as a bitmap, and -v says which; a file fails only when a page cannot be
    drawn at all, in one line naming it."""

    def sound(self, path):
        """Problems of the movie by the strict validator; empty when sound."""
        with open(path, "rb") as fh:
            return validate(fh.read())

    def test_cases(self):
        d = self.dir
        far = b"https://example.org/" + b"a" * 70000
        cases = [
            # (label, writer of the PDF, options, exit status, lines -v or the error shows)
            ("text matrix with a skew of 32768",
             lambda p: robust_pdf.text_page(p, b"BT /F1 24 Tf 1 0 32768 1 72 150 Tm (Hi) Tj ET"),
             [], 0, ["page 1: vector", "text reaching beyond the movie's coordinates"]),
            ("text matrix scaling by 40000",
             lambda p: robust_pdf.text_page(
                 p, b"BT /F1 24 Tf 40000 0 0 0.000025 72 150 Tm (Hi) Tj ET"),
             [], 0, ["page 1: vector", "(left out: text beyond the page)"]),
            ("stroked text at 3e7 pt",
             lambda p: robust_pdf.text_page(
                 p, b"BT /F1 30000000 Tf 1 Tr 30000000 100 Td (HW) Tj ET "
                    b"BT /F1 24 Tf 1 Tr 30000000 30000000 Td (HW) Tj ET"),
             [], 0, ["page 1: vector"]),
            ("clipping text far off the page",
             lambda p: robust_pdf.text_page(
                 p, b"BT /F1 24 Tf 7 Tr 72 -99999999 Td (Hi) Tj ET 0 0 1 rg 0 0 400 200 re f"),
             [], 0, ["page 1: vector"]),
            ("a fill reaching 2e12 twips",
             lambda p: robust_pdf.text_page(
                 p, b"100000 0 0 100000 0 0 cm 0 0 m 100000 0 l 0 1 l f"),
             [], 0, ["page 1: vector"]),
            ("a MediaBox 6e7 pt wide",
             lambda p: write_drawing(p, [((60000000, 200), b"0 0 1 rg 10 10 100 100 re f")]),
             [], 2, ["page 1 cannot be drawn: a side of 6e+07 pt at 72 dpi"]),
            ("an ordinary page at zoom 2400",
             lambda p: write_drawing(p, [(robust_pdf.A4, b"0 0 1 rg 10 10 100 100 re f")]),
             ["-s", "zoom=2400"], 0, ["page 1: vector"]),
            ("an 8000x1 image reaching 1.1e9 twips",
             lambda p: robust_pdf.image_page(
                 p, b"55000000 0 0 10 0 100", b"/Width 8000 /Height 1 /ColorSpace /DeviceGray "
                 b"/BitsPerComponent 8", bytes(range(250)) * 32),
             [], 0, ["page 1: vector, 1 shape, 0 texts, 0 fonts, 1 bitmap"]),
            ("an 8000x1 image of pixels 2000 pt wide, two of them on the page",
             lambda p: robust_pdf.image_page(
                 p, b"16000000 0 0 10 -1800 100", b"/Width 8000 /Height 1 "
                 b"/ColorSpace /DeviceGray /BitsPerComponent 8", bytes([40, 220]) * 4000),
             [], 0, ["page 1: vector, 1 shape, 0 texts, 0 fonts, 1 bitmap"]),
            ("a 2x1 image of pixels 1e8 pt wide, meeting on the page",
             lambda p: robust_pdf.image_page(
                 p, b"200000000 0 0 10 -99999800 100", b"/Width 2 /Height 1 "
                 b"/ColorSpace /DeviceGray /BitsPerComponent 8", bytes([40, 220])),
             [], 0, ["page 1: vector, 1 shape, 0 texts, 0 fonts, 1 bitmap"]),
            ("an inline image beyond the page, its data read past",
             lambda p: robust_pdf.inline_image_page(p, mask=False), [], 0,
             ["(left out: an image beyond the page)"]),
            ("an inline image mask beyond the page, its data read past",
             lambda p: robust_pdf.inline_image_page(p, mask=True), [], 0,
             ["(left out: an image beyond the page)"]),
            ("a 1x1 image over an A4 page",
             lambda p: robust_pdf.image_page(
                 p, b"595 0 0 842 0 0", b"/Width 1 /Height 1 /ColorSpace /DeviceRGB "
                 b"/BitsPerComponent 8", b"\x80\xc0\xff", robust_pdf.A4),
             [], 0, ["page 1: vector, 1 shape, 0 texts, 0 fonts, 1 bitmap"]),
            ("JPEG with a stray marker in its scan data",
             lambda p: robust_pdf.jpeg_page(p, robust_pdf.damaged_jpeg("stray marker")),
             [], 0, ["page 1: vector"]),
            ("JPEG with its scan data cut short",
             lambda p: robust_pdf.jpeg_page(p, robust_pdf.damaged_jpeg("cut short")),
             [], 0, ["page 1: vector"]),
            ("radial shading from radius -20 to 80",
             lambda p: robust_pdf.radial_page(p, -20, 80), [], 0, ["page 1: vector"]),
            ("one line of text at y = -99999999 among ordinary pages",
             lambda p: robust_pdf.text_page(
                 p, b"BT /F1 12 Tf 72 -99999999 Td (Gone) Tj ET BT /F1 12 Tf 72 100 Td (Shown) "
                    b"Tj ET", pages_before=1, pages_after=1),
             [], 0, ["page 2: vector", "(left out: text beyond the page)"]),
            ("a link to an address 70 KB long",
             lambda p: robust_pdf.link_page(p, far), [], 0,
             ["page 1: vector", "1 link", "(left out: a link to an address of 70020 bytes"]),
        ]
        for label, write, args, status, lines in cases:
            with self.subTest(label):
                pdf = os.path.join(d, "robust.pdf")
                write(pdf)
                out = self.out("robust.swf")
                result = self.run_tool(pdf, "-v", "-o", out, *args)
                self.assertEqual(result.returncode, status, result.stderr)
                ours = [l for l in result.stderr.splitlines()
                        if l.startswith("pdf2swf: ") and not l.startswith("pdf2swf: poppler")]
                for line in lines:
                    self.assertIn(line, result.stderr)
                if status:
                    self.assertEqual(len(ours), 1, result.stderr)
                    self.assertFalse(os.path.exists(out))
                    continue
                self.assertEqual(self.sound(out), [])
                self.check_picture(label, Movie(out), result.stderr)

    def bitmap_colour(self, movie, x, y):
        """The bitmap size and the colour the page's one bitmap fill shows at (x, y) twips;
        no colour where its shape does not reach."""
        [shape] = [t for t in movie.tags if t.name.startswith("DefineShape")]
        [fill] = shape.Shapes.FillStyles.FillStyles
        [(_, payload)] = movie.bitmaps()
        width, height, colors, data = lossless_pixels(payload)
        if not fill_winding(shape, 1, x, y):
            return (width, height), None
        a, b, c, d, tx, ty = matrix_of(fill.BitmapMatrix)
        det = a * d - b * c
        i = int((d * (x - tx) - c * (y - ty)) / det)
        j = int((a * (y - ty) - b * (x - tx)) / det)
        self.assertTrue(0 <= i < width and 0 <= j < height, (i, j))
        stride = (width + 3) & ~3
        return (width, height), tuple(data[3 * data[3 * colors + stride * j + i]:][:3])

    def check_picture(self, label, movie, log):
        """What a case's movie must hold beyond being sound."""
        # The pixels that show on the page, whole and repeated until their fill's matrix
        # holds them, or where a whole pixel lies beyond reach, the page's part of them at
        # twice the stage resolution: the bitmap's size, and the colours on the strip from
        # 90 to 100 pt below the top. There the first pixel shows alone (137,500 twips wide),
        # or two meet at 200 pt.
        grey = [(v, v, v) for v in (40, 40, 220, 220)]
        pictures = {
            # label: (bitmap size, colours on the strip, whether only the strip is covered)
            "a 1x1 image over an A4 page": ((2, 3), [(128, 192, 255)] * 4, False),
            "an 8000x1 image reaching 1.1e9 twips": ((17, 1), [(0, 0, 0)] * 4, True),
            "an 8000x1 image of pixels 2000 pt wide, two of them on the page":
                ((10, 1), grey, True),
            "a 2x1 image of pixels 1e8 pt wide, meeting on the page": ((880, 20), grey, True),
        }
        if label in pictures:
            size, shown, strip = pictures[label]
            points = [(100, 1820), (3900, 1980), (4100, 1820), (7900, 1980)]
            self.assertEqual([self.bitmap_colour(movie, x, y) for x, y in points],
                             [(size, colour) for colour in shown])
            if strip:
                self.assertEqual([self.bitmap_colour(movie, 4000, y) for y in (1780, 2020)],
                                 [(size, None)] * 2)
        elif label.startswith("an inline"):
            # The blue square alone: nothing of the image's data was taken for operators.
            fills = [list(f.Color) for t in movie.tags if t.name.startswith("DefineShape")
                     for f in t.Shapes.FillStyles.FillStyles]
            self.assertEqual(fills, [[0, 0, 255, 255]])
            self.assertNotIn("Got 'EI' operator", log)
        elif label.startswith("JPEG"):
            # Decoded and stored anew: whatever JPEG is stored decodes cleanly.
            for code, payload in movie.bitmaps():
                if code == 21:
                    image = Image.open(io.BytesIO(payload[2:]))
                    image.load()
                    self.assertEqual(image.size, (96, 64))
        elif label.startswith("radial"):
            [fill] = [f for t in movie.tags if t.name == "DefineShape4"
                      for f in t.Shapes.FillStyles.FillStyles]
            records = fill.Gradient.GradientRecords
            # Radius 0 is a fifth of the way from -20 to 80: red 0.8, blue 0.2 there.
            self.assertEqual((records[0].Ratio, list(records[0].Color)), (0, [204, 0, 51, 255]))
            self.assertEqual((records[-1].Ratio, list(records[-1].Color)), (255, [0, 0, 255, 255]))
        elif label.startswith("one line"):
            self.assertEqual(movie.header.FrameCount, 3)
            shown = "".join(g.char for t in movie.tags if t.name == "DefineText2"
                            for g in text_glyphs(t, fonts(movie)))
            self.assertEqual(shown, "Shown")
        elif label.startswith("a link"):
            [button] = [t for t in movie.tags if t.name == "DefineButton2"]
            self.assertEqual(button.Actions[0].Actions[0].UrlString, "https://example.org/short")
        elif label.startswith("clipping"):
            # The page is clipped to the text, which lies off it: nothing of the fill shows.
            [placements] = sprite_placements(movie)
            clips = [clip for _, _, clip in placements if clip]
            self.assertTrue(clips)
            shapes = {t.ShapeId: t for t in movie.tags if t.name == "DefineShape4"}
            [clip_id] = [c for depth, c, clip in placements if clip and depth == 2]
            self.assertEqual(shape_edges(shapes[clip_id]), [])
        elif label.startswith("an ordinary"):
            self.assertEqual(movie.frame_size(), twips(robust_pdf.A4, 2400))


class PacingTests(ToolCase):
    """Page 1 shows at once and the pages keep the pace asked for, in both modes: players
    run frame 1 only after one frame interval, so a slow movie plays at 25 fps, stopped, and
    a timer in frame 1 (hand-worked in ruffle_movies.first_frame) turns the pages."""

    def frames(self, movie):
        """The DoAction payloads of each frame."""
        frames = [[]]
        for code, _, payload in movie.raw_tags:
            if code == 12:
                frames[-1].append(payload)
            elif code == 1:
                frames.append([])
        return frames[:-1]

    def test_frame_rate_and_stops(self):
        def first(pace, interval_ms=0):
            return ruffle_movies.first_frame(pace, interval_ms)[1]
        stop = b"\x07\x00"
        cases = [
            ([], 25, [[first("timer", 4000)], [], []]),
            (["-s", "framerate=0.5"], 25, [[first("timer", 2000)], [], []]),
            (["-s", "framerate=1.7"], 25, [[first("timer", 588)], [], []]),
            (["-s", "framerate=0.001"], 25, [[first("timer", 256000)], [], []]),
            (["-s", "framerate=30"], 30, [[first("timeline")], [], []]),
            (["-t"], 25, [[first("stop")], [stop], [stop]]),
            (["-t", "-s", "framerate=40"], 40, [[first("stop")], [stop], [stop]]),
        ]
        for args in ([], ["-s", "render=bitmap"]):
            for options, rate, frames in cases:
                with self.subTest(args=args + options):
                    movie = self.convert(self.text3, *args, *options)
                    self.assertEqual(movie.header.FrameRate, rate * 256)
                    self.assertEqual(self.frames(movie), frames)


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
                    self.assertEqual(result.returncode, 5)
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
        # At the defaults, LZMA: both lengths in the header are filled in before the copy.
        result = subprocess.run([TOOL, self.text3, "-o", fifo], capture_output=True, text=True,
                                timeout=60)
        reader.join(timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(stat.S_ISFIFO(os.lstat(fifo).st_mode))
        self.assertEqual(os.listdir(os.path.dirname(fifo)), ["movie.fifo"])
        copy = os.path.join(self.dir, "from-fifo.swf")
        with open(copy, "wb") as fh:
            fh.write(received[0])
        movie = Movie(copy)
        self.assertEqual((movie.signature, movie.header.FrameCount), ("ZWS", 3))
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
        for code in map(str, range(11)):
            self.assertRegex(result.stdout, r"(?m)^\s+%s\s+\S" % code)


def folder_state(folder):
    """Each name in the folder with its content."""
    return {name: read_all(os.path.join(folder, name)) for name in sorted(os.listdir(folder))}


def full_pipe():
    """A pipe whose buffer is full: the next write into it waits until the pipe is read."""
    read_end, write_end = os.pipe()
    os.set_blocking(write_end, False)
    for chunk in (4096, 1):  # a write of up to a page is all or nothing
        try:
            while True:
                os.write(write_end, b"x" * chunk)
        except BlockingIOError:
            pass
    os.set_blocking(write_end, True)
    return read_end, write_end


def writes_into(pid, folder):
    """Whether the process holds a file of that folder open, named or not."""
    fds = "/proc/%d/fd" % pid
    try:
        targets = [os.readlink(os.path.join(fds, fd)) for fd in os.listdir(fds)]
    except OSError:
        return False
    return any(target.startswith(os.path.realpath(folder) + "/") for target in targets)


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
