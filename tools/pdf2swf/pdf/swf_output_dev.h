#pragma once

#include "bitmap_encoder.h"
#include "element_renderer.h"
#include "element_tracker.h"
#include "fill_area.h"
#include "glyph_placer.h"
#include "image_reader.h"
#include "page_drawing.h"
#include "page_record.h"
#include "path_conversion.h"
#include "visible_image.h"

#include <OutputDev.h>
#include <array>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace pdf2swf {

// Turns a page's drawing calls into the writer's shapes, in twips: poppler is asked to
// display the page at 20 times the stage resolution, so device units are twips.
//
// It claims only what it draws: solid fills (both rules), strokes, clips, text of fonts
// FreeType reads in every render mode, images (with their masks, stencil masks included),
// and axial and radial shadings SWF has gradients for; Type 3 glyphs are drawn as the
// shapes their procedures paint. What SWF cannot show of a page (soft masks, blend modes,
// groups with an opacity of their own or knocking out, the shadings and patterns it has no
// fill for) becomes a fallback element: its calls are left to a bitmap of it, whose place
// in paint order the drawing keeps. Geometry beyond the movie's reach follows the rule of
// path_conversion.h: cut to the page where it can be, else an element of its own, or left
// out when none of it lies on the page. Anything else it meets goes into the page's record
// as a reason the page must be a bitmap, and drawing stops. No callback throws: what would
// fail is recorded instead, so nothing unwinds through poppler's frames.
class SwfOutputDev : public OutputDev {
public:
    using TakeIds = std::function<uint16_t(size_t)>;

    // A part of the page to be shown as a bitmap, in the drawing's reserved layer of its
    // index among the page's elements.
    struct FallbackElement {
        size_t ordinal = 0; // the call that began it, as ElementTracker counts them
        std::string reason;
        bool backdrop = false;               // it blends with what lies under it
        TwipsRect area;                      // the clip's bounds wherever it paints, on the page
        std::optional<TwipsRect> tilingClip; // a tiling fill's clip, on the page
    };

    // Whether a transparency group changes the page from drawing its contents one by one.
    static bool groupNeeded(const GfxState& state, bool knockout);

    // Images are read at no more than `oversample` times the stage resolution they are
    // shown at.
    SwfOutputDev(GlyphPlacer& glyphs, int jpegQuality, double oversample)
        : glyphs_(glyphs)
        , bitmapEncoder_(jpegQuality)
        , oversample_(oversample) {}

    // Starts a page of the given size; drawing outside it is clipped away. Bitmaps take
    // their character ids from `takeIds(count)` as they are met.
    void beginPage(int32_t widthTwips, int32_t heightTwips, TakeIds takeIds);
    PageDrawing takeDrawing();
    const PageRecord& record() const { return record_; }
    const std::vector<FallbackElement>& fallbackElements() const { return elements_; }
    // The page was not written as drawn: the bitmaps it defined are not in the movie.
    void forgetPageBitmaps();
    // Maps the page's default space to device twips.
    const std::array<double, 6>& pageMatrix() const { return pageMatrix_; }

    bool upsideDown() override { return true; }
    bool useDrawChar() override { return true; }
    bool interpretType3Chars() override { return true; }
    // Every shading and tiling pattern comes here, so that one place decides what the page
    // cannot show.
    bool useShadedFills(int) override { return true; }
    bool useTilingPatternFill() override { return true; }

    void startPage(int pageNum, GfxState* state, XRef* xref) override;
    void saveState(GfxState* state) override;
    void restoreState(GfxState* state) override;

    void fill(GfxState* state) override;
    void eoFill(GfxState* state) override;
    void stroke(GfxState* state) override;
    void clip(GfxState* state) override;
    void eoClip(GfxState* state) override;
    void clipToStrokePath(GfxState* state) override;

    void drawChar(GfxState* state, double x, double y, double dx, double dy, double originX,
                  double originY, CharCode code, int nBytes, const Unicode* u, int uLen) override;
    bool beginType3Char(GfxState* state, double x, double y, double dx, double dy, CharCode code,
                        const Unicode* u, int uLen) override;
    void endType3Char(GfxState* state) override;
    void endString(GfxState* state) override;
    void endTextObject(GfxState* state) override;

