/*
 * Turns poppler's drawing calls for one page into SWF shapes, text records and bitmaps, collected
 * in a PageDrawing. beginPage sets the page size and the id source, startPage resets the per-page
 * state, the drawing callbacks paint into drawing_, and takeDrawing closes what is still open and
 * hands the drawing over. What shapes cannot express is either recorded in record_ (left out, or
 * the page drawn as a bitmap) or opens an element through tracker_; while an element is open,
 * drawing calls only widen its covered area instead of painting. Images that come from a PDF
 * object are cached in bitmaps_ by reference and variant across pages, and states_ mirrors the
 * graphics-state stack so that restores close the right number of clip layers.
 */
#include "swf_output_dev.h"

#include "dashes.h"
#include "error.h"
#include "image_reader.h"
#include "matrix.h"
#include "pdf_limits.h"
#include "shading_fill.h"

#include <GfxFont.h>
#include <GfxState.h>
#include <algorithm>
#include <cmath>
#include <new>

namespace pdf2swf {

namespace {

// Strokes are drawn with one width: a transform that scales x and y apart by more than
// this would make them visibly wrong.
constexpr double kUniformScale = 1.02;

// The scale a transform applies to lengths when it scales x and y alike: the square root of
// how it scales areas.
double areaScale(const double* m) {
    // m is a PDF matrix [a b c d e f], and |ad - bc| is its determinant. For example, scaling x by
    // 2 and y by 8 gives 16, so this returns 4.
    return std::sqrt(std::abs(m[0] * m[3] - m[1] * m[2]));
}

// colToByte maps poppler's colour components to 0..255, and the clamped opacity becomes the alpha
// byte: an opacity of 0.5 gives lround(127.5) = 128.
Rgba rgba(const GfxRGB& rgb, double opacity) {
    return {colToByte(rgb.r), colToByte(rgb.g), colToByte(rgb.b),
            static_cast<uint8_t>(std::lround(std::clamp(opacity, 0.0, 1.0) * 255))};
}

struct Direction {
    double x = 0;
    double y = 0;
};

Direction direction(Point from, Point to) {
    return {double(to.x) - from.x, double(to.y) - from.y};
}

// The largest ratio of miter length to line width among the contours' joins.
double sharpestJoin(const std::vector<Contour>& contours) {
    // Starts at 1, the ratio for a straight continuation, so a contour with no corners, or with
    // only straight joins, gives 1.
    double worst = 1;
    for (const Contour& c : contours) {
        // Directions leaving and entering each corner, skipping zero-length edges.
        std::vector<std::pair<Direction, Direction>> edges;
        Point at = c.start;
        for (const Segment& s : c.segments) {
            // A curve leaves its start toward its control point, unless that point coincides with
            // the start; a line, or such a curve, leaves toward its end.
            const Point first = s.curved && !(s.control == at) ? s.control : s.to;
            // A curve enters its end from its control point, or from its start when the control
            // point coincides with the end.
            const Point last = s.curved && !(s.control == s.to) ? s.control : at;
            // Zero-length segments add no edge, so the corner around them is measured between the
            // edges on either side.
            if (!(s.to == at)) {
                edges.push_back({direction(at, first), direction(last, s.to)});
            }
            at = s.to;
        }
        // A closed contour has one corner per edge, including the one joining the last edge back
        // to the first. An open contour has one fewer, and none when it has no edges, which also
        // keeps size_t from wrapping below zero.
        const size_t corners = c.closed ? edges.size() : (edges.empty() ? 0 : edges.size() - 1);
        for (size_t i = 0; i < corners; ++i) {
            const Direction in = edges[i].second;
            // The modulo reaches back to the first edge only for the last corner of a closed
            // contour.
            const Direction out = edges[(i + 1) % edges.size()].first;
            const double lengths = std::hypot(in.x, in.y) * std::hypot(out.x, out.y);
            if (lengths == 0) {
                continue;
            }
            // Miter length / width = 1 / sin(corner / 2) = 1 / cos(turn / 2).
            const double cosTurn = std::clamp((in.x * out.x + in.y * out.y) / lengths, -1.0, 1.0);
            // For example, a right-angle turn gives cosTurn 0 and cosHalfTurn √0.5 ≈ 0.707, so the
            // ratio is about 1.414. A full reversal gives cosTurn -1 and cosHalfTurn 0.
            const double cosHalfTurn = std::sqrt((1 + cosTurn) / 2);
            // A reversal, or nearly one, counts as 1e9 rather than dividing by zero, which puts it
            // beyond any miter limit.
            worst = std::max(worst, cosHalfTurn > 1e-9 ? 1 / cosHalfTurn : 1e9);
        }
    }
    return worst;
}

// PDF caps are 0 butt, 1 round and 2 projecting square; any other value is treated as square as
// well.
LineCap capOf(int pdfCap) {
    switch (pdfCap) {
    case 0:
        return LineCap::None;
    case 1:
        return LineCap::Round;
    default:
        return LineCap::Square;
    }
}

// A subpath or dash of no length shows as a dot with round caps only, as in poppler.
std::vector<Contour> withDots(std::vector<Contour> contours, bool round, double directionX,
                              double directionY) {
    std::vector<Contour> drawn;
    for (Contour& c : contours) {
        // A contour counts as empty when it has no segments, or when every segment ends at its
        // start.
        const bool empty = std::all_of(c.segments.begin(), c.segments.end(),
                                       [&c](const Segment& s) { return s.to == c.start; });
        if (!empty) {
            drawn.push_back(std::move(c));
        } else if (round) {
            // The dot is oriented along the direction passed in; strokeContours passes the CTM's
            // image of the x axis.
            drawn.push_back(dot(c.start, directionX, directionY));
        }
    }
    return drawn;
}

// An open contour ending where it started has caps there in PDF, where SWF would join its
// ends; the style can say not to, but only for all its contours, closed ones included.
bool needsNoClose(const std::vector<Contour>& contours) {
    bool anyClosed = false;
    bool openLoop = false;
    for (const Contour& c : contours) {
        anyClosed = anyClosed || c.closed;
        // For example, one open contour returning to its start gives true, but adding a closed
        // contour makes the result false, since noClose would apply to the closed contour too.
        openLoop =
            openLoop || (!c.closed && !c.segments.empty() && c.segments.back().to == c.start);
    }
    return openLoop && !anyClosed;
}

} // namespace

// Must come before startPage. The cache in bitmaps_ is kept across pages so that later pages can
// reuse bitmaps; only the list of this page's additions is emptied.
void SwfOutputDev::beginPage(int32_t widthTwips, int32_t heightTwips, TakeIds takeIds) {
    widthTwips_ = widthTwips;
    heightTwips_ = heightTwips;
    takeIds_ = std::move(takeIds);
    pageBitmaps_.clear();
}

// Erases from the cache every bitmap this page defined, so that no later lookup finds an id from
// this page's drawing.
void SwfOutputDev::forgetPageBitmaps() {
    for (const BitmapKey& key : pageBitmaps_) {
        bitmaps_.erase(key);
    }
    pageBitmaps_.clear();
}

// Resets everything that belongs to one page. The page's initial CTM is kept in pageMatrix_.
void SwfOutputDev::startPage(int, GfxState* state, XRef* xref) {
    xref_ = xref;
    std::copy_n(state->getCTM(), 6, pageMatrix_.begin());
    drawing_ = PageDrawing();
    textStroke_.clear();
    textClip_.clear();
    record_.clear();
    // Starts with one base entry with no clip layers; restoreState never pops it, so
    // states_.back() is always valid.
    states_.assign(1, DeviceState{});
    beyondPage_ = false;
    tracker_.startPage();
    elements_.clear();
    type3Depth_ = 0;
}

PageDrawing SwfOutputDev::takeDrawing() {
    // tracker_.endPage reports that an element is still open, and it is ended here.
    if (tracker_.endPage()) {
        endElement();
    }
    // Clips that were opened and never restored are closed, so the drawing hands over with none
    // left open.
    while (drawing_.openClips() > 0) {
        drawing_.endClip();
    }
    if (beyondPage_) {
        // Drawing beyond the page's edge must not show on a larger stage.
        Contour page;
        page.start = {0, 0};
        page.segments = {{{}, {widthTwips_, 0}, false},
                         {{}, {widthTwips_, heightTwips_}, false},
                         {{}, {0, heightTwips_}, false}};
        page.closed = true;
        drawing_.clipAll(fillArea({page}, FillRule::NonZero, 1));
    }
    // Moves drawing_ out, so this is called once per page, after its last drawing call.
    return std::move(drawing_);
}

void SwfOutputDev::checkReach(const std::vector<Contour>& contours, double margin) {
    // For example, with a margin of 10 a point at x = 5 gives 5 - 10 < 0, so it counts as beyond
    // the page.
    auto beyond = [this, margin](Point p) {
        return p.x - margin < 0 || p.y - margin < 0 || p.x + margin > widthTwips_ ||
               p.y + margin > heightTwips_;
    };
    for (const Contour& c : contours) {
        beyondPage_ = beyondPage_ || beyond(c.start);
        for (const Segment& s : c.segments) {
            // Control points count as well, since a curve can bulge toward them. The flag only
            // ever goes from false to true here; startPage resets it.
            beyondPage_ = beyondPage_ || beyond(s.to) || (s.curved && beyond(s.control));
        }
    }
}

// Errors and allocation failures in one drawing call fall back to drawing the page as a bitmap
// instead of reaching poppler; other exceptions pass through.
template <typename Work> void SwfOutputDev::guarded(Work&& work) {
    try {
        work();
    } catch (const Error& error) {
        unsupported(error.what());
    } catch (const std::bad_alloc&) {
        unsupported("out of memory while drawing");
    }
}

std::optional<size_t> SwfOutputDev::oneCall() {
    // Inside a Type 3 glyph procedure no element may open for a single call, so there is no
    // ordinal; otherwise the tracker gives its candidate for this call.
    return type3Depth_ > 0 ? std::nullopt : tracker_.candidate();
}

void SwfOutputDev::callEnded() {
    // tracker_.endCall reports an element that was set to end with the current call, and it is
    // ended here.
    if (tracker_.endCall()) {
        endElement();
    }
}

DeviceBox SwfOutputDev::pageWindow(double margin) const {
    return {-margin, -margin, widthTwips_ + margin, heightTwips_ + margin};
}

void SwfOutputDev::beyondReach(GfxState* state, std::optional<size_t> ordinal, const DeviceBox& box,
                               const std::string& what) {
    // When the box misses the page entirely the object is only recorded as left out. Otherwise it
    // becomes an element that ends with the current call.
    if (!box.meets(pageWindow(0))) {
        record_.leaveOut(what + " beyond the page");
        return;
    }
    beginElement(state, ordinal, ElementTracker::Ends::AtCallEnd,
                 what + " reaching beyond the movie's coordinates", false);
}

std::vector<Contour> SwfOutputDev::reachable(const DevicePath& path, double margin) {
    // A path whose box fits kStageReach is converted as it is. Otherwise it is cut to the page
    // widened by the margin, and beyondPage_ makes takeDrawing clip everything to the page.
    if (boxOf(path).within(kStageReach)) {
        return toTwips(path);
    }
    beyondPage_ = true;
    return cutToWindow(path, pageWindow(margin));
}

void SwfOutputDev::saveState(GfxState*) {
    // The new entry copies the current one, so the clip layer count carries into the nested state.
    states_.push_back(states_.back());
    tracker_.save();
}

void SwfOutputDev::restoreState(GfxState*) {
    // An unbalanced restore keeps the base entry.
    if (states_.size() > 1) {
        states_.pop_back();
    }
    // Closes every clip opened since the matching save. For example, if that save was at 1 layer
    // and a clip raised the count to 2, one endClip runs here.
    while (drawing_.openClips() > states_.back().clipLayers) {
        drawing_.endClip();
    }
    if (tracker_.restore()) {
        endElement();
    }
}

void SwfOutputDev::fill(GfxState* state) {
    guarded([&] { fillPath(state, FillRule::NonZero); });
}

void SwfOutputDev::eoFill(GfxState* state) {
    guarded([&] { fillPath(state, FillRule::EvenOdd); });
}

std::optional<std::vector<ShapePart>>
SwfOutputDev::boundedArea(const std::vector<Contour>& contours, FillRule rule) {
    // The limits make fillArea give nullopt instead of a result when a path is too costly to
    // reduce.
    return fillArea(contours, rule, 1, {kMaxFillEdges, kMaxFillComparisons, kMaxFillCrossings});
}

void SwfOutputDev::paintAsElement(GfxState* state, std::optional<size_t> ordinal,
                                  const std::string& reason) {
    // With no ordinal, as inside a Type 3 glyph, the only fallback is drawing the whole page as a
    // bitmap.
    if (!ordinal) {
        unsupported(reason);
        return;
    }
    beginElement(state, ordinal, ElementTracker::Ends::AtCallEnd, reason, false);
}

void SwfOutputDev::fillPath(GfxState* state, FillRule rule) {
    // Inside an element, covered only widens the element's area and the path is not drawn.
    if (covered(state)) {
        return;
    }
    // The ordinal is taken before any work, so that an element opened for this call matches it.
    const std::optional<size_t> ordinal = oneCall();
    GfxRGB rgb;
    state->getFillRGB(&rgb);
    Shape shape;
    FillStyle fill;
    fill.color = rgba(rgb, state->getFillOpacity());
    shape.fills.push_back(fill);
    const std::vector<Contour> contours =
        reachable(devicePath(*state->getPath(), state->getCTM()), kCutMargin);
    auto parts = boundedArea(contours, rule);
    if (!parts) {
        paintAsElement(state, ordinal, "a fill too costly to reduce to shapes");
        // The element opened just above ends with this call.
        callEnded();
        return;
    }
    // A fill reaches no further than its outline, so the margin is 0.
    checkReach(contours, 0);
    shape.parts = std::move(*parts);
    // An area that reduces to nothing paints no shape.
    if (!shape.parts.empty()) {
        drawing_.paint(std::move(shape));
    }
}

void SwfOutputDev::stroke(GfxState* state) {
    guarded([&] {
        if (covered(state)) {
            return;
        }
        const std::optional<size_t> ordinal = oneCall();
        const DevicePath path = devicePath(*state->getPath(), state->getCTM());
        if (!strokePath(state, path, ordinal)) {
            // Only a dashed path beyond the stage's reach comes back false. Its box is widened by
            // twice the line width in twips plus 40 before beyondReach tests it against the page.
            beyondReach(
                state, ordinal,
                boxOf(path).grown(state->getLineWidth() * areaScale(state->getCTM()) * 2 + 40),
                "a dashed stroke");
        }
        callEnded();
    });
}

bool SwfOutputDev::strokePath(GfxState* state, const DevicePath& path,
                              std::optional<size_t> ordinal) {
    // A path within kStageReach is stroked without cutting.
    if (boxOf(path).within(kStageReach)) {
        strokeContours(state, toTwips(path), ordinal);
        return true;
    }
    double phase = 0;
    if (!state->getLineDash(&phase).empty()) {
        // Cutting would move the dashes along it.
        return false;
    }
    // Caps and miters of the cut ends stay outside the page.
    const double margin =
        kCutMargin + std::min(state->getLineWidth() * areaScale(state->getCTM()), 65536.0) *
                         std::max(2.0, state->getMiterLimit());
    beyondPage_ = true;
    strokeContours(state, cutToWindow(path, pageWindow(margin)), ordinal);
    return true;
}

void SwfOutputDev::strokeContours(GfxState* state, std::vector<Contour> contours,
                                  std::optional<size_t> ordinal) {
    const double* m = state->getCTM();
    // scaleX and scaleY are the lengths that the unit x and y vectors take in device space.
    const double scaleX = std::hypot(m[0], m[1]);
    const double scaleY = std::hypot(m[2], m[3]);
    const double scale = areaScale(m);
    // Skewed when the images of the two axes are not perpendicular: their dot product exceeds 1e-3
    // of the product of their lengths.
    const bool skewed = std::abs(m[0] * m[2] + m[1] * m[3]) > 1e-3 * scaleX * scaleY;
    const double width = state->getLineWidth() * scale;
    LineStyle line;
    // A PDF width of 0 asks for the thinnest line, so the checks on scale and width are skipped
    // for it.
    line.hairline = state->getLineWidth() == 0;
    if (!line.hairline) {
        // For example, scaleX 20 and scaleY 21 give 21 > 1.02 × 20 = 20.4, so the stroke is
        // unsupported.
        if (skewed || std::max(scaleX, scaleY) > kUniformScale * std::min(scaleX, scaleY)) {
            unsupported("a stroke under an uneven scale");
            return;
        }
        if (width > 65535) {
            unsupported("a stroke wider than 65535 twips");
            return;
        }
        // Rounded to whole twips, and at least 1: a width of 0.3 twips becomes 1.
        line.width = static_cast<uint16_t>(std::max(1L, std::lround(width)));
    }
    line.cap = capOf(state->getLineCap());

    double phase = 0;
    const std::vector<double>& pattern = state->getLineDash(&phase);
    if (!pattern.empty()) {
        std::vector<double> twips;
        for (double length : pattern) {
            // Dash lengths and phase are scaled by the same uniform scale as the width.
            twips.push_back(length * scale);
        }
        auto dashes =
            dashed(contours, twips, phase * scale, line.cap == LineCap::Round, kMaxDashes);
        // When dashed gives no result, the stroke becomes an element for this call, or the page a
        // bitmap when there is no ordinal.
        if (!dashes) {
            paintAsElement(state, ordinal, "a dash pattern too fine to draw as shapes");
            return;
        }
        contours = std::move(*dashes);
    }
    // m[0] and m[1] give the direction of user space's x axis, which orients the dots of
    // zero-length subpaths.
    contours = withDots(std::move(contours), line.cap == LineCap::Round, m[0], m[1]);
    if (contours.empty()) {
        return;
    }
    // Square caps reach out by half the width times the square root of two at most, and a
    // miter by half its own length.
    double reach = std::sqrt(2.0);
    switch (state->getLineJoin()) {
    case 0:
        // A join beyond the miter limit is bevelled in PDF but cut short in SWF: when any
        // join is beyond it, the whole stroke is bevelled.
        if (const double sharpest = sharpestJoin(contours); sharpest > state->getMiterLimit()) {
            line.join = LineJoin::Bevel;
        } else {
            // Twice the sharpest join, so that SWF cuts none short whether it measures miters
            // in widths or half widths.
            reach = std::max(reach, sharpest);
            line.join = LineJoin::Miter;
            line.miterLimit = std::min(255.0, 2 * sharpest);
        }
        break;
    case 1:
        line.join = LineJoin::Round;
        break;
    default:
        line.join = LineJoin::Bevel;
        break;
    }
    // A hairline is given 20 twips; any other stroke is given half its width times the reach. For
    // example, a width of 200 with reach 1.414 gives 141.
    checkReach(contours, line.hairline ? 20 : width / 2 * reach);

    // Tested after dashing and dotting, which replace the contours.
    line.noClose = needsNoClose(contours);

    GfxRGB rgb;
    state->getStrokeRGB(&rgb);
    line.color = rgba(rgb, state->getStrokeOpacity());
    Shape shape;
    shape.lines.push_back(line);
    shape.parts.push_back({std::move(contours), 0, 0, 1});
    drawing_.paint(std::move(shape));
}

void SwfOutputDev::clip(GfxState* state) {
    guarded([&] { clipPath(state, FillRule::NonZero); });
}

void SwfOutputDev::eoClip(GfxState* state) {
    guarded([&] { clipPath(state, FillRule::EvenOdd); });
}

void SwfOutputDev::clipPath(GfxState* state, FillRule rule) {
    // Inside an element nothing is turned into shapes, clips included.
    if (tracker_.inside()) {
        return;
    }
    const std::vector<Contour> contours =
        reachable(devicePath(*state->getPath(), state->getCTM()), kCutMargin);
    auto area = boundedArea(contours, rule);
    if (!area) {
        unsupported("a clip too costly to reduce to shapes");
        return;
    }
    drawing_.beginClip(std::move(*area));
    // Recording the count lets restoreState close this clip at the matching restore.
    states_.back().clipLayers = drawing_.openClips();
}

void SwfOutputDev::clipToStrokePath(GfxState*) {
    // Outside an element, such a clip sends the whole page to a bitmap.
    if (tracker_.inside()) {
        return;
    }
    unsupported("a clip to a stroke's outline");
}

void SwfOutputDev::drawChar(GfxState* state, double x, double y, double, double, double originX,
                            double originY, CharCode code, int, const Unicode* u, int uLen) {
    guarded([&] {
        if (covered(state)) {
            return;
        }
        const std::optional<size_t> ordinal = oneCall();
        // The ordinal is taken before the glyph is placed, so that text beyond reach can open an
        // element for this call.
        drawGlyph(state, ordinal, x, y, originX, originY, code, u, uLen);
        callEnded();
    });
}

void SwfOutputDev::drawGlyph(GfxState* state, std::optional<size_t> ordinal, double x, double y,
                             double originX, double originY, CharCode code, const Unicode* u,
                             int uLen) {
    PlacedGlyph glyph;
    std::string reason;
    // place fills glyph on Placed, gives a reason on Fallback, and reports Nothing when there is
    // nothing to draw.
    switch (glyphs_.place(state, xref_, x, y, originX, originY, code, u, uLen, glyph, reason)) {
    case GlyphPlacer::Outcome::Placed:
        break;
    case GlyphPlacer::Outcome::Nothing:
        return;
    case GlyphPlacer::Outcome::Fallback:
        unsupported(reason);
        return;
    }
    // Render modes: 0 fill, 1 stroke, 2 both, 3 neither; 4 to 7 the same, adding the glyph
    // to the clip. A glyph that is not filled is still there, clear, for players to select.
    const int render = state->getRender();
    // For example, render mode 6 gives 6 & 3 = 2, so the glyph is filled and stroked, and 6 & 4
    // makes it clip as well.
    const bool filled = (render & 3) == 0 || (render & 3) == 2;
    const bool stroked = (render & 3) == 1 || (render & 3) == 2;
    const bool clips = (render & 4) != 0;
    if (!TextRun::shows(glyph)) {
        if (!TextRun::visible(glyph)) {
            return;
        }
        // Too far off or too distorted for a text record: what clips still clips, and what
        // shows is a bitmap of the glyph, or nothing when it lies off the page.
        DevicePath outline = glyphs_.contours(state, xref_, glyph);
        const DeviceBox box = boxOf(outline);
        if (clips) {
            textClip_.insert(textClip_.end(), std::make_move_iterator(outline.begin()),
                             std::make_move_iterator(outline.end()));
        }
        // Modes 3 and 7 show nothing, so such a glyph only adds to the clip.
        if ((render & 3) != 3) {
            beyondReach(state, ordinal, box, "text");
        }
        return;
    }
    if (!filled) {
        // An unfilled glyph is still placed, but with zero alpha.
        glyph.color.alpha = 0;
    }
    drawing_.paintGlyph(glyph);
    if (stroked || clips) {
        DevicePath outline = glyphs_.contours(state, xref_, glyph);
        // A glyph that is both stroked and clipping needs its outline in both lists: it is copied
        // into the clip, then moved into the stroke.
        if (stroked && clips) {
            textClip_.insert(textClip_.end(), outline.begin(), outline.end());
        }
        DevicePath& into = stroked ? textStroke_ : textClip_;
        into.insert(into.end(), std::make_move_iterator(outline.begin()),
                    std::make_move_iterator(outline.end()));
    }
}

bool SwfOutputDev::beginType3Char(GfxState*, double, double, double, double, CharCode,
                                  const Unicode*, int) {
    // Counts the nesting of Type 3 glyph procedures. Returning false has poppler draw each glyph
    // through its procedure's usual calls.
    ++type3Depth_;
    return false;
}

void SwfOutputDev::endType3Char(GfxState*) {
    --type3Depth_;
}

void SwfOutputDev::endString(GfxState* state) {
    // The string's glyphs are stroked together, over their fills.
    guarded([&] {
        if (!textStroke_.empty()) {
            // clear() leaves the moved-from list surely empty for the next string.
            const DevicePath outlines = std::move(textStroke_);
            textStroke_.clear();
            // There is no ordinal here, so a dashed stroke beyond the stage cannot become an
            // element and falls back to a bitmap page.
            if (!strokePath(state, outlines, std::nullopt)) {
                unsupported("dashed stroked text beyond the movie's coordinates");
            }
        }
    });
}

void SwfOutputDev::endTextObject(GfxState*) {
    // Clipping text clips what follows the text object, until the state is restored; text
    // that clips but lies off the page leaves nothing to see.
    guarded([&] {
        if (!textClip_.empty()) {
            // Outlines gathered by drawGlyph across the whole text object form one clip.
            const DevicePath outlines = std::move(textClip_);
            textClip_.clear();
            auto area = boundedArea(reachable(outlines, kCutMargin), FillRule::NonZero);
            if (!area) {
                unsupported("a text clip too costly to reduce to shapes");
                return;
            }
            drawing_.beginClip(std::move(*area));
            // Recording the count lets the matching restore close this clip.
            states_.back().clipLayers = drawing_.openClips();
        }
    });
}

ImageSize SwfOutputDev::imageReadSize(GfxState* state, ImageSize own) const {
    const double* m = state->getCTM();
    // There are 20 twips per point, so oversample_ counts pixels per point. The lengths of the
    // CTM's columns are the image's drawn width and height in twips: for example, 2000 twips
    // across with oversample_ 2 asks for 200 pixels, which readSize weighs against the image's own
    // size.
    const double pixelsPerTwip = oversample_ / 20;
    return readSize(own, std::hypot(m[0], m[1]) * pixelsPerTwip,
                    std::hypot(m[2], m[3]) * pixelsPerTwip);
}

bool SwfOutputDev::leftOutForSize(const std::string& what, int width, int height, int components) {
    // Returns true and records the refusal whenever imageRefusal gives a reason.
    const std::optional<std::string> why = imageRefusal(width, height, components);
    if (why) {
        record_.leaveOut(what + " " + *why);
    }
    return why.has_value();
}

namespace {

ImagePlace placeOf(GfxState* state) {
    const double* m = state->getCTM();
    return {m[0], m[1], m[2], m[3], m[4], m[5]};
}

DevicePath unitSquare(const ImagePlace& m) {
    // Maps the corners of image space's unit square through the CTM: (0,0), (1,0), (1,1) and (0,1)
    // become the placed outline, closed.
    DeviceContour square{{m[4], m[5]}, {}, true};
    for (const auto& [x, y] : {std::pair{1, 0}, {1, 1}, {0, 1}}) {
        square.segments.push_back(
            {{}, {}, {m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5]}});
    }
    return {square};
}

// Image space's unit square holds the image, its first row at the top (y = 1): pixel
// (i, j) lies at (i / width, 1 - j / height).
std::optional<SwfMatrix> fillMatrix(const ImagePlace& m, ImageSize size) {
    const double w = size.width;
    const double h = size.height;
    // For example, with m = [2000 0 0 1000 0 0] and a size of 100×50, one pixel spans 20 twips
    // across and -20 down. Pixel (0, 0) lands at (0, 1000) and pixel (100, 50) at (2000, 0).
    return fittingMatrix(m[0] / w, m[1] / w, -m[2] / h, -m[3] / h, m[2] + m[4], m[3] + m[5]);
}

} // namespace

