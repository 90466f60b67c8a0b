#pragma once

#include "page_drawing.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pdf2swf {

class PagePacing;
class SwfTagWriter;

struct VectorFrame {
    int pageNumber = 0;
    uint16_t firstId = 0; // character ids firstId .. firstId + idsNeeded() - 1 are this page's
    uint16_t frame = 1;   // the movie's frame, counted from 1
};

// Writes one frame per drawn page: the bitmaps and fonts it defines, a DefineShape4 or
// DefineText2 per layer, a hit shape and a DefineButton2 per link, a one-frame sprite
// placing them in paint order (clip layers with their clip depth, links on top), and the
// sprite placed over the page before.
class VectorPageWriter {
public:
    VectorPageWriter(SwfTagWriter& swf, const PagePacing& pacing)
        : swf_(swf)
        , pacing_(pacing) {}

    static size_t idsNeeded(const PageDrawing& drawing) {
        return drawing.layers().size() + 1 + 2 * drawing.links().size();
    }
    // Returns how the page was stored, for the progress log.
    // `fonts` are DefineFont3 bodies, written first.
    std::string write(const VectorFrame& frame, const std::vector<std::vector<uint8_t>>& fonts,
                      const PageDrawing& drawing);

private:
    SwfTagWriter& swf_;
    const PagePacing& pacing_;
};

} // namespace pdf2swf
