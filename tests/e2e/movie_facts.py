#!/usr/bin/python3
"""Prints, as JSON, what a SWF movie shows, read back by Debian's yaswfp parser (through the
pdf2swf tests' reader) so that the end-to-end tests judge the results by a parser that is not
ours.

Usage: movie_facts.py MOVIE.swf
Output: signature, version, the header's frame count, the stage in twips, whether the length
field and the tag stream are sound, and one entry per frame: the size of its page shape in
twips, how many bitmaps it defines and a digest of their pixels (character ids left out), so
the same page shows the same digest in any movie.
"""
import hashlib
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools",
                                "pdf2swf"))
from swf_check import LONG_HEADER_TAGS, Movie  # noqa: E402

SHOW_FRAME = 1
END = 0


def frames(movie):
    """Groups the raw tags by frame: bitmap digests per frame, in order."""
    result = []
    digest = hashlib.sha1()
    bitmaps = 0
    for code, _, payload in movie.raw_tags:
        if code in LONG_HEADER_TAGS:
            digest.update(bytes([code]) + payload[2:])
            bitmaps += 1
        elif code == SHOW_FRAME:
            result.append({"bitmaps": bitmaps, "digest": digest.hexdigest()})
            digest = hashlib.sha1()
            bitmaps = 0
    return result


def facts(path):
    movie = Movie(path)
    shown = frames(movie)
    shapes = movie.shape_sizes()
    for frame, shape in zip(shown, shapes):
        frame["shape"] = list(shape)
    names = movie.tag_names()
    return {
        "signature": movie.signature,
        "version": movie.version,
        "frameCount": movie.header.FrameCount,
        "showFrames": names.count("ShowFrame"),
        "shapes": len(shapes),
        "stage": list(movie.frame_size()),
        "lengthMatches": movie.file_length == movie.uncompressed_length,
        "endsWithEnd": movie.parsed_to_end and movie.raw_tags[-1][0] == END,
        "unreadableTags": sum(type(t).__name__ == "FailingObject" for t in movie.tags),
        "frames": shown,
    }


if __name__ == "__main__":
    json.dump(facts(sys.argv[1]), sys.stdout)