std::optional<SwfMatrix> SwfOutputDev::bitmapMatrix(const ImagePlace& place, ImageSize size) {
    // A placement whose outline leaves kStageReach gets no matrix; fittingMatrix can also give
    // none.
    if (!boxOf(unitSquare(place)).within(kStageReach)) {
        return std::nullopt;
    }
    return fillMatrix(place, size);
}

bool SwfOutputDev::smoothedAt(const ImagePlace& m, ImageSize size, Smoothing smoothing) {
    constexpr double kBlockTwips = 4 * 20;
    // For example, 100 pixels across 2000 twips means 20 twips per pixel, below 80, so the image
    // is smoothed under BelowBlocks. Pixels larger than 4 points stay sharp.
    return smoothing == Smoothing::Always || (smoothing == Smoothing::BelowBlocks &&
                                              std::hypot(m[0], m[1]) / size.width < kBlockTwips &&
                                              std::hypot(m[2], m[3]) / size.height < kBlockTwips);
}

void SwfOutputDev::showImage(GfxState* state, std::optional<size_t> ordinal, Object* ref,
                             uint32_t variant, Smoothing smoothing, ImageSize size,
                             const ImageRead& read) {
    const ImagePlace place = placeOf(state);
    std::optional<BitmapKey> key;
    // Only images that come from a PDF object are cached. The key adds the variant, so one object
    // drawn at another opacity or colour gets its own bitmap.
    if (ref && ref->isRef()) {
        key = BitmapKey{ref->getRef().num, ref->getRef().gen, variant};
        // A cached bitmap is reused only when it holds at least as many pixels as this placement
        // asks for in both directions.
        if (const auto stored = bitmaps_.find(*key); stored != bitmaps_.end() &&
                                                     stored->second.width >= size.width &&
                                                     stored->second.height >= size.height) {
            // The matrix is built for the stored size, so that its pixels fill the placed square
            // whatever size they were read at.
            const ImageSize held{stored->second.width, stored->second.height};
            if (const auto matrix = bitmapMatrix(place, held)) {
                placeBitmap(place, stored->second.id, *matrix, smoothedAt(place, held, smoothing));
            } else {
                showVisiblePart(state, ordinal, smoothing, read);
            }
            return;
        }
    }
    const auto matrix = bitmapMatrix(place, size);
    if (!matrix) {
        showVisiblePart(state, ordinal, smoothing, read);
        return;
    }
    // Every read gives the size asked for.
    ReadImage image = read(true);
    // Takes one fresh character id for the new bitmap.
    const StoredBitmap bitmap{takeIds_(1), size.width, size.height};
    placeBitmap(place, bitmap.id, *matrix, smoothedAt(place, size, smoothing));
    drawing_.defineBitmap(
        image.jpeg.empty()
            ? bitmapEncoder_.encode(bitmap.id, image.pixels.bitmap(), image.pixels.alpha)
            : BitmapEncoder::jpeg(bitmap.id, image.jpeg));
    if (key) {
        bitmaps_[*key] = bitmap;
        // Listed so that forgetPageBitmaps can drop the bitmap from the cache again.
        pageBitmaps_.push_back(*key);
    }
}

