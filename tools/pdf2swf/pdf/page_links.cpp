#include "page_links.h"

#include "actions.h"
#include "fill_area.h"

#include <Annot.h>
#include <Catalog.h>
#include <Link.h>
#include <PDFDoc.h>
#include <Page.h>
#include <cmath>

namespace pdf2swf {

int LinkTargets::page(const LinkGoTo& link) {
    if (const LinkDest* dest = link.getDest()) {
        return pageOf(*dest);
    }
    if (!link.getNamedDest()) {
        return 0;
    }
    readNamed();
    const auto found = named_.find(link.getNamedDest()->toStr());
    return found == named_.end() ? 0 : found->second;
}

int LinkTargets::pageOf(const LinkDest& dest) {
    if (!dest.isOk()) {
        return 0;
    }
    if (!dest.isPageRef()) {
        return dest.getPageNum();
    }
    if (pageByRef_.empty()) {
        for (int page = 1; page <= document_.getNumPages(); ++page) {
            if (const Ref* ref = document_.getCatalog()->getPageRef(page)) {
                pageByRef_.emplace(std::pair{ref->num, ref->gen}, page);
            }
        }
    }
    const auto found = pageByRef_.find({dest.getPageRef().num, dest.getPageRef().gen});
    return found == pageByRef_.end() ? 0 : found->second;
}

void LinkTargets::readNamed() {
    if (namedRead_) {
        return;
    }
    namedRead_ = true;
    Catalog* catalog = document_.getCatalog();
    for (int i = 0; i < catalog->numDestNameTree(); ++i) {
        const std::unique_ptr<LinkDest> dest = catalog->getDestNameTreeDest(i);
        if (dest) {
            named_[catalog->getDestNameTreeName(i)->toStr()] = pageOf(*dest);
        }
    }
    // The older dictionary of names comes first where both name a destination.
    for (int i = 0; i < catalog->numDests(); ++i) {
        const std::unique_ptr<LinkDest> dest = catalog->getDestsDest(i);
        if (dest) {
            named_[catalog->getDestsName(i)] = pageOf(*dest);
        }
    }
}

void addLinks(PDFDoc& document, int pageNumber, const std::array<double, 6>& pageMatrix,
              const std::map<int, int>& frames, LinkTargets& targets, PageDrawing& drawing) {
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
            const auto frame = frames.find(targets.page(*static_cast<const LinkGoTo*>(action)));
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
