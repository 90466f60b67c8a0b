#pragma once

#include "page_drawing.h"
#include "page_record.h"

#include <array>
#include <map>

class PDFDoc;

namespace pdf2swf {

// The page's link annotations as buttons over its drawing: a link to an address opens it,
// a link to a page goes to that page's frame; links to pages the movie does not hold, and
// other actions, are left out; so is a link whose address no action can hold, noted in
// `record`. A link's area is cut to the page. `pageMatrix` maps the page's default space to
// device twips; `frames` gives each page in the movie its frame, counted from 0.
void addLinks(PDFDoc& document, int pageNumber, const std::array<double, 6>& pageMatrix,
              const std::map<int, int>& frames, PageDrawing& drawing, PageRecord& record);

} // namespace pdf2swf
