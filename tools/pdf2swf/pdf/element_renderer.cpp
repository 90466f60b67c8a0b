/*
 * Renders single elements of a page to pixels with poppler's Splash renderer. ElementSplashDev
 * wraps each drawing call so that it paints only while the wanted element is open, or, with a
 * backdrop, everything until that element has closed. It numbers elements with the same
 * ElementTracker as the vector device and sets finished once the target closes, which the abort
 * check turns into stopping the page. ElementRenderer keeps one such device on a transparent
 * bitmap and one on white paper. A first render of the element alone finds the covered pixels, a
 * second may follow sharper or on paper, and the kept pixels are copied out.
 */
#include "element_renderer.h"

#include "bitmap_limits.h"
#include "element_tracker.h"
#include "error.h"
#include "pdf_document.h"
#include "swf_output_dev.h"

#include <GfxState.h>
#include <PDFDoc.h>
#include <SplashOutputDev.h>
#include <algorithm>
#include <cmath>
#include <splash/SplashBitmap.h>

namespace pdf2swf {

// poppler's renderer, drawing only one element of the page (or, with a backdrop, all up to
// and including it). It answers poppler's questions as SwfOutputDev does and follows the
// page with the same ElementTracker, so both see the same calls and count the same elements.
class ElementSplashDev : public SplashOutputDev {
public:
    // Without paper the renderer keeps what is drawn apart from its coverage; on white
    // paper it gives the page as pdftoppm does.
    explicit ElementSplashDev(bool paper)
        : SplashOutputDev(splashModeXBGR8, 4, false, paper ? white() : nullptr) {
        // Edges are smoothed, which is why a sharper second render is widened by a pixel.
        setFontAntialias(true);
        setVectorAntialias(true);
    }

    // ordinals must be sorted for the binary search in candidate; target counts among the wanted
    // elements as they open, not among the ordinals' values.
    void select(const std::vector<size_t>& ordinals, size_t target, bool backdrop) {
        ordinals_ = ordinals;
        target_ = target;
        backdrop_ = backdrop;
    }
    // Everything wanted is drawn: the rest of the page can be left.
    bool finished() const { return finished_; }

    // With these true, poppler hands shadings and tiling patterns over as single calls, each of
    // which can open an element.
    bool useShadedFills(int) override { return true; }
    bool useTilingPatternFill() override { return true; }
    bool checkTransparencyGroup(GfxState* state, bool knockout) override {
        // Inside an element a group is always drawn as one, which is exact.
        return tracker_.inside() || SwfOutputDev::groupNeeded(*state, knockout);
    }

    // Both devices serve every slice, so the per-page state is cleared before poppler starts the
    // page.
    void startPage(int pageNum, GfxState* state, XRef* pageXref) override {
        tracker_.startPage();
        type3Depth_ = 0;
        opened_ = 0;
        inTarget_ = false;
        finished_ = false;
        SplashOutputDev::startPage(pageNum, state, pageXref);
    }
    void saveState(GfxState* state) override {
        tracker_.save();
        SplashOutputDev::saveState(state);
    }
    void restoreState(GfxState* state) override {
        SplashOutputDev::restoreState(state);
        // The tracker says whether this restore ends the open element, as it does for one begun by
        // a blend mode or a shading.
        if (tracker_.restore()) {
            closed();
        }
    }
    void updateBlendMode(GfxState* state) override {
        SplashOutputDev::updateBlendMode(state);
        // A blend mode other than normal opens a candidate that lasts until the state is restored.
        if (state->getBlendMode() != gfxBlendNormal) {
            candidate(ElementTracker::Ends::AtRestore);
        }
    }

