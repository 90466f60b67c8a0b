#pragma once

#include "movie_file.h"

#include <cstdint>
#include <vector>

namespace pdf2swf {

struct PalettedBitmap;

// Lengths are in twips (1/20 of a pixel), as the SWF format measures everything.
struct SwfMovieHeader {
    Compression compression = Compression::None;
    int version = 10;
    int32_t widthTwips = 0;
    int32_t heightTwips = 0;
    double frameRate = 0.25;
    uint16_t frameCount = 0;
};

// Writes SWF records to a MovieSink: the header and the few tags a movie of page
// bitmaps needs. Knows the byte layout, nothing about PDF.
class SwfTagWriter {
public:
    explicit SwfTagWriter(MovieSink& file)
        : file_(file) {}

    // The file length field is left 0; the sink fills it in at the end.
    void header(const SwfMovieHeader& header);
    void fileAttributes();
    void setBackgroundColor(uint8_t red, uint8_t green, uint8_t blue);
    // `jpeg` is one complete JPEG stream (SOI ... EOI).
    void defineBitsJpeg2(uint16_t bitmapId, const std::vector<uint8_t>& jpeg);
    void defineBitsLossless(uint16_t bitmapId, const PalettedBitmap& bitmap);
    // A rectangle of the given size filled with the whole bitmap, scaled to fit.
    void defineBitmapShape(uint16_t shapeId, uint16_t bitmapId, int32_t widthTwips,
                           int32_t heightTwips, int bitmapWidth, int bitmapHeight);
    // Places a character at a free depth. Players keep a sprite where another character is
    // placed over it, so a page's object is removed before the next takes its depth.
    void placeObject2(uint16_t characterId, uint16_t depth, uint16_t ratio = 0);
    void removeObject2(uint16_t depth);
    void doActionStop();
    // A DoAction of `actions`, which lack their closing ActionEndFlag.
    void doAction(const std::vector<uint8_t>& actions);
    void showFrame();
    void end();

    // A tag whose body a record writer built.
    void tag(uint16_t code, const std::vector<uint8_t>& body);
    // The same for a bitmap tag, which players expect with the long header.
    void bitmapTag(uint16_t code, const std::vector<uint8_t>& body);
    // The same tag appended to `out`, for tags nested in a sprite.
    static void appendTag(std::vector<uint8_t>& out, uint16_t code,
                          const std::vector<uint8_t>& body);

private:
    void tagHeader(uint16_t code, uint32_t length, bool forceLong);

    MovieSink& file_;
};

} // namespace pdf2swf
