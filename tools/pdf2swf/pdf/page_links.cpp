#include "page_links.h"

#include "actions.h"
#include "fill_area.h"

#include <Annot.h>
#include <Link.h>
#include <PDFDoc.h>
#include <Page.h>
#include <algorithm>
#include <cmath>

namespace pdf2swf {

namespace {

// The longest address ActionGetURL holds beside the window name "_blank" and two NULs.
constexpr size_t kMaxAddress = 0xFFFF - 8;
// Link areas cut to the page keep this much around it.
constexpr double kCutMargin = 400;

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
              const std::map<int, int>& frames, PageDrawing& drawing, PageRecord& record) {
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
            // ActionGetURL holds the address and its window name in 65535 bytes.
            if (uri.size() > kMaxAddress) {
                record.leaveOut("a link to an address of " + std::to_string(uri.size()) +
                                " bytes, more than an action holds");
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
        const double width =
            std::abs(m[0] * page->getCropWidth()) + std::abs(m[2] * page->getCropHeight());
        const double height =
            std::abs(m[1] * page->getCropWidth()) + std::abs(m[3] * page->getCropHeight());
        // The page's matrix turns by right angles only: the area stays a rectangle, and
        // cutting its corners to the page cuts it there.
        auto corner = [&](double x, double y) {
            const double px =
                std::clamp(m[0] * x + m[2] * y + m[4], -kCutMargin, width + kCutMargin);
            const double py =
                std::clamp(m[1] * x + m[3] * y + m[5], -kCutMargin, height + kCutMargin);
            return Point{static_cast<int32_t>(std::llround(px)),
                         static_cast<int32_t>(std::llround(py))};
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