    // Fills only paint while drawing and open no element of their own here, unlike strokes.
    void fill(GfxState* state) override {
        if (drawing()) {
            SplashOutputDev::fill(state);
        }
    }
    void eoFill(GfxState* state) override {
        if (drawing()) {
            SplashOutputDev::eoFill(state);
        }
    }
    void stroke(GfxState* state) override {
        // Bracketing the call lets an element that is just this stroke open before it and close
        // after it.
        oneCall();
        if (drawing()) {
            SplashOutputDev::stroke(state);
        }
        callEnded();
    }
    void drawChar(GfxState* state, double x, double y, double dx, double dy, double originX,
                  double originY, CharCode code, int nBytes, const Unicode* u, int uLen) override {
        oneCall();
        drawCharOf(state, x, y, dx, dy, originX, originY, code, nBytes, u, uLen);
        callEnded();
    }
    void drawCharOf(GfxState* state, double x, double y, double dx, double dy, double originX,
                    double originY, CharCode code, int nBytes, const Unicode* u, int uLen) {
        if (drawing()) {
            SplashOutputDev::drawChar(state, x, y, dx, dy, originX, originY, code, nBytes, u, uLen);
        } else if (state->getRender() & 4) {
            // The glyph still clips what follows: add it to the clip without painting it.
            const int render = state->getRender();
            // Render mode 7 only adds to the clip; the caller's mode is put back after.
            state->setRender(7);
            SplashOutputDev::drawChar(state, x, y, dx, dy, originX, originY, code, nBytes, u, uLen);
            state->setRender(render);
        }
    }
    bool beginType3Char(GfxState* state, double x, double y, double dx, double dy, CharCode code,
                        const Unicode* u, int uLen) override {
        // A glyph not drawn is skipped whole, so that no empty glyph is cached.
        const bool skipped =
            !drawing() || SplashOutputDev::beginType3Char(state, x, y, dx, dy, code, u, uLen);
        // Only glyphs whose procedure will run raise the depth, which endType3Char lowers again.
        type3Depth_ += skipped ? 0 : 1;
        return skipped;
    }
    void endType3Char(GfxState* state) override {
        --type3Depth_;
        SplashOutputDev::endType3Char(state);
    }

