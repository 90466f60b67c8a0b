#!/usr/bin/python3
"""Prints, as JSON, what a SWF movie shows, read back by Debian's yaswfp parser (through the
pdf2swf tests' reader) so that the end-to-end tests judge the results by a parser that is not
ours.

Usage: movie_facts.py MOVIE.swf
Output: signature, version, the header's frame count, the stage in twips, whether the length
field and the tag stream are sound, and one entry per frame: the size of its page shape in
twips when the page is a bitmap (a vector page has none), how many bitmaps it defines and a
digest of their pixels and of the text it shows (character ids left out), so the same page
shows the same digest in any movie.
"""
import hashlib
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools",
                                "pdf2swf"))
from swf_check import LONG_HEADER_TAGS, Movie, fonts, text_glyphs  # noqa: E402

SHOW_FRAME = 1
END = 0


def frames(movie):
    """Per frame: its bitmaps, a digest of their pixels and of its text, and the size of the
    page shape placed at depth 1 when the page is a bitmap."""
    result = []
    digest = hashlib.sha1()
    bitmaps = 0
    for code, _, payload in movie.raw_tags:
        if code in LONG_HEADER_TAGS:
            digest.update(bytes([code]) + payload[2:])
            bitmaps += 1
        elif code == SHOW_FRAME:
            result.append({"bitmaps": bitmaps, "digest": digest})
            digest = hashlib.sha1()
            bitmaps = 0
    table = fonts(movie)
    shapes = {}
    frame = 0
    page = None
    for tag in movie.tags:
        if tag.name == "DefineShape":
            shapes[tag.ShapeId] = [tag.ShapeBounds[1], tag.ShapeBounds[3]]
        elif tag.name == "DefineText2":
            text = "".join(glyph.char for glyph in text_glyphs(tag, table))
            result[frame]["digest"].update(text.encode("utf-8"))
        elif tag.name == "PlaceObject2" and tag.Depth == 1 and tag.PlaceFlagHasCharacter:
            page = tag.CharacterId
        elif tag.name == "ShowFrame":
            result[frame]["shape"] = shapes.get(page)
            frame += 1
    for each in result:
        each["digest"] = each["digest"].hexdigest()
    return result


def facts(path):
    movie = Movie(path)
    shown = frames(movie)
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
        "frames": shown,
    }


if __name__ == "__main__":
    json.dump(facts(sys.argv[1]), sys.stdout)
