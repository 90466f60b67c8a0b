/*
 * Decides from a page's record and its character-id count whether the page goes in as vectors, and
 * words the verbose note and the failure line for a page that cannot be drawn.
 */
#include "page_ladder.h"

namespace pdf2swf {

namespace {

std::string joined(const std::vector<std::string>& items, const std::string& separator) {
    std::string text;
    for (const auto& item : items) {
        // No separator leads: it is added only once the text is not empty.
        text += (text.empty() ? "" : separator) + item;
    }
    return text;
}

} // namespace

PageDecision decidePage(const VectorPage& page, size_t idsNeeded, size_t idsLeft) {
    std::vector<std::string> reasons = page.record.pageReasons();
    // Short ids count only when the record gave no other reason.
    if (reasons.empty() && idsNeeded > idsLeft) {
        reasons.push_back("the movie's 65535 character ids run short");
    }
    PageDecision decision;
    if (!reasons.empty()) {
        decision.note = " (not as vectors: " + joined(reasons, ", ") + ")";
        return decision;
    }
    decision.vector = true;
    if (!page.bitmapElements.empty()) {
        decision.note += " (as bitmaps: " + joined(page.bitmapElements, "; ") + ")";
    }
    if (!page.record.leftOut().empty()) {
        decision.note += " (left out: " + joined(page.record.leftOut(), "; ") + ")";
    }
    return decision;
}

std::string pageFailure(int pageNumber, const std::string& why) {
    return "page " + std::to_string(pageNumber) + " cannot be drawn: " + why;
}

} // namespace pdf2swf