    void drawImageMask(GfxState* state, Object* ref, Stream* str, int width, int height,
                       bool invert, bool interpolate, bool inlineImg) override {
        oneCall();
        if (drawing()) {
            SplashOutputDev::drawImageMask(state, ref, str, width, height, invert, interpolate,
                                           inlineImg);
        } else {
            // Not drawing falls back to the plain OutputDev handling, which paints nothing.
            OutputDev::drawImageMask(state, ref, str, width, height, invert, interpolate,
                                     inlineImg);
        }
        callEnded();
    }
    void setSoftMaskFromImageMask(GfxState* state, Object* ref, Stream* str, int width, int height,
                                  bool invert, bool inlineImg, double* baseMatrix) override {
        if (drawing()) {
            SplashOutputDev::setSoftMaskFromImageMask(state, ref, str, width, height, invert,
                                                      inlineImg, baseMatrix);
        } else {
            OutputDev::setSoftMaskFromImageMask(state, ref, str, width, height, invert, inlineImg,
                                                baseMatrix);
        }
    }
    void unsetSoftMaskFromImageMask(GfxState* state, double* baseMatrix) override {
        if (drawing()) {
            SplashOutputDev::unsetSoftMaskFromImageMask(state, baseMatrix);
        }
    }
    void drawImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                   GfxImageColorMap* colorMap, bool interpolate, const int* maskColors,
                   bool inlineImg) override {
        oneCall();
        if (drawing()) {
            SplashOutputDev::drawImage(state, ref, str, width, height, colorMap, interpolate,
                                       maskColors, inlineImg);
        } else {
            OutputDev::drawImage(state, ref, str, width, height, colorMap, interpolate, maskColors,
                                 inlineImg);
        }
        callEnded();
    }
    void drawMaskedImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                         GfxImageColorMap* colorMap, bool interpolate, Stream* maskStr,
                         int maskWidth, int maskHeight, bool maskInvert,
                         bool maskInterpolate) override {
        oneCall();
        if (drawing()) {
            SplashOutputDev::drawMaskedImage(state, ref, str, width, height, colorMap, interpolate,
                                             maskStr, maskWidth, maskHeight, maskInvert,
                                             maskInterpolate);
        }
        callEnded();
    }
    void drawSoftMaskedImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                             GfxImageColorMap* colorMap, bool interpolate, Stream* maskStr,
                             int maskWidth, int maskHeight, GfxImageColorMap* maskColorMap,
                             bool maskInterpolate) override {
        oneCall();
        if (drawing()) {
            SplashOutputDev::drawSoftMaskedImage(state, ref, str, width, height, colorMap,
                                                 interpolate, maskStr, maskWidth, maskHeight,
                                                 maskColorMap, maskInterpolate);
        }
        callEnded();
    }

    bool tilingPatternFill(GfxState* state, Gfx* gfx, Catalog* cat, GfxTilingPattern* tPat,
                           const double* mat, int x0, int y0, int x1, int y1, double xStep,
                           double yStep) override {
        candidate(ElementTracker::Ends::AtRestore);
        // true tells poppler the fill is done, so a fill not drawn is skipped rather than tiled by
        // poppler itself.
        return !drawing() || SplashOutputDev::tilingPatternFill(state, gfx, cat, tPat, mat, x0, y0,
                                                                x1, y1, xStep, yStep);
    }
    bool functionShadedFill(GfxState* state, GfxFunctionShading* shading) override {
        candidate(ElementTracker::Ends::AtRestore);
        return !drawing() || SplashOutputDev::functionShadedFill(state, shading);
    }
    bool axialShadedFill(GfxState* state, GfxAxialShading* shading, double tMin,
                         double tMax) override {
        candidate(ElementTracker::Ends::AtRestore);
        return !drawing() || SplashOutputDev::axialShadedFill(state, shading, tMin, tMax);
    }
    bool radialShadedFill(GfxState* state, GfxRadialShading* shading, double sMin,
                          double sMax) override {
        candidate(ElementTracker::Ends::AtRestore);
        return !drawing() || SplashOutputDev::radialShadedFill(state, shading, sMin, sMax);
    }
    bool gouraudTriangleShadedFill(GfxState* state, GfxGouraudTriangleShading* shading) override {
        candidate(ElementTracker::Ends::AtRestore);
        return !drawing() || SplashOutputDev::gouraudTriangleShadedFill(state, shading);
    }
    bool patchMeshShadedFill(GfxState* state, GfxPatchMeshShading* shading) override {
        candidate(ElementTracker::Ends::AtRestore);
        // The renderer has no fill of its own for these: poppler then fills each patch.
        return !drawing() || SplashOutputDev::patchMeshShadedFill(state, shading);
    }

    void beginTransparencyGroup(GfxState* state, const double* bbox,
                                GfxColorSpace* blendingColorSpace, bool isolated, bool knockout,
                                bool forSoftMask) override {
        // A group inside an open element only nests in the tracker; outside one it is a candidate,
        // ending when the group is painted, or, for a soft mask's group, at the soft mask's
        // restore.
        if (tracker_.inside()) {
            tracker_.beginGroup();
        } else {
            candidate(forSoftMask ? ElementTracker::Ends::AtSoftMaskRestore
                                  : ElementTracker::Ends::AtGroupPaint);
        }
        if (drawing()) {
            SplashOutputDev::beginTransparencyGroup(state, bbox, blendingColorSpace, isolated,
                                                    knockout, forSoftMask);
        }
    }
    void endTransparencyGroup(GfxState* state) override {
        // The tracker hears of every group's end, drawn or not, so its nesting stays in step.
        tracker_.endGroup();
        if (drawing()) {
            SplashOutputDev::endTransparencyGroup(state);
        }
    }
    void paintTransparencyGroup(GfxState* state, const double* bbox) override {
        if (drawing()) {
            SplashOutputDev::paintTransparencyGroup(state, bbox);
        }
        // The group is painted before the tracker closes it, so a target that is this group still
        // reaches the page.
        if (tracker_.paintGroup()) {
            closed();
        }
    }
    void setSoftMask(GfxState* state, const double* bbox, bool alpha, Function* transferFunc,
                     GfxColor* backdropColor) override {
        if (drawing()) {
            SplashOutputDev::setSoftMask(state, bbox, alpha, transferFunc, backdropColor);
        }
        // The tracker is told whether or not anything was drawn, which keeps its count the same as
        // the vector device's.
        tracker_.softMaskSet();
    }
    void clearSoftMask(GfxState* state) override {
        if (drawing()) {
            SplashOutputDev::clearSoftMask(state);
        }
    }

private:
    static SplashColorPtr white() {
        static SplashColor paper = {0xFF, 0xFF, 0xFF, 0xFF};
        return paper;
    }

    // Nothing paints once the target has closed; before that, everything paints with a backdrop,
    // otherwise only the target.
    bool drawing() const { return !finished_ && (backdrop_ || inTarget_); }

    // A call that may begin an element: it does when SwfOutputDev made it one.
    void candidate(ElementTracker::Ends ends) {
        const std::optional<size_t> ordinal = tracker_.candidate();
        // A candidate not among the wanted ordinals stays closed. With ordinals (3, 7, 9) and
        // target 1, elements 3, 7 and 9 open in turn and only 7, the second, draws.
        if (!ordinal || !std::binary_search(ordinals_.begin(), ordinals_.end(), *ordinal)) {
            return;
        }
        tracker_.open(ends);
        inTarget_ = opened_++ == target_;
    }

    void closed() {
        // Only the target closing finishes the rendering; any other wanted element closing just
        // leaves drawing off.
        if (inTarget_) {
            finished_ = true;
        }
        inTarget_ = false;
    }

    // A call that may be an element of its own; outside Type 3 glyphs only, as the drawing
    // device runs their procedures each time where this renderer keeps drawn glyphs.
    void oneCall() {
        if (type3Depth_ == 0) {
            candidate(ElementTracker::Ends::AtCallEnd);
        }
    }
    void callEnded() {
        if (tracker_.endCall()) {
            closed();
        }
    }

    ElementTracker tracker_;
    std::vector<size_t> ordinals_;
    size_t target_ = 0;
    size_t opened_ = 0;
    int type3Depth_ = 0; // Type 3 glyph procedures being run
    bool backdrop_ = false;
    bool inTarget_ = false;
    bool finished_ = false;
};

