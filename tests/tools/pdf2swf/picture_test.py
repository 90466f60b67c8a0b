#!/usr/bin/python3
"""Pictures of pdf2swf's movies in a real Flash player: each fixture page (fixtures_pdf.py)
is converted, played in Ruffle inside headless chromium (player/ruffle_shot.js) at 1x and 3x
the stage, and compared with poppler's rendering of the same page at the same pixel size.

Run: picture_test.py PATH/TO/pdf2swf [unittest arguments, e.g. PictureTests]
     PDF2SWF_PICTURES_KEEP=DIR keeps the PDFs, movies and PNGs in DIR to look at.

The measure (picture_compare.py) is the share of pixels, in percent, whose colour differs
by more than a fifth of the range once both pictures are slightly blurred: antialiasing and
hinting move a few pixels a little; a wrong fill rule, a lost clip, swapped colours or a
moved glyph move many pixels a lot.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import fixtures_pdf  # noqa: E402
import image_pdf  # noqa: E402
import picture_compare  # noqa: E402
from swf_validate import validate  # noqa: E402

TOOL = None
SHOT = os.path.join(HERE, "player", "ruffle_shot.js")
SCALES = (1, 3)

# Most a fixture's picture may differ from poppler's, in percent of pixels, at 1x and 3x
# the stage; None leaves that scale unchecked (the figure is still printed). Each limit lies
# well below what the fixture's faults measure (FaultTests shows it). Vector movies measured
# at most 0.67 % (CFF text) at 1x and 0.36 % at 3x, where the edges of glyphs and shapes
# stay sharp; the stencil mask 1.2 % at 1x, where Ruffle paints its unsmoothed bitmap one
# pixel column past the shape's right edge. The blend-mode page is poppler's bitmap.
LIMITS = {
    "text_truetype": (1.0, 0.75),
    "text_type1": (1.0, 0.75),
    "text_cff": (1.0, 0.75),
    "text_baselines": (None, 0.75),
    "stars": (0.5, 0.25),
    "clip": (0.5, 0.25),
    "dashes": (0.5, 0.25),
    "jpeg": (1.5, 0.75),
    "image_mask": (1.5, 0.75),
    "gradient": (0.5, 0.25),
    "blend": (0.5, 0.5),
    "patterns": (0.5, 0.25),
}
# Fixtures with what SWF cannot show, drawn by poppler's renderer as a bitmap.
NEEDS_FALLBACK = ("blend", "patterns")
# Fixtures whose colours tell red from blue, so a red/blue swap of the whole picture is
# one of their faults too.
RB_SWAP_FAULT = ("text_truetype", "stars", "jpeg", "gradient", "blend")


def limit(name, scale):
    return LIMITS[name][SCALES.index(scale)]


class Pictures:
    """Everything made once for all tests: PDFs, movies, screenshots and references."""
    dir = None
    shots = {}
    refs = {}
    ways = {}  # how the tool says it stored each fixture's page

    @classmethod
    def make(cls):
        if cls.dir:
            return
        keep = os.environ.get("PDF2SWF_PICTURES_KEEP")
        cls.dir = keep or tempfile.mkdtemp(prefix="pdf2swf-pictures-")
        os.makedirs(cls.dir, exist_ok=True)
        jobs = []
        for name, (_, faults) in fixtures_pdf.FIXTURES.items():
            pdf = fixtures_pdf.write(cls.dir, name)
            movie = os.path.join(cls.dir, name + ".swf")
            cls.ways[name] = convert(pdf, movie, "-v")
            for scale in SCALES:
                shot = os.path.join(cls.dir, "%s@%dx.ruffle.png" % (name, scale))
                jobs += [movie, str(scale), shot]
                cls.shots[name, scale] = shot
                cls.refs[name, None, scale] = render(pdf, scale)
                for fault in faults:
                    cls.refs[name, fault, scale] = render(fixtures_pdf.write(cls.dir, name, fault),
                                                          scale)
        play(jobs, os.path.join(cls.dir, "ruffle.log"))

    @classmethod
    def remove(cls):
        if cls.dir and not os.environ.get("PDF2SWF_PICTURES_KEEP"):
            shutil.rmtree(cls.dir)


def convert(pdf, movie, *options):
    """Returns what the tool says of page 1 with -v, e.g. "vector, 1 shape, ..."."""
    result = subprocess.run([TOOL, "-q", *options, pdf, "-o", movie], capture_output=True,
                            text=True)
    if result.returncode != 0:
        raise RuntimeError("pdf2swf failed on %s: %s" % (pdf, result.stderr))
    with open(movie, "rb") as fh:
        problems = validate(fh.read())
    if problems:
        raise AssertionError("%s is not a sound movie:\n  %s" % (movie, "\n  ".join(problems)))
    for line in result.stderr.splitlines():
        if line.startswith("pdf2swf: page 1: "):
            return line[len("pdf2swf: page 1: "):]
    return None


def render(pdf, scale, page=1):
    """poppler's picture of the page at the movie's stage size times scale (the stage is
    72 dpi at pdf2swf's default zoom)."""
    base = pdf[:-4] + "@%dx.p%d.poppler" % (scale, page)
    subprocess.run(["pdftoppm", "-r", str(72 * scale), "-f", str(page), "-l", str(page), "-png",
                    "-singlefile", pdf, base], check=True)
    return base + ".png"


def play(jobs, log=None, at="drawn", after_ms=500, click=None, keys=None):
    command = (["node", SHOT, "--at", at, "--after", str(after_ms)] +
               (["--click", "%d,%d" % click] if click else []) +
               (["--keys", ",".join(keys)] if keys else []) +
               (["--log", log] if log else []) + jobs)
    subprocess.run(command, check=True, timeout=600)


def tearDownModule():
    Pictures.remove()


class PictureTests(unittest.TestCase):
    """Each fixture's picture in Ruffle matches poppler's within its limit."""

    @classmethod
    def setUpClass(cls):
        Pictures.make()

    def check(self, scale):
        for name in LIMITS:
            with self.subTest(fixture=name, scale=scale):
                most = limit(name, scale)
                measured = picture_compare.difference(Pictures.shots[name, scale],
                                                      Pictures.refs[name, None, scale])
                print("%-14s %dx  %5.2f %% of pixels differ (limit %s)"
                      % (name, scale, measured, most), file=sys.stderr)
                if most is None:
                    continue
                self.assertLessEqual(measured, most)

    def test_pages_are_vector_but_where_swf_cannot_show_them(self):
        for name in LIMITS:
            with self.subTest(fixture=name):
                way = Pictures.ways[name]
                if name in NEEDS_FALLBACK:
                    # A bitmap page, or a vector page holding the element's bitmap.
                    self.assertRegex(way, r"^bitmap |^vector, .* [1-9]\d* bitmaps?,")
                else:
                    self.assertRegex(way, r"^vector, ")

    def test_1x(self):
        self.check(1)

    def test_3x(self):
        self.check(3)


class TextOffsetTests(unittest.TestCase):
    """Text stands where poppler draws it. poppler sets each glyph's origin on the top of
    its pixel row, up to a pixel above where the page puts it; the movie sets it on a third
    of a stage pixel, poppler's row at 3x and within two thirds of a pixel of it at 1x.
    A movie that set its glyphs exactly showed text_baselines 0.75 px low at both."""

    MOST = {1: 2 / 3 + 0.125, 3: 0.25}  # pixels, at each scale; the measure's step is 1/8

    @classmethod
    def setUpClass(cls):
        Pictures.make()

    def test_text_is_not_below_poppler(self):
        for name in [n for n in LIMITS if n.startswith("text_")]:
            for scale in SCALES:
                with self.subTest(fixture=name, scale=scale):
                    low = picture_compare.vertical_shift(Pictures.shots[name, scale],
                                                         Pictures.refs[name, None, scale])
                    print("%-14s %dx  text %+.3f px below poppler's (at most %.3f)"
                          % (name, scale, low, self.MOST[scale]), file=sys.stderr)
                    self.assertLessEqual(abs(low), self.MOST[scale])


class FaultTests(unittest.TestCase):
    """Each fixture's limit is far below what its faults measure: a picture with the wrong
    fill rule, no clip, a moved glyph, red and blue swapped ... would fail. The player's
    picture is held against poppler's rendering of the faulty page."""

    @classmethod
    def setUpClass(cls):
        Pictures.make()

    def test_faults_exceed_limits(self):
        for name, (_, faults) in fixtures_pdf.FIXTURES.items():
            for scale in SCALES:
                most = limit(name, scale)
                if most is None:
                    continue
                shot = Pictures.shots[name, scale]
                wrong = {fault: Pictures.refs[name, fault, scale] for fault in faults}
                if name in RB_SWAP_FAULT:
                    wrong["rb_swap"] = picture_compare.rb_swapped(Pictures.refs[name, None, scale])
                for fault, reference in wrong.items():
                    with self.subTest(fixture=name, fault=fault, scale=scale):
                        measured = picture_compare.difference(shot, reference)
                        print("%-14s %-22s %dx  %5.2f %% (limit %s)"
                              % (name, fault, scale, measured, most), file=sys.stderr)
                        self.assertGreater(measured, 2 * most)


class FolderCase(unittest.TestCase):
    """Tests whose files lie in a folder of the class's own, named from PREFIX, and kept in
    PDF2SWF_PICTURES_KEEP when that is set."""

    PREFIX = "pdf2swf-"

    @classmethod
    def setUpClass(cls):
        keep = os.environ.get("PDF2SWF_PICTURES_KEEP")
        if keep:
            os.makedirs(keep, exist_ok=True)
        cls.dir = tempfile.mkdtemp(prefix=cls.PREFIX, dir=keep)

    @classmethod
    def tearDownClass(cls):
        if not os.environ.get("PDF2SWF_PICTURES_KEEP"):
            shutil.rmtree(cls.dir)


class FirstPageTests(FolderCase):
    """Page 1 is on the stage as soon as the player reports the movie loaded, not one frame
    interval (4 s at the default rate) later."""

    PREFIX = "pdf2swf-first-page-"

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        pdf = os.path.join(cls.dir, "two_pages.pdf")
        with open(pdf, "wb") as fh:
            fh.write(two_page_pdf(cls.dir))
        cls.page1 = render(pdf, 1, page=1)
        cls.page2 = render(pdf, 1, page=2)
        cls.movie = os.path.join(cls.dir, "two_pages.swf")
        convert(pdf, cls.movie)

    def shot_at_loaded(self, movie):
        shot = movie[:-4] + ".loaded.png"
        play([movie, "1", shot], at="loaded")
        return shot

    def assert_page_one(self, shot):
        self.assertLessEqual(picture_compare.difference(shot, self.page1), limit("stars", 1))

    def test_movie_shows_page_one_when_loaded(self):
        self.assert_page_one(self.shot_at_loaded(self.movie))

    def test_the_timer_turns_the_pages_and_stop_holds_page_one(self):
        """The page timer turns the pages: its next two changes show one page each, page 1
        and page 2 in turn; with -t the movie stays on page 1 for several page intervals
        (4 s each). Each shot waits for what happens rather than for a set time, so a slow
        machine only makes the test take longer."""
        stopped = self.movie[:-4] + ".stopped.swf"
        convert(self.movie[:-4] + ".pdf", stopped, "-t")
        turned = self.movie[:-4] + ".turned.png"
        held = stopped[:-4] + ".held.png"
        play([self.movie, "1", turned], at="loaded", after_ms=2000, keys=["shot", "shot"])
        play([stopped, "1", held], at="loaded", after_ms=3000, keys=["still"] * 3)
        shown = set()
        for n in (1, 2):
            shot = "%s.%d.png" % (turned[:-4], n)
            differences = [picture_compare.difference(shot, page)
                           for page in (self.page1, self.page2)]
            self.assertLessEqual(min(differences), limit("stars", 1), shot)
            shown.add(differences.index(min(differences)) + 1)
        self.assertEqual(shown, {1, 2})
        for n in range(1, 4):
            self.assert_page_one("%s.%d.png" % (held[:-4], n))


class LinkTests(FolderCase):
    """A link to a page goes there in the player, between the timer's page turns."""

    PREFIX = "pdf2swf-links-"

    def test_link_goes_to_its_page(self):
        pdf = os.path.join(self.dir, "linked.pdf")
        write_linked_pdf(pdf)
        movie = os.path.join(self.dir, "linked.swf")
        convert(pdf, movie)
        shot = os.path.join(self.dir, "linked.clicked.png")
        # Clicked 1 s after loading, and shot once the page has changed: the timer turns a
        # page only after 4 s.
        play([movie, "1", shot], at="loaded", after_ms=1000, click=(120, 80))
        page3 = render(pdf, 1, page=3)
        self.assertLessEqual(picture_compare.difference(shot, page3), limit("clip", 1))


class KeyTests(FolderCase):
    """The reader's keys page through the movie once it has the focus (a click on the
    stage): the arrows, Page Up/Down, Home and End turn the pages and pause the timer, Space
    pauses and resumes it. Each shot is judged by the page it shows, against poppler's
    pictures of the four pages, one colour each. A "shot" waits for the change a key makes,
    however long it takes; a "still" shot is taken once the stage has stayed the same for
    STILL_MS (or when it changes)."""

    # Several page intervals of the fast movie: a timer that still ran would turn a page.
    STILL_MS = 2000

    PREFIX = "pdf2swf-keys-"

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.pdf = os.path.join(cls.dir, "four.pdf")
        colours = (b"1 0 0", b"0 0.6 0", b"0 0 1", b"1 0.8 0")
        image_pdf.write_pdf(cls.pdf, [((240, 160), b"%s rg 0 0 240 160 re f" % colour, b"", b"")
                                      for colour in colours], {3: b"<< >>"})
        cls.pages = [render(cls.pdf, 1, page=n) for n in range(1, 5)]

    def shown(self, options, steps, name):
        """The page (1-4) each shot among the steps shows."""
        movie = os.path.join(self.dir, name + ".swf")
        convert(self.pdf, movie, *options)
        out = os.path.join(self.dir, name + ".png")
        play([movie, "1", out], at="loaded", after_ms=self.STILL_MS, keys=steps)
        pages = []
        shots = sum(1 for step in steps if step in ("shot", "still"))
        for n in range(1, shots + 1):
            shot = "%s.%d.png" % (out[:-4], n)
            differences = [picture_compare.difference(shot, page) for page in self.pages]
            best = min(range(4), key=differences.__getitem__)
            self.assertLessEqual(differences[best], limit("clip", 1), shot)
            pages.append(best + 1)
        return pages

    def test_keys_turn_the_pages(self):
        # After the last page and before the first, a key has nothing to turn to.
        steps = ["End", "shot", "PageUp", "shot", "ArrowUp", "shot", "Home", "shot",
                 "ArrowDown", "shot", "PageDown", "shot", "ArrowRight", "shot", "ArrowLeft",
                 "shot", "End", "shot", "ArrowRight", "still", "Home", "shot", "ArrowLeft",
                 "still"]
        self.assertEqual(self.shown([], steps, "turned"), [4, 3, 2, 1, 2, 3, 4, 3, 4, 4, 1, 1])

    def test_space_pauses_and_resumes_and_turning_pauses(self):
        # Half a second a page. The first still shot may catch a turn the timer made as Space
        # was pressed; the pages stand still from then on.
        steps = ["Space", "still", "still", "Space", "shot", "ArrowRight", "shot", "still"]
        paused, still, resumed, turned, still_turned = self.shown(["-s", "framerate=2"], steps,
                                                                  "paused")
        self.assertEqual(still, paused)
        self.assertEqual(resumed, paused % 4 + 1)
        # The next page, or the one after if the timer turned one as the key was pressed; on
        # the last page the key has nothing to turn to (and its shot waits out CHANGE_MS).
        self.assertIn(turned, {min(resumed + 1, 4), min(resumed % 4 + 2, 4)})
        self.assertEqual(still_turned, turned)


def write_linked_pdf(path):
    """Three pages of one colour each; all of page 1 links to page 3."""
    colours = (b"1 0 0", b"0 0.6 0", b"0 0 1")
    pages = [((240, 160), b"%s rg 0 0 240 160 re f" % colour, b"",
              b"3 0 R" if number == 1 else b"") for number, colour in enumerate(colours, 1)]
    # Pages are objects 4, 6 and 8.
    image_pdf.write_pdf(path, pages, {3: b"<< /Type /Annot /Subtype /Link /Rect [0 0 240 160] "
                                         b"/Border [0 0 0] /Dest [8 0 R /Fit] >>"})


def two_page_pdf(directory):
    """The stars page, then the clip page, joined by hand into one PDF."""
    paths = [fixtures_pdf.write(directory, name) for name in ("stars", "clip")]
    subprocess.run(["pdfunite", *paths, os.path.join(directory, "joined.pdf")], check=True)
    with open(os.path.join(directory, "joined.pdf"), "rb") as fh:
        return fh.read()


if __name__ == "__main__":
    TOOL = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
