#include "page_links.h"

#include "actions.h"
#include "fill_area.h"
#include "path_conversion.h"

#include <Annot.h>
#include <Catalog.h>
#include <Link.h>
#include <Object.h>
#include <PDFDoc.h>
#include <Page.h>
#include <XRef.h>
#include <algorithm>
#include <cmath>
#include <vector>

namespace pdf2swf {

namespace {

// The longest address ActionGetURL holds beside the window name "_blank" and two NULs.
constexpr size_t kMaxAddress = 0xFFFF - 8;

// Visits entries 0 to count - 1 in the order of the objects their values are.
template <typename ValueAt, typename Visit>
void inObjectOrder(int count, ValueAt valueAt, Visit visit) {
    std::vector<std::pair<int, int>> order;
    for (int i = 0; i < count; ++i) {
        const Object& value = valueAt(i);
        order.emplace_back(value.isRef() ? value.getRefNum() : 0, i);
    }
    std::sort(order.begin(), order.end());
    for (const auto& entry : order) {
        visit(entry.second);
    }
}

} // namespace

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

int LinkTargets::pageOfValue(const Object& value) {
    // A destination is an array, or a dictionary holding it as /D.
    if (value.isDict()) {
        return pageOfValue(value.dictLookup("D"));
    }
    if (!value.isArray()) {
        return 0;
    }
    const LinkDest dest(value.getArray());
    return pageOf(dest);
}

void LinkTargets::readNamed() {
    if (namedRead_) {
        return;
    }
    namedRead_ = true;
    XRef* xref = document_.getXRef();
    const Object catalog = xref->getCatalog();
    if (!catalog.isDict()) {
        return;
    }
    // Each value is fetched in object order: the names come sorted, their objects scattered
    // over object streams, of which poppler keeps only a few decompressed at a time.
    const Object names = catalog.dictLookup("Names");
    Object tree = names.isDict() ? names.dictLookup("Dests") : Object();
    NameTree entries;
    if (tree.isDict()) {
        entries.init(xref, &tree);
    }
    inObjectOrder(
        entries.numEntries(), [&](int i) -> const Object& { return *entries.getValue(i); },
        [&](int i) {
            named_[entries.getName(i)->toStr()] = pageOfValue(entries.getValue(i)->fetch(xref));
        });
    // The older dictionary of names comes first where both name a destination.
    const Object dests = catalog.dictLookup("Dests");
    if (!dests.isDict()) {
        return;
    }
    const Dict* dict = dests.getDict();
    inObjectOrder(
        dict->getLength(), [&](int i) -> const Object& { return dict->getValNF(i); },
        [&](int i) { named_[dict->getKey(i)] = pageOfValue(dict->getValNF(i).fetch(xref)); });
}

void addLinks(PDFDoc& document, int pageNumber, const std::array<double, 6>& pageMatrix,
              const std::map<int, int>& frames, LinkTargets& targets, PageDrawing& drawing,
              PageRecord& record) {
    Page* page = document.getPage(pageNumber);
    if (!page) {
        return;
    }
    const std::unique_ptr<Links> links = page->getLinks();
    const auto& m = pageMatrix;
    const double width =
        std::abs(m[0] * page->getCropWidth()) + std::abs(m[2] * page->getCropHeight());
    const double height =
        std::abs(m[1] * page->getCropWidth()) + std::abs(m[3] * page->getCropHeight());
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
