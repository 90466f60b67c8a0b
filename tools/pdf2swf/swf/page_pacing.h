#pragma once

#include "actions.h"

#include <cstdint>

namespace pdf2swf {

class SwfTagWriter;

// How the movie goes from page to page: one page per interval of the frame rate asked for,
// back to the first after the last, or a stop at every page; and the reader's keys, which
// turn the pages and pause and resume them (see firstFrameActions).
//
// Players run frame 1 only once one frame interval has passed, so at the default 0.25
// frames per second the first page would appear after 4 s. A movie slower than
// kPromptFrameRate is therefore written at that rate, and its frame 1 stops the timeline and
// starts a timer that steps it one page per interval of the rate asked for.
class PagePacing {
public:
    static constexpr double kPromptFrameRate = 25;

    PagePacing(double framesPerSecond, bool stopEveryPage);

    double headerFrameRate() const { return headerFrameRate_; }
    // Writes the actions of a page's frame, before its ShowFrame.
    void writeFrameActions(SwfTagWriter& swf, bool firstFrame) const;

private:
    double headerFrameRate_;
    PageControl control_;
};

} // namespace pdf2swf
