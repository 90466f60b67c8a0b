#pragma once

#include "image_reader.h"
#include "path_conversion.h"

#include <array>
#include <functional>
#include <optional>

namespace pdf2swf {

// Where an image lies on the device: the map from image space's unit square (its first
// row at the top, y = 1) to device twips, as a, b, c, d, e, f.
using ImagePlace = std::array<double, 6>;

// The part of an image that shows, and where it lies.
struct VisibleImage {
    ImagePixels pixels;
    ImagePlace place;
};

// Whether a movie can hold a bitmap of `size` pixels at `place`.
using BitmapFits = std::function<bool(const ImagePlace& place, ImageSize size)>;

// The part of `image`, placed at `place`, that shows within `window`: an image too large
// for a movie's fields often shows only a small part of itself on the page. Its whole
// pixels, each repeated until they are small enough to place, when `fits` holds them;
// otherwise just the window's part, sampled by the nearest pixel at `pixelsPerTwip`.
// Nothing when no part of the image lies within the window.
std::optional<VisibleImage> visiblePart(const ImagePixels& image, const ImagePlace& place,
                                        const DeviceBox& window, double pixelsPerTwip,
                                        const BitmapFits& fits);

} // namespace pdf2swf
