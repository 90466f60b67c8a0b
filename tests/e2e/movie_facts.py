#!/usr/bin/python3
"""Prints, as JSON, what a SWF movie shows, read back by Debian's yaswfp parser (through the
pdf2swf tests' reader) so that the end-to-end tests judge the results by a parser that is not
ours.

Usage: movie_facts.py MOVIE.swf
Output: signature, version, the header's frame count, the stage in twips, whether the length
field and the tag stream are sound, and one entry per frame, taken from what its display list
holds when it is shown: how many objects the main timeline holds (one page), the characters
of its text in order, a digest of everything it draws and one of the bitmaps it shows.

A frame is described by content, never by character ids: a placed object stands for what it
shows, a glyph for its character and outline in whichever DefineFont3 holds it, a bitmap fill
for the bitmap's data. So the same page has the same facts in a movie of its own and in a
movie joined from many files, where its ids, fonts and first bitmap definitions differ.
Anything used before it is defined fails the run.
"""
import hashlib
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools",
                                "pdf2swf"))
from swf_check import LONG_HEADER_TAGS, Movie  # noqa: E402

END = 0
# Each definition's own id: not part of what it shows.
OWN_IDS = {"CharacterID", "ShapeId", "ButtonId", "FontID"}
# How a placement is written, not what it shows: a page's ratio is its frame number, which
# tells its placement apart from the other pages' when the timeline goes back.
PLACEMENT_FLAGS = {"PlaceFlagMove", "PlaceFlagHasCharacter", "PlaceFlagHasRatio", "Ratio"}
NO_BITMAP = 0xFFFF


class Frames:
    """Follows the definitions and the main timeline in stream order."""

    def __init__(self, movie):
        self.definitions = {}
        self.bitmaps = {}
        self.fonts = {}
        self.glyph_digests = {}
        self.frames = []
        self.timeline_tags = []
        self.bitmaps_shown = []  # of the frame being described
        self.text = []
        # yaswfp's tags are the raw ones but End, in the same order.
        for tag, (code, _, payload) in zip(movie.tags, movie.raw_tags):
            self.take(tag, code, payload)

    def take(self, tag, code, payload):
        if code in LONG_HEADER_TAGS:
            self.bitmaps[int.from_bytes(payload[:2], "little")] = hashlib.sha1(
                bytes([code]) + payload[2:]).hexdigest()
        elif tag.name == "DefineFont3":
            self.fonts[tag.FontID] = tag
        elif tag.name.startswith(("DefineShape", "DefineText", "DefineSprite", "DefineButton")):
            self.definitions[getattr(tag, next(a for a in tag._attribs if a in OWN_IDS))] = tag
        elif tag.name == "ShowFrame":
            self.frames.append(self.frame_facts())
        elif tag.name in ("PlaceObject2", "PlaceObject3", "RemoveObject", "RemoveObject2"):
            self.timeline_tags.append(tag)

    def frame_facts(self):
        shown = display_list(self.timeline_tags)
        self.bitmaps_shown = []
        self.text = []
        drawing = self.describe(shown)
        return {
            "layers": len(shown),
            "text": "".join(self.text),
            "drawing": hashlib.sha1(repr(drawing).encode()).hexdigest(),
            "bitmaps": len(self.bitmaps_shown),
            "bitmapDigest": hashlib.sha1(" ".join(self.bitmaps_shown).encode()).hexdigest(),
        }

    def describe(self, value, field=None):
        """`value` as nested tuples of plain values, references replaced by what they show."""
        if field in ("CharacterId", "CharacterID") and isinstance(value, int):
            return self.character(value)
        if field == "BitmapId":
            if value == NO_BITMAP:
                return None
            self.bitmaps_shown.append(self.bitmaps[value])
            return self.bitmaps[value]
        if isinstance(value, dict):
            return tuple((depth, self.describe(layer)) for depth, layer in sorted(value.items()))
        if hasattr(value, "_attribs"):
            return (type(value).__name__,) + tuple(
                (name, self.describe(getattr(value, name), name)) for name in value._attribs
                if name not in PLACEMENT_FLAGS)
        if isinstance(value, (list, tuple)):
            return tuple(self.describe(item) for item in value)
        return value

    def character(self, ident):
        tag = self.definitions[ident]
        if tag.name == "DefineSprite":
            return ("sprite", self.describe(display_list(tag.ControlTags, first_frame=True)))
        if tag.name.startswith("DefineText"):
            return self.text_records(tag)
        return tuple((name, self.describe(getattr(tag, name), name)) for name in tag._attribs
                     if name not in OWN_IDS)

    def text_records(self, tag):
        """A text's records with each glyph as its character and outline, its font's id left
        out: the same glyph may sit in another DefineFont3 in another movie."""
        records = []
        font = None
        for record in tag.TextRecords:
            if record.StyleFlagsHasFont:
                font = record.FontID
            style = tuple((name, self.describe(getattr(record, name))) for name in record._attribs
                          if name not in ("FontID", "GlyphEntries", "GlyphCount"))
            glyphs = []
            for entry in record.GlyphEntries:
                code, outline = self.glyph(font, entry.GlyphIndex)
                self.text.append(chr(code))
                glyphs.append((code, entry.GlyphAdvance, outline))
            records.append((style, tuple(glyphs)))
        return ("text", self.describe(tag.TextBounds), self.describe(tag.TextMatrix),
                tag.AdvanceBits, tuple(records))

    def glyph(self, font_id, index):
        """A glyph's character and a digest of its outline, worked out once per movie."""
        key = (font_id, index)
        if key not in self.glyph_digests:
            font = self.fonts[font_id]
            outline = repr(self.describe(font.GlyphShapeTable[index])).encode()
            self.glyph_digests[key] = (font.CodeTable[index], hashlib.sha1(outline).hexdigest())
        return self.glyph_digests[key]


def display_list(tags, first_frame=False):
    """Depth → placement (character and how it is placed) after the given tags."""
    layers = {}
    for tag in tags:
        if tag.name == "ShowFrame" and first_frame:
            break
        if tag.name.startswith("RemoveObject"):
            layers.pop(tag.Depth, None)
        elif tag.name.startswith("PlaceObject"):
            if tag.PlaceFlagMove and not tag.PlaceFlagHasCharacter:
                layers[tag.Depth].update_from(tag)
            else:
                layers[tag.Depth] = Placement(tag)
    return layers


class Placement:
    """A placed object's current state; only what changes its look, not how it was written."""

    def __init__(self, tag):
        self._attribs = []
        self.update_from(tag)

    def update_from(self, tag):
        for name in tag._attribs:
            if name != "Depth" and not name.startswith("PlaceFlag"):
                if name not in self._attribs:
                    self._attribs.append(name)
                setattr(self, name, getattr(tag, name))


def facts(path):
    movie = Movie(path)
    names = movie.tag_names()
    return {
        "signature": movie.signature,
        "version": movie.version,
        "frameCount": movie.header.FrameCount,
        "showFrames": names.count("ShowFrame"),
        "stage": list(movie.frame_size()),
        "lengthMatches": movie.file_length == movie.uncompressed_length,
        "endsWithEnd": movie.parsed_to_end and movie.raw_tags[-1][0] == END,
        "unreadableTags": sum(type(t).__name__ == "FailingObject" for t in movie.tags),
        "frames": Frames(movie).frames,
    }


if __name__ == "__main__":
    json.dump(facts(sys.argv[1]), sys.stdout)
