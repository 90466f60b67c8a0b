#pragma once

#include <cstddef>
#include <optional>

namespace pdf2swf {

// Tells where each element that SWF cannot show begins and ends in a page's drawing calls.
// The device drawing the page and the one rendering an element as a bitmap both feed it the
// same calls, so that both agree on which calls make up the page's N-th element.
//
// An element begins at a candidate call the drawing device cannot show (a transparency
// group, a soft mask's group, a blend mode other than normal, a shading or pattern fill, a
// fill or stroke too costly to draw as shapes) and takes in every call after it until it
// ends: a group at its paint, a soft mask or blend mode when the state it was set in is
// restored, a shading or pattern fill at the restore poppler wraps it in, a fill or stroke
// with itself. Calls inside a Type 3 glyph's procedure begin none: poppler's renderer may
// draw the glyph from its cache without them.
class ElementTracker {
public:
    enum class Ends { AtGroupPaint, AtSoftMaskRestore, AtRestore, WithTheCall };

    void startPage();
    // A call that could begin an element: its ordinal on the page, or none inside an element,
    // where calls are the element's own.
    std::optional<size_t> candidate();
    void open(Ends ends);
    bool inside() const { return open_; }
    // Whether the call that began an element ends it, at the call's end.
    bool callEnded();
    void beginGlyph() { ++glyphs_; }
    void endGlyph() { --glyphs_; }

    void save() { ++depth_; }
    // Whether the restore ends the element.
    bool restore();
    void beginGroup() { ++groups_; }
    void endGroup() { --groups_; }
    // Whether painting the group ends the element.
    bool paintGroup();
    void softMaskSet();
    // Ends an element still open at the end of the page; whether there was one.
    bool endPage();

private:
    bool open_ = false;
    Ends ends_ = Ends::AtRestore;
    int depth_ = 0;
    int groups_ = 0;              // groups begun and not ended within the element
    int glyphs_ = 0;              // Type 3 glyph procedures running
    std::optional<int> endBelow_; // the element ends when the depth falls below this
    size_t candidates_ = 0;
};

} // namespace pdf2swf