void SwfOutputDev::showVisiblePart(GfxState* state, std::optional<size_t> ordinal,
                                   Smoothing smoothing, const ImageRead& read) {
    const ImagePlace place = placeOf(state);
    const DeviceBox box = boxOf(unitSquare(place));
    // An image whose placed square misses the page is left out without its data being read.
    if (!box.meets(pageWindow(0))) {
        record_.leaveOut("an image beyond the page");
        return;
    }
    // false asks for decoded pixels, since only a part of them is kept.
    const ImagePixels image = read(false).pixels;
    const auto part = visiblePart(
        image, place, pageWindow(kCutMargin), oversample_ / 20,
        [](const ImagePlace& p, ImageSize s) { return bitmapMatrix(p, s).has_value(); });
    if (!part) {
        record_.leaveOut("an image beyond the page");
        return;
    }
    // Sharp or smooth as the whole image's pixels would be.
    const bool smoothed = smoothedAt(place, {image.width, image.height}, smoothing);
    const auto matrix = bitmapMatrix(part->place, {part->pixels.width, part->pixels.height});
    if (!matrix) {
        // Even the visible part can lie beyond the stage's reach; the image then becomes an
        // element for this call.
        beyondReach(state, ordinal, box, "an image");
        return;
    }
    const uint16_t id = takeIds_(1);
    placeBitmap(part->place, id, *matrix, smoothed);
    drawing_.defineBitmap(bitmapEncoder_.encode(id, part->pixels.bitmap(), part->pixels.alpha));
}

