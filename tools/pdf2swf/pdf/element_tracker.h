#pragma once

#include <cstddef>
#include <optional>

namespace pdf2swf {

// Tells where each element that SWF cannot show begins and ends in a page's drawing calls.
// The device drawing the page and the one rendering an element as a bitmap both feed it the
// same calls, so that both agree on which calls make up the page's N-th element.
//
// An element begins at a candidate call the drawing device cannot show (a transparency
// group, a soft mask's group, a blend mode other than normal, a shading or pattern fill) and
// takes in every call after it until it ends: a group at its paint, a soft mask or blend
// mode when the state it was set in is restored, a fill at the restore poppler wraps it in.
// A stroke, a character or an image drawn outside a Type 3 glyph is a candidate too, an
// element of that one call, for geometry the movie cannot hold.
class ElementTracker {
public:
    enum class Ends { AtGroupPaint, AtSoftMaskRestore, AtRestore, AtCallEnd };

    void startPage();
    // A call that could begin an element: its ordinal on the page, or none inside an element,
    // where calls are the element's own.
    std::optional<size_t> candidate();
    void open(Ends ends);
    bool inside() const { return open_; }

    void save() { ++depth_; }
    // Whether the restore ends the element.
    bool restore();
    void beginGroup() { ++groups_; }
    void endGroup() { --groups_; }
    // Whether painting the group ends the element.
    bool paintGroup();
    void softMaskSet();
    // Ends an element of one call, after that call; whether there was one.
    bool endCall();
    // Ends an element still open at the end of the page; whether there was one.
    bool endPage();

private:
    bool open_ = false;
    Ends ends_ = Ends::AtRestore;
    int depth_ = 0;
    int groups_ = 0;              // groups begun and not ended within the element
    std::optional<int> endBelow_; // the element ends when the depth falls below this
    size_t candidates_ = 0;
};

} // namespace pdf2swf
