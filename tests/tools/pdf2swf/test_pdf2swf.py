#!/usr/bin/python3
"""Behaviour of the pdf2swf tool, judged from outside: its exit status, its stderr and the
movie it writes, read back by Debian's yaswfp parser.

Run: test_pdf2swf.py PATH/TO/pdf2swf [unittest arguments, e.g. a class name]
"""
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_pdf  # noqa: E402
from drawing_pdf import star, write_drawing  # noqa: E402
from swf_check import (LONG_HEADER_TAGS, Movie, fill_winding, lossless_pixels,  # noqa: E402
                       shape_edges, shape_styles, sprite_placements)

TOOL = None
LETTER = (612, 792)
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
        outdir = tempfile.mkdtemp(dir=self.dir)
        out = os.path.join(outdir, "out.swf")
        with open(out, "wb") as fh:
            fh.write(b"previous movie")
        proc = subprocess.Popen([TOOL, pdf, "-o", out], stderr=subprocess.DEVNULL)
        try:
            # Interrupt once the movie is being written, i.e. its temporary file exists.
            while len(os.listdir(outdir)) < 2 and proc.poll() is None:
                time.sleep(0.01)
            proc.send_signal(signal.SIGTERM)
        finally:
            proc.wait()
        self.assertEqual(proc.returncode, -signal.SIGTERM)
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
        self.assertEqual([(p.CharacterId, p.Depth) for p in places],
                         [(s.CharacterID, 1) for s in sprites])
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
            ((400, 200), b"BT /F1 12 Tf 10 10 Td (x) Tj ET"),
        ])
        cases = [
            ([], ["page 1: vector", "page 2: bitmap", "(not as vectors: text)"]),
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
        resources = (b"/ExtGState << /Multiply << /BM /Multiply >> >> /Shading << /Axial << "
                     b"/ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] /Function << "
                     b"/FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >> >>")
        cases = [
            (b"BI /W 1 /H 1 /CS /G /BPC 8 ID \x80 EI", "an image"),
            (b"/Axial sh", "a shading"),
            (b"/Multiply gs 0 0 1 rg 10 10 50 50 re f", "a blend mode"),
            (b"2 0 0 1 0 0 cm 2 w 10 10 m 100 100 l S", "a stroke under an uneven scale"),
            (b"[0.001 0.001] 0 d 1 w 0 10 m 400 10 l S", "a dash pattern too fine"),
            (b"100000 0 0 100000 0 0 cm 0 0 m 100000 0 l 0 1 l f", "a path too far off the page"),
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
            (["-z"], "CWS", 10, 2, 0),
            (["-T", "8", "-t"], "FWS", 8, 2, 2),
            (["-p", "2", "-s", "zoom=144", "-s", "framerate=25"], "FWS", 10, 1, 0),
        ]
        for args, signature, version, frames, stops in cases:
            with self.subTest(args=args):
                movie = self.convert(two, *args)
                self.assert_vector_movie(movie, frames)
                self.assertEqual((movie.signature, movie.version), (signature, version))
                self.assertEqual(movie.file_length, movie.uncompressed_length)
                self.assertEqual(movie.tag_names().count("DoAction"), stops)
        self.assertEqual(movie.frame_size(), (8000, 16000))
        self.assertEqual(movie.header.FrameRate, 25 * 256)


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