void SwfOutputDev::placeBitmap(const ImagePlace& place, uint16_t id, const SwfMatrix& matrix,
                               bool smoothed) {
    Shape shape;
    FillStyle fill;
    fill.kind = FillKind::Bitmap;
    fill.bitmapId = id;
    fill.matrix = matrix;
    fill.smoothed = smoothed;
    shape.fills.push_back(fill);
    // The bitmap fills the image's placed square; a square that reduces to nothing paints nothing.
    shape.parts = fillArea(toTwips(unitSquare(place)), FillRule::NonZero, 1);
    if (!shape.parts.empty()) {
        drawing_.paint(std::move(shape));
    }
}

void SwfOutputDev::drawImageMask(GfxState* state, Object* ref, Stream* str, int width, int height,
                                 bool invert, bool interpolate, bool inlineImg) {
    if (covered(state)) {
        // An inline image's data must still be read past.
        OutputDev::drawImageMask(state, ref, str, width, height, invert, interpolate, inlineImg);
        return;
    }
    const std::optional<size_t> ordinal = oneCall();
    bool dataRead = false;
    guarded([&] {
        drawStencil(state, ordinal, ref, str, width, height, invert, interpolate, dataRead);
    });
    // When the read never ran, for instance after a refusal or a caught error, an inline image's
    // data is still read past here.
    if (inlineImg && !dataRead) {
        OutputDev::drawImageMask(state, ref, str, width, height, invert, interpolate, true);
    }
    callEnded();
}