namespace {

// poppler's abort check, polled during the page, stops it once the target is done.
bool stopRendering(void* device) {
    return static_cast<ElementSplashDev*>(device)->finished();
}

// The resolution nearest `pixelsPerTwip` at which the area fits the players' bitmap limits,
// with a pixel to spare on each side for rounding.
double fittingResolution(const TwipsRect& area, double pixelsPerTwip) {
    // Both sides get the two spare pixels before the limits are applied. scale is the largest that
    // keeps each side and the pixel count within them, and 0.999 keeps rounding from tipping back
    // over. An area 2000 by 1000 twips at 0.5 pixels per twip counts as 1002 by 502 pixels.
    const double width = (area.right - area.left) * pixelsPerTwip + 2;
    const double height = (area.bottom - area.top) * pixelsPerTwip + 2;
    const double side = kMaxBitmapSide - 2;
    const double scale = std::min(
        {side / width, side / height, std::sqrt(double(kMaxBitmapPixels) / (width * height))});
    return scale < 1 ? pixelsPerTwip * scale * 0.999 : pixelsPerTwip;
}

} // namespace

// One rendered slice, with the resolution it was made at so that its pixels map back to twips.
struct ElementRenderer::Slice {
    std::unique_ptr<SplashBitmap> bitmap;
    int x = 0; // the slice's corner in pixels of the page
    int y = 0;
    double pixelsPerTwip = 0;
};

ElementRenderer::ElementRenderer(const PdfDocument& document)
    : document_(document)
    , clear_(std::make_unique<ElementSplashDev>(false))
    , onPaper_(std::make_unique<ElementSplashDev>(true)) {
    // Each device is started on the document once and reused for every element.
    clear_->startDoc(&document_.popplerDocument());
    onPaper_->startDoc(&document_.popplerDocument());
}

ElementRenderer::~ElementRenderer() = default;

ElementRenderer::Slice ElementRenderer::renderSlice(int pageNumber, double zoom,
                                                    const std::vector<size_t>& ordinals,
                                                    size_t target, bool backdrop,
                                                    const TwipsRect& area, double pixelsPerTwip) {
    Slice slice;
    slice.pixelsPerTwip = pixelsPerTwip;
    // The area is scaled to pixels and widened out to whole pixels, at least one a side: left 10.3
    // and right 20.1 at one pixel per twip give x 10 and width 11.
    slice.x = static_cast<int>(std::floor(area.left * pixelsPerTwip));
    slice.y = static_cast<int>(std::floor(area.top * pixelsPerTwip));
    const int width =
        std::max(1, static_cast<int>(std::ceil(area.right * pixelsPerTwip)) - slice.x);
    const int height =
        std::max(1, static_cast<int>(std::ceil(area.bottom * pixelsPerTwip)) - slice.y);
    // Without a backdrop the transparent device is used, so alpha shows the element's coverage.
    ElementSplashDev& device = backdrop ? *onPaper_ : *clear_;
    device.select(ordinals, target, backdrop);
    const double dpi = zoom * 20 * pixelsPerTwip;
    // Renders only the slice rectangle of the crop box, unrotated and not for printing;
    // stopRendering ends it when the target has closed.
    document_.popplerDocument().displayPageSlice(&device, pageNumber, dpi, dpi, 0, false, true,
                                                 false, slice.x, slice.y, width, height,
                                                 stopRendering, &device);
    slice.bitmap.reset(device.takeBitmap());
    // The slice owns the taken bitmap; without an alpha plane the coverage cannot be read, which
    // throws an Error naming the page.
    if (!slice.bitmap || !slice.bitmap->getAlphaPtr()) {
        throw Error("cannot render an element of page " + std::to_string(pageNumber));
    }
    return slice;
}

