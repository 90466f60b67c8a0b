#include "page_pacing.h"

#include "actions.h"
#include "swf_tag_writer.h"

#include <algorithm>
#include <cmath>

namespace pdf2swf {

PagePacing::PagePacing(double framesPerSecond, bool stopEveryPage)
    : headerFrameRate_(std::max(framesPerSecond, kPromptFrameRate))
    , stopEveryPage_(stopEveryPage) {
    if (!stopEveryPage && framesPerSecond < kPromptFrameRate) {
        // No slower than the header's 8.8 fixed-point rate can be.
        timerMs_ = static_cast<int32_t>(std::lround(1000.0 / std::max(framesPerSecond, 1 / 256.0)));
    }
}

void PagePacing::writeFrameActions(SwfTagWriter& swf, bool firstFrame) const {
    if (stopEveryPage_) {
        swf.doActionStop();
    } else if (firstFrame && timerMs_ > 0) {
        swf.doAction(pageTimerActions(timerMs_));
    }
}

} // namespace pdf2swf