void SwfOutputDev::drawStencil(GfxState* state, std::optional<size_t> ordinal, Object* ref,
                               Stream* str, int width, int height, bool invert, bool interpolate,
                               bool& dataRead) {
    if (state->getFillColorSpace()->getMode() == csPattern) {
        unsupported("an image mask filled with a pattern");
        return;
    }
    GfxRGB rgb;
    state->getFillRGB(&rgb);
    const Rgba color = rgba(rgb, state->getFillOpacity());
    // Packs the fill colour's RGBA into the variant, so the same mask in another colour is cached
    // apart: opaque red gives 0xFF0000FF.
    const uint32_t variant = uint32_t(color.red) << 24 | uint32_t(color.green) << 16 |
                             uint32_t(color.blue) << 8 | color.alpha;
    if (leftOutForSize("a stencil mask", width, height, 1)) {
        return;
    }
    const Smoothing smoothing = interpolate ? Smoothing::Always : Smoothing::Never;
    const ImageSize size = imageReadSize(state, {width, height});
    showImage(state, ordinal, ref, variant, smoothing, size, [&](bool) {
        dataRead = true;
        // readStencil colours the mask with the fill colour; alpha is then marked on so that the
        // uncovered pixels can be clear.
        ReadImage image{readStencil(str, width, height, invert, color, size), {}};
        image.pixels.alpha = true;
        return image;
    });
}

