#pragma once

#include "page_drawing.h"
#include "page_record.h"

#include <array>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

class LinkDest;
class LinkGoTo;
class Object;
class PDFDoc;

namespace pdf2swf {

// The pages the document's links go to. Named destinations are read all at once, the first
// time a link names one, in the order of their objects: looked up one by one, each costs a
// fetch that may decompress a whole object stream again, more than interpreting the page
// the link is on.
class LinkTargets {
public:
    explicit LinkTargets(PDFDoc& document)
        : document_(document) {}

    // The page the link goes to, or 0.
    int page(const LinkGoTo& link);

private:
    int pageOf(const LinkDest& dest);
    int pageOfValue(const Object& value);
    void readNamed();

    PDFDoc& document_;
    bool namedRead_ = false;
    std::unordered_map<std::string, int> named_;   // named destination -> page
    std::map<std::pair<int, int>, int> pageByRef_; // page object -> page number
};

// The page's link annotations as buttons over its drawing: a link to an address opens it,
// a link to a page goes to that page's frame; links to pages the movie does not hold, and
// other actions, are left out; so is a link whose address no action can hold, noted in
// `record`. A link's area is cut to the page. `pageMatrix` maps the page's default space to
// device twips; `frames` gives each page in the movie its frame, counted from 0.
void addLinks(PDFDoc& document, int pageNumber, const std::array<double, 6>& pageMatrix,
              const std::map<int, int>& frames, LinkTargets& targets, PageDrawing& drawing,
              PageRecord& record);

} // namespace pdf2swf
