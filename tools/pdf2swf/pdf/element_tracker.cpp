/*
 * Decides which of a page's drawing calls belong to each element: candidate numbers the calls that
 * may begin one, open starts an element with its ending rule, and the save, restore, group and
 * soft-mask calls move the depth and group count that decide when it closes.
 */
#include "element_tracker.h"

namespace pdf2swf {

void ElementTracker::startPage() {
    *this = ElementTracker();
}

std::optional<size_t> ElementTracker::candidate() {
    if (open_) {
        return std::nullopt;
    }
    return candidates_++;
}

void ElementTracker::open(Ends ends) {
    open_ = true;
    ends_ = ends;
    endBelow_.reset();
    groups_ = 0;
    if (ends == Ends::AtRestore) {
        // The element ends at the restore that takes the depth below its opening depth: opened at
        // depth 2, it ends when the depth falls to 1.
        endBelow_ = depth_;
    } else if (ends != Ends::AtCallEnd) {
        // Opened by the group's beginning.
        groups_ = 1;
    }
}

bool ElementTracker::restore() {
    --depth_;
    if (open_ && endBelow_ && depth_ < *endBelow_) {
        open_ = false;
        return true;
    }
    return false;
}

bool ElementTracker::paintGroup() {
    if (open_ && groups_ == 0 && ends_ == Ends::AtGroupPaint) {
        open_ = false;
        return true;
    }
    return false;
}

void ElementTracker::softMaskSet() {
    // The mask applies to what is drawn in the state the mask was set in.
    if (open_ && groups_ == 0 && ends_ == Ends::AtSoftMaskRestore && !endBelow_) {
        endBelow_ = depth_;
    }
}

bool ElementTracker::endCall() {
    if (open_ && ends_ == Ends::AtCallEnd) {
        open_ = false;
        return true;
    }
    return false;
}

bool ElementTracker::endPage() {
    const bool was = open_;
    open_ = false;
    return was;
}

} // namespace pdf2swf