    void drawImageMask(GfxState* state, Object* ref, Stream* str, int width, int height,
                       bool invert, bool interpolate, bool inlineImg) override;
    void setSoftMaskFromImageMask(GfxState* state, Object* ref, Stream* str, int width, int height,
                                  bool invert, bool inlineImg, double* baseMatrix) override;
    void unsetSoftMaskFromImageMask(GfxState* state, double* baseMatrix) override;
    void drawImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                   GfxImageColorMap* colorMap, bool interpolate, const int* maskColors,
                   bool inlineImg) override;
    void drawMaskedImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                         GfxImageColorMap* colorMap, bool interpolate, Stream* maskStr,
                         int maskWidth, int maskHeight, bool maskInvert,
                         bool maskInterpolate) override;
    void drawSoftMaskedImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                             GfxImageColorMap* colorMap, bool interpolate, Stream* maskStr,
                             int maskWidth, int maskHeight, GfxImageColorMap* maskColorMap,
                             bool maskInterpolate) override;

    bool tilingPatternFill(GfxState* state, Gfx* gfx, Catalog* cat, GfxTilingPattern* tPat,
                           const double* mat, int x0, int y0, int x1, int y1, double xStep,
                           double yStep) override;
    bool functionShadedFill(GfxState* state, GfxFunctionShading* shading) override;
    bool axialShadedFill(GfxState* state, GfxAxialShading* shading, double tMin,
                         double tMax) override;
    bool radialShadedFill(GfxState* state, GfxRadialShading* shading, double sMin,
                          double sMax) override;
    bool gouraudTriangleShadedFill(GfxState* state, GfxGouraudTriangleShading* shading) override;
    bool patchMeshShadedFill(GfxState* state, GfxPatchMeshShading* shading) override;

    void updateBlendMode(GfxState* state) override;
    bool checkTransparencyGroup(GfxState* state, bool knockout) override;
    void beginTransparencyGroup(GfxState* state, const double* bbox,
                                GfxColorSpace* blendingColorSpace, bool isolated, bool knockout,
                                bool forSoftMask) override;
    void endTransparencyGroup(GfxState* state) override;
    void paintTransparencyGroup(GfxState* state, const double* bbox) override;
    void setSoftMask(GfxState* state, const double* bbox, bool alpha, Function* transferFunc,
                     GfxColor* backdropColor) override;