// setSoftMaskFromImageMask only ever records a fallback and sets nothing, so there is nothing to
// undo.
void SwfOutputDev::unsetSoftMaskFromImageMask(GfxState*, double*) {}

void SwfOutputDev::drawImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                             GfxImageColorMap* colorMap, bool interpolate, const int* maskColors,
                             bool inlineImg) {
    if (covered(state)) {
        OutputDev::drawImage(state, ref, str, width, height, colorMap, interpolate, maskColors,
                             inlineImg);
        return;
    }
    const std::optional<size_t> ordinal = oneCall();
    const double opacity = state->getFillOpacity();
    // The variant tells images drawn at another opacity apart.
    const auto variant = static_cast<uint32_t>(std::lround(opacity * 255));
    bool dataRead = false;
    guarded([&] {
        if (leftOutForSize("an image", width, height, colorMap->getNumPixelComps())) {
            return;
        }
        const ImageSize size = imageReadSize(state, {width, height});
        showImage(state, ordinal, ref, variant, imageSmoothing(interpolate), size,
                  [&](bool mayKeepJpeg) {
                      dataRead = true;
                      // The JPEG is kept as it is only where it is shown at its size or larger.
                      if (mayKeepJpeg && !maskColors && !inlineImg && opacity >= 1 &&
                          size == ImageSize{width, height}) {
                          if (auto jpeg = storedJpeg(str, width, height, *colorMap)) {
                              return ReadImage{{width, height, false, {}}, std::move(*jpeg)};
                          }
                      }
                      return ReadImage{
                          readImage(str, width, height, *colorMap, maskColors, opacity, size), {}};
                  });
    });
    if (inlineImg && !dataRead) {
        OutputDev::drawImage(state, ref, str, width, height, colorMap, interpolate, maskColors,
                             true);
    }
    callEnded();
}