std::optional<ElementPixels> ElementRenderer::render(int pageNumber, double zoom,
                                                     const std::vector<size_t>& ordinals,
                                                     size_t target, bool backdrop, TwipsRect area,
                                                     double pixelsPerTwip) {
    if (area.empty()) {
        return std::nullopt;
    }
    // The element alone first, to find what it covers.
    Slice slice = renderSlice(pageNumber, zoom, ordinals, target, false, area,
                              fittingResolution(area, pixelsPerTwip));
    // Finds the bounding box, inclusive, of pixels with alpha above zero; false when every pixel
    // is clear.
    auto covered = [](const Slice& s, int& x0, int& y0, int& x1, int& y1) {
        const int w = s.bitmap->getWidth();
        const int h = s.bitmap->getHeight();
        const unsigned char* alpha = s.bitmap->getAlphaPtr();
        x0 = w, y0 = h, x1 = -1, y1 = -1;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (alpha[size_t(y) * w + x] != 0) {
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y);
                }
            }
        }
        return x1 >= 0;
    };
    int x0, y0, x1, y1;
    if (!covered(slice, x0, y0, x1, y1)) {
        return std::nullopt;
    }
    const double k = slice.pixelsPerTwip;
    // Back to twips, with the right and bottom one pixel past the last covered one: at 0.5 pixels
    // per twip, slice x 10 and covered columns 2 to 5 give 24 to 32 twips.
    const TwipsRect tight{(slice.x + x0) / k, (slice.y + y0) / k, (slice.x + x1 + 1) / k,
                          (slice.y + y1 + 1) / k};
    // The tight box is smaller than the area, so the limits may allow a resolution nearer the one
    // wanted; only a gain over 0.1% is worth rendering again.
    const double sharper = fittingResolution(tight, pixelsPerTwip);
    if (sharper > k * 1.001) {
        // Sharper than the first look: a pixel of it more on each side for the smoothed edges.
        const TwipsRect wider{
            std::max(area.left, tight.left - 1 / k), std::max(area.top, tight.top - 1 / k),
            std::min(area.right, tight.right + 1 / k), std::min(area.bottom, tight.bottom + 1 / k)};
        // This render uses the backdrop if one is asked for; the widened box stays inside the
        // area.
        slice = renderSlice(pageNumber, zoom, ordinals, target, backdrop, wider, sharper);
        if (!backdrop && !covered(slice, x0, y0, x1, y1)) {
            return std::nullopt;
        }
    } else if (backdrop) {
        // No sharper resolution is possible, but an opaque element still needs its render on
        // paper, cut to the tight box.
        slice = renderSlice(pageNumber, zoom, ordinals, target, backdrop, tight, sharper);
        if (!backdrop && !covered(slice, x0, y0, x1, y1)) {
            return std::nullopt;
        }
    }
    if (backdrop) {
        // An opaque slice is kept whole: its backdrop fills every pixel.
        x0 = 0;
        y0 = 0;
        x1 = slice.bitmap->getWidth() - 1;
        y1 = slice.bitmap->getHeight() - 1;
    }

    ElementPixels pixels;
    pixels.width = x1 - x0 + 1;
    pixels.height = y1 - y0 + 1;
    pixels.left = (slice.x + x0) / slice.pixelsPerTwip;
    pixels.top = (slice.y + y0) / slice.pixelsPerTwip;
    pixels.twipsPerPixel = 1 / slice.pixelsPerTwip;
    pixels.opaque = backdrop;
    pixels.data.resize(size_t(pixels.width) * pixels.height * 4);
    const SplashBitmap& bitmap = *slice.bitmap;
    // Each output pixel takes the first three bytes of the four-byte device pixel and, as its
    // fourth byte, the alpha plane's coverage, or 255 with a backdrop.
    for (int y = 0; y < pixels.height; ++y) {
        const unsigned char* row =
            bitmap.getDataPtr() + size_t(y + y0) * bitmap.getRowSize() + size_t(x0) * 4;
        const unsigned char* alpha = bitmap.getAlphaPtr() + size_t(y + y0) * bitmap.getWidth() + x0;
        uint8_t* out = pixels.data.data() + size_t(y) * pixels.width * 4;
        for (int x = 0; x < pixels.width; ++x) {
            std::copy_n(row + 4 * x, 3, out + 4 * x);
            out[4 * x + 3] = backdrop ? 255 : alpha[x];
        }
    }
    return pixels;
}

} // namespace pdf2swf