private:
    // What the device adds to poppler's own graphics state, saved and restored with it.
    struct DeviceState {
        size_t clipLayers = 0; // clip layers open at this level
    };

    // A bitmap stored once per movie: an image's object, and for a stencil its colour.
    using BitmapKey = std::tuple<int, int, uint32_t>;
    struct StoredBitmap {
        uint16_t id = 0;
        int width = 0;
        int height = 0;
    };
    // How poppler draws enlarged image pixels: smoothed when the PDF asks for it, otherwise
    // images in sharp blocks from 4 stage pixels on, stencil masks in sharp blocks always.
    enum class Smoothing { Always, BelowBlocks, Never };
    static Smoothing imageSmoothing(bool interpolate) {
        return interpolate ? Smoothing::Always : Smoothing::BelowBlocks;
    }
    // An image as read: its pixels, or its JPEG data kept as it is (`pixels` then gives only
    // the size).
    struct ReadImage {
        ImagePixels pixels;
        std::vector<uint8_t> jpeg;
    };
    using ImageRead = std::function<ReadImage(bool mayKeepJpeg)>;
    // Shows the image's bitmap, read at `size` by `read` unless the movie holds it already at
    // that size or larger. An image whose place the movie cannot hold shows the part of it
    // on the page.
    void showImage(GfxState* state, std::optional<size_t> ordinal, Object* ref, uint32_t variant,
                   Smoothing smoothing, ImageSize size, const ImageRead& read);
    // The part of the image on the page, as a bitmap of its own; when even that part's place
    // cannot be held, the image is an element of the call `ordinal`, or left out.
    void showVisiblePart(GfxState* state, std::optional<size_t> ordinal, Smoothing smoothing,
                         const ImageRead& read);
    // The size an image whose own is `own` is read at, as the state shows it.
    ImageSize imageReadSize(GfxState* state, ImageSize own) const;
    // Whether an image or mask is left out for its declared size, saying so.
    bool leftOutForSize(const std::string& what, int width, int height, int components);
    // Paints the shading as the SWF gradient `gradient` gives, or, when it gives none, as an
    // element bitmap.
    void gradientFill(GfxState* state, const std::string& unshowable,
                      const std::function<std::optional<Shape>()>& gradient);
    // `dataRead` tells whether the mask's data was read: an inline image's data left unread
    // must still be read past, or poppler would take it for the page's operators.
    void drawStencil(GfxState* state, std::optional<size_t> ordinal, Object* ref, Stream* str,
                     int width, int height, bool invert, bool interpolate, bool& dataRead);
    // An image's mask: what it is called, its declared size and samples a pixel, and the
    // step that brings it to the image's alpha.
    struct MaskStep {
        std::string what;
        int width = 0;
        int height = 0;
        int components = 1;
        std::function<void(ImagePixels&)> apply;
    };
    void drawImageWithMask(GfxState* state, Object* ref, Stream* str, int width, int height,
                           GfxImageColorMap* colorMap, bool interpolate, const MaskStep& mask);
    // The fill matrix of a bitmap of `size` pixels placed as the image space's unit square;
    // nothing when the movie cannot hold its place (a pixel wider than the matrix holds, a
    // corner beyond reach).
    static std::optional<SwfMatrix> bitmapMatrix(const ImagePlace& place, ImageSize size);
    // Bitmap `id` placed as the image space's unit square, by its bitmapMatrix().
    void placeBitmap(const ImagePlace& place, uint16_t id, const SwfMatrix& matrix, bool smoothed);
    // Whether the player smooths an image of `size` pixels at `place`, as poppler does.
    static bool smoothedAt(const ImagePlace& place, ImageSize size, Smoothing smoothing);

    // Runs a callback's work: an Error or a failed allocation inside it makes the page a
    // bitmap instead of unwinding through poppler.
    template <typename Work> void guarded(Work&& work);
    // A call that may be an element of its own (see ElementTracker): its ordinal, or none
    // inside an element or a Type 3 glyph.
    std::optional<size_t> oneCall();
    // After such a call: ends its element if it became one.
    void callEnded();
    // The call cannot be drawn as it is: an element of its own when any of `box` lies on the
    // page, else left out. `what` names it for -v.
    void beyondReach(GfxState* state, std::optional<size_t> ordinal, const DeviceBox& box,
                     const std::string& what);
    // The page grown by `margin` twips on every side.
    DeviceBox pageWindow(double margin) const;
    // The path in twips: as it is within reach, otherwise cut to the page grown by `margin`.
    std::vector<Contour> reachable(const DevicePath& path, double margin);

    void drawGlyph(GfxState* state, std::optional<size_t> ordinal, double x, double y,
                   double originX, double originY, CharCode code, const Unicode* u, int uLen);
    void fillPath(GfxState* state, FillRule rule);
    // Strokes a path with the state's line style; false, drawing nothing, when it reaches
    // beyond the movie and its dashes forbid cutting it.
    bool strokePath(GfxState* state, const DevicePath& path, std::optional<size_t> ordinal);
    // Strokes contours in twips with the state's line style; `ordinal` is the call's as an
    // element of its own (none for text).
    void strokeContours(GfxState* state, std::vector<Contour> contours,
                        std::optional<size_t> ordinal);
    // The area of a fill or clip, or none when finding it costs more than its budget.
    static std::optional<std::vector<ShapePart>> boundedArea(const std::vector<Contour>& contours,
                                                             FillRule rule);
    // A fill or stroke too costly to draw as shapes is an element of the call `ordinal`, or,
    // without one (text), makes the page a bitmap.
    void paintAsElement(GfxState* state, std::optional<size_t> ordinal, const std::string& reason);
    // Notes whether the contours, widened by `margin`, reach beyond the page.
    void checkReach(const std::vector<Contour>& contours, double margin);
    void clipPath(GfxState* state, FillRule rule);
    // Records why the page cannot be drawn as vectors; drawing stops.
    void unsupported(const std::string& reason);
    // The state's clip bounds, cut to the page.
    TwipsRect pageClip(GfxState* state) const;
    // Inside a fallback element, whose bitmap shows what the call paints: notes where.
    bool covered(GfxState* state);
    // A call SWF cannot show begins a fallback element, unless one is open already; whether
    // it did.
    bool beginElement(GfxState* state, std::optional<size_t> ordinal, ElementTracker::Ends ends,
                      const std::string& reason, bool backdrop);
    void endElement();

    GlyphPlacer& glyphs_;
    BitmapEncoder bitmapEncoder_;
    double oversample_;
    TakeIds takeIds_;
    std::map<BitmapKey, StoredBitmap> bitmaps_;
    std::vector<BitmapKey> pageBitmaps_; // the keys the page added
    std::array<double, 6> pageMatrix_{};
    XRef* xref_ = nullptr;
    PageDrawing drawing_;
    DevicePath textStroke_; // outlines of the string's stroked glyphs
    DevicePath textClip_;   // outlines of the text object's clipping glyphs
    std::vector<DeviceState> states_;
    PageRecord record_;
    ElementTracker tracker_;
    std::vector<FallbackElement> elements_;
    std::string groupReason_; // why the group about to begin cannot be drawn as its contents
    int type3Depth_ = 0;      // Type 3 glyph procedures being run
    int32_t widthTwips_ = 0;
    int32_t heightTwips_ = 0;
    bool beyondPage_ = false;
};

} // namespace pdf2swf