void SwfOutputDev::drawMaskedImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                                   GfxImageColorMap* colorMap, bool interpolate, Stream* maskStr,
                                   int maskWidth, int maskHeight, bool maskInvert, bool) {
    // MaskStep carries the mask's description, size, components and the step that applies it, so
    // that drawImageWithMask can test both sizes and apply the mask after reading.
    const MaskStep mask{"an image's mask", maskWidth, maskHeight, 1, [&](ImagePixels& pixels) {
                            applyMask(pixels, maskStr, maskWidth, maskHeight, maskInvert);
                        }};
    drawImageWithMask(state, ref, str, width, height, colorMap, interpolate, mask);
}

void SwfOutputDev::drawSoftMaskedImage(GfxState* state, Object* ref, Stream* str, int width,
                                       int height, GfxImageColorMap* colorMap, bool interpolate,
                                       Stream* maskStr, int maskWidth, int maskHeight,
                                       GfxImageColorMap* maskColorMap, bool) {
    const MaskStep mask{"an image's soft mask", maskWidth, maskHeight,
                        maskColorMap->getNumPixelComps(), [&](ImagePixels& pixels) {
                            applySoftMask(pixels, maskStr, maskWidth, maskHeight, *maskColorMap);
                        }};
    drawImageWithMask(state, ref, str, width, height, colorMap, interpolate, mask);
}

void SwfOutputDev::drawImageWithMask(GfxState* state, Object* ref, Stream* str, int width,
                                     int height, GfxImageColorMap* colorMap, bool interpolate,
                                     const MaskStep& mask) {
    if (covered(state)) {
        return;
    }
    const std::optional<size_t> ordinal = oneCall();
    const double opacity = state->getFillOpacity();
    guarded([&] {
        if (leftOutForSize("an image", width, height, colorMap->getNumPixelComps()) ||
            leftOutForSize(mask.what, mask.width, mask.height, mask.components)) {
            return;
        }
        // The finer of image and mask gives the picture its detail.
        const ImageSize size =
            imageReadSize(state, {std::max(width, mask.width), std::max(height, mask.height)});
        showImage(state, ordinal, ref, static_cast<uint32_t>(std::lround(opacity * 255)),
                  imageSmoothing(interpolate), size, [&](bool) {
                      ImagePixels pixels =
                          readImage(str, width, height, *colorMap, nullptr, opacity, size);
                      // The mask is applied to pixels that are already read at the chosen size,
                      // before they are stored.
                      mask.apply(pixels);
                      return ReadImage{std::move(pixels), {}};
                  });
    });
    callEnded();
}

void SwfOutputDev::setSoftMaskFromImageMask(GfxState*, Object*, Stream*, int, int, bool, bool,
                                            double*) {
    // Inside an element this is left to the element; outside one, the page falls back to a bitmap.
    if (!tracker_.inside()) {
        unsupported("an image mask filled with a pattern");
    }
}
bool SwfOutputDev::tilingPatternFill(GfxState* state, Gfx*, Catalog*, GfxTilingPattern*,
                                     const double*, int, int, int, int, double, double) {
    // Drawn cell by cell, a fine pattern would take thousands of shapes.
    if (!covered(state)) {
        // Returning true tells poppler the pattern is handled, so it does not draw it cell by
        // cell. The opened element also keeps the page-clipped clip box.
        if (beginElement(state, tracker_.candidate(), ElementTracker::Ends::AtRestore,
                         "a tiling pattern", false)) {
            elements_.back().tilingClip = pageClip(state);
        }
    }
    return true;
}

bool SwfOutputDev::functionShadedFill(GfxState* state, GfxFunctionShading*) {
    if (!covered(state)) {
        // The shading is never drawn as shapes: outside an element it opens one that lasts until
        // the restore.
        beginElement(state, tracker_.candidate(), ElementTracker::Ends::AtRestore,
                     "a function-based shading", false);
    }
    return true;
}

bool SwfOutputDev::axialShadedFill(GfxState* state, GfxAxialShading* shading, double, double) {
    gradientFill(state, "an axial shading SWF cannot show",
                 [&] { return axialGradient(*state, *shading); });
    return true;
}

bool SwfOutputDev::radialShadedFill(GfxState* state, GfxRadialShading* shading, double, double) {
    gradientFill(state, "a radial shading SWF cannot show",
                 [&] { return radialGradient(*state, *shading); });
    return true;
}

