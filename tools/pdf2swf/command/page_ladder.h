#pragma once

#include "page_vectorizer.h"

#include <cstddef>
#include <string>

namespace pdf2swf {

// The one place that decides how a drawn page goes into the movie, from the record its
// drawing left (page_record.h). The rungs, each taken only when the one above fails:
//   1. the page as vectors: an element that cannot be vectors is a bitmap of its own, one
//      that cannot be seen is left out;
//   2. the page as a bitmap;
//   3. the file fails, in one line naming the page that cannot be drawn at all.
struct PageDecision {
    bool vector = false;
    // For -v, after the line saying how the page was stored: what became bitmaps of their own
    // and what was left out, or why the page is a bitmap.
    std::string note;
};

// `idsNeeded` are the character ids the vector page takes, `idsLeft` those the movie has
// once the bitmap pages after this one have theirs.
PageDecision decidePage(const VectorPage& page, size_t idsNeeded, size_t idsLeft);

// The one line for a page that cannot be drawn at all (the last rung).
std::string pageFailure(int pageNumber, const std::string& why);

} // namespace pdf2swf
