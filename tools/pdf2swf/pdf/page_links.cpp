#include "page_links.h"

#include "actions.h"
#include "fill_area.h"

#include <Annot.h>
#include <Link.h>
#include <PDFDoc.h>
#include <Page.h>
#include <cmath>

namespace pdf2swf {

namespace {

// The page the link goes to, or 0.
int targetPage(PDFDoc& document, const LinkGoTo& link) {
    std::unique_ptr<LinkDest> named;
    const LinkDest* dest = link.getDest();
    if (!dest && link.getNamedDest()) {
        named = document.findDest(link.getNamedDest());
        dest = named.get();
    }
    if (!dest || !dest->isOk()) {
        return 0;
    }
    return dest->isPageRef() ? document.findPage(dest->getPageRef()) : dest->getPageNum();
}

} // namespace

void addLinks(PDFDoc& document, int pageNumber, const std::array<double, 6>& pageMatrix,
              const std::map<int, int>& frames, PageDrawing& drawing) {
    Page* page = document.getPage(pageNumber);
    if (!page) {
        return;
    }
    const std::unique_ptr<Links> links = page->getLinks();
    for (AnnotLink* link : links->getLinks()) {
        const LinkAction* action = link->getAction();
        if (!action || !action->isOk()) {
            continue;
        }
        PageDrawing::Link button;
        if (action->getKind() == actionURI) {
            const std::string& uri = static_cast<const LinkURI*>(action)->getURI();
            if (uri.empty() || uri.find('\0') != std::string::npos) {
                continue;
            }
            button.actions = openUrlActions(uri);
        } else if (action->getKind() == actionGoTo) {
            const auto frame =
                frames.find(targetPage(document, *static_cast<const LinkGoTo*>(action)));
            if (frame == frames.end()) {
                continue;
            }
            button.actions = gotoMovieFrameActions(static_cast<uint16_t>(frame->second));
        } else {
            continue;
        }
        double x1, y1, x2, y2;
        link->getRect(&x1, &y1, &x2, &y2);
        const auto& m = pageMatrix;
        auto corner = [&m](double x, double y) {
            return Point{static_cast<int32_t>(std::llround(m[0] * x + m[2] * y + m[4])),
                         static_cast<int32_t>(std::llround(m[1] * x + m[3] * y + m[5]))};
        };
        Contour area;
        area.start = corner(x1, y1);
        area.segments = {
            {{}, corner(x2, y1), false}, {{}, corner(x2, y2), false}, {{}, corner(x1, y2), false}};
        area.closed = true;
        button.hitArea.fills.push_back({});
        button.hitArea.parts = fillArea({area}, FillRule::NonZero, 1);
        if (!button.hitArea.parts.empty()) {
            drawing.addLink(std::move(button));
        }
    }
}

} // namespace pdf2swf
