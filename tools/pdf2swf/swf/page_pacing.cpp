/*
 * Picks the movie's header frame rate and its page pace from the rate asked for, and writes the
 * actions of each frame.
 */
#include "page_pacing.h"

#include "actions.h"
#include "swf_tag_writer.h"

#include <algorithm>
#include <cmath>

namespace pdf2swf {

PagePacing::PagePacing(double framesPerSecond, bool stopEveryPage)
    : headerFrameRate_(std::max(framesPerSecond, kPromptFrameRate)) {
    if (stopEveryPage) {
        control_.pace = PageControl::Pace::StopEveryPage;
    } else if (framesPerSecond < kPromptFrameRate) {
        control_.pace = PageControl::Pace::Timer;
        // No slower than the header's 8.8 fixed-point rate can be.
        control_.timerMs =
            static_cast<int32_t>(std::lround(1000.0 / std::max(framesPerSecond, 1 / 256.0)));
    } else {
        control_.pace = PageControl::Pace::Timeline;
    }
}

void PagePacing::writeFrameActions(SwfTagWriter& swf, bool firstFrame) const {
    // Frame 1 carries the setup actions for every pace; later frames get a stop only when the
    // movie stops at every page.
    if (firstFrame) {
        swf.doAction(firstFrameActions(control_));
    } else if (control_.pace == PageControl::Pace::StopEveryPage) {
        swf.doActionStop();
    }
}

} // namespace pdf2swf