void SwfOutputDev::gradientFill(GfxState* state, const std::string& unshowable,
                                const std::function<std::optional<Shape>()>& gradient) {
    if (covered(state)) {
        return;
    }
    const std::optional<size_t> ordinal = tracker_.candidate();
    guarded([&] {
        // gradient gives nullopt when SWF cannot show the shading, and the shading then becomes an
        // element lasting until the restore.
        if (auto shape = gradient()) {
            if (!shape->parts.empty()) {
                drawing_.paint(std::move(*shape));
            }
        } else {
            beginElement(state, ordinal, ElementTracker::Ends::AtRestore, unshowable, false);
        }
    });
}

bool SwfOutputDev::gouraudTriangleShadedFill(GfxState* state, GfxGouraudTriangleShading*) {
    if (!covered(state)) {
        // Treated like a function-based shading: it opens an element until the restore unless one
        // is already open.
        beginElement(state, tracker_.candidate(), ElementTracker::Ends::AtRestore,
                     "a triangle mesh shading", false);
    }
    return true;
}

bool SwfOutputDev::patchMeshShadedFill(GfxState* state, GfxPatchMeshShading*) {
    if (!covered(state)) {
        beginElement(state, tracker_.candidate(), ElementTracker::Ends::AtRestore,
                     "a patch mesh shading", false);
    }
    return true;
}

void SwfOutputDev::updateBlendMode(GfxState* state) {
    if (state->getBlendMode() == gfxBlendNormal) {
        return;
    }
    // The result depends on what lies under the element, which only poppler can show.
    if (tracker_.inside()) {
        elements_.back().backdrop = true;
    } else {
        beginElement(state, tracker_.candidate(), ElementTracker::Ends::AtRestore, "a blend mode",
                     true);
    }
}

// For example, a group at opacity 0.5, a knockout group or a non-normal blend mode needs to be
// drawn as a group.
bool SwfOutputDev::groupNeeded(const GfxState& state, bool knockout) {
    // A group drawn as its contents gives the same page unless something is applied to the
    // group as a whole.
    return knockout || state.getFillOpacity() < 1 || state.getBlendMode() != gfxBlendNormal;
}

bool SwfOutputDev::checkTransparencyGroup(GfxState* state, bool knockout) {
    // groupReason_ is kept for beginTransparencyGroup, which names the element it opens with it.
    groupReason_ = knockout ? "a knockout group" : "a transparency group with its own opacity";
    // Inside an element a group is always drawn as one, as poppler's renderer draws it there.
    return tracker_.inside() || groupNeeded(*state, knockout);
}

void SwfOutputDev::beginTransparencyGroup(GfxState* state, const double*, GfxColorSpace*, bool,
                                          bool, bool forSoftMask) {
    // Inside an element only the nesting is counted.
    if (tracker_.inside()) {
        tracker_.beginGroup();
        return;
    }
    // Outside an element the group opens one, which ends when the group is painted, or when the
    // soft mask it makes is restored.
    beginElement(state, tracker_.candidate(),
                 forSoftMask ? ElementTracker::Ends::AtSoftMaskRestore
                             : ElementTracker::Ends::AtGroupPaint,
                 forSoftMask ? "a soft mask" : groupReason_, false);
}

void SwfOutputDev::endTransparencyGroup(GfxState*) {
    tracker_.endGroup();
}

void SwfOutputDev::paintTransparencyGroup(GfxState* state, const double*) {
    // Called for its effect alone: inside an element it widens the area by the current clip.
    covered(state);
    if (tracker_.paintGroup()) {
        endElement();
    }
}

void SwfOutputDev::setSoftMask(GfxState*, const double*, bool, Function*, GfxColor*) {
    // The tracker is told, so that an element made for a soft mask can end at its restore.
    tracker_.softMaskSet();
}

TwipsRect SwfOutputDev::pageClip(GfxState* state) const {
    double xMin, yMin, xMax, yMax;
    state->getClipBBox(&xMin, &yMin, &xMax, &yMax);
    // Clamped to the page. For example, a clip from -100 to 5000 on a 4000-twip-wide page gives 0
    // to 4000.
    return {std::max(xMin, 0.0), std::max(yMin, 0.0), std::min(xMax, double(widthTwips_)),
            std::min(yMax, double(heightTwips_))};
}

bool SwfOutputDev::covered(GfxState* state) {
    // Outside an element nothing is covered, and the caller draws.
    if (!tracker_.inside()) {
        return false;
    }
    TwipsRect& area = elements_.back().area;
    const TwipsRect clip = pageClip(state);
    // Inside an element the call is always covered; an empty clip adds nothing to the area.
    if (clip.empty()) {
        return true;
    }
    if (area.empty()) {
        area = clip;
    } else {
        // Otherwise the area becomes the smallest rectangle that holds both itself and the clip.
        area = {std::min(area.left, clip.left), std::min(area.top, clip.top),
                std::max(area.right, clip.right), std::max(area.bottom, clip.bottom)};
    }
    return true;
}

bool SwfOutputDev::beginElement(GfxState* state, std::optional<size_t> ordinal,
                                ElementTracker::Ends ends, const std::string& reason,
                                bool backdrop) {
    // poppler's renderer keeps drawn Type 3 glyphs and would not run the procedure again.
    if (type3Depth_ > 0) {
        // Inside a Type 3 glyph no element opens: the page becomes a bitmap and false tells the
        // caller so.
        unsupported(reason + " in a Type 3 glyph");
        return false;
    }
    tracker_.open(ends);
    // The element starts with an empty area and no tiling clip; covered then widens it by the
    // current clip.
    elements_.push_back({*ordinal, reason, backdrop, {}, std::nullopt});
    covered(state);
    return true;
}

void SwfOutputDev::endElement() {
    // Ending an element only calls drawing_.reserve(); its entry stays in elements_ until
    // startPage clears them.
    drawing_.reserve();
}

void SwfOutputDev::unsupported(const std::string& reason) {
    // Every fallback ends here: record_ notes that the page is to be drawn as a bitmap, with the
    // reason.
    record_.pageAsBitmap(reason);
}

} // namespace pdf2swf
