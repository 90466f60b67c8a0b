/*
 * Turns PDF image streams into 4-byte BGRA pixels, shrunk to fit the players' bitmap limits, and
 * also decides whether a DCT image can be stored as its JPEG bytes unchanged. readImage or
 * readStencil builds the pixels first; applyMask or applySoftMask may then multiply their alpha by
 * a mask of any size. Rows and columns are sampled by the lower nearest index, not averaged, and
 * every source stream is read once from top to bottom.
 */
#include "image_reader.h"

#include "bitmap_limits.h"
#include "jpeg_check.h"

#include <GfxState.h>
#include <Stream.h>
#include <algorithm>
#include <cmath>

namespace pdf2swf {

namespace {

// The size an image is read at: its own, or the largest within the players' limits.
std::pair<int, int> readSize(int width, int height) {
    // Never enlarges. A width of twice kMaxBitmapSide gives 0.5, and if the pixel count still
    // exceeds kMaxBitmapPixels the square root of the ratio shrinks both sides further.
    double scale = std::min({1.0, double(kMaxBitmapSide) / width, double(kMaxBitmapSide) / height});
    scale = std::min(scale, std::sqrt(double(kMaxBitmapPixels) / (double(width) * height)));
    // Floored, but never below one pixel.
    return {std::max(1, int(std::floor(width * scale))),
            std::max(1, int(std::floor(height * scale)))};
}

// Reads the image's rows, handing each kept row and its output row index to `row`, with the
// source column for each output column in `columns`.
template <typename RowFn>
void readRows(ImageStream& stream, int width, int height, int outWidth, int outHeight,
              std::vector<int>& columns, RowFn row) {
    columns.resize(static_cast<size_t>(outWidth));
    for (int x = 0; x < outWidth; ++x) {
        // Output column x takes source column floor(x * width / outWidth), computed in 64 bits: a
        // width of 10 shrunk to 4 takes columns 0, 2, 5 and 7.
        columns[static_cast<size_t>(x)] = static_cast<int>(int64_t(x) * width / outWidth);
    }
    stream.reset();
    int next = 0; // the next output row
    // Every source row is read in order because the stream only goes forward. Output row n is
    // source row floor(n * height / outHeight), and since outHeight never exceeds height, a source
    // row feeds at most one output row.
    for (int y = 0; y < height; ++y) {
        unsigned char* line = stream.getLine();
        if (!line) {
            // A stream that ends early leaves the remaining output rows zero, that is fully
            // transparent.
            break;
        }
        while (next < outHeight && int64_t(next) * height / outHeight == y) {
            row(line, next++);
        }
    }
    stream.close();
}

} // namespace

ImagePixels readImage(Stream* str, int width, int height, GfxImageColorMap& colorMap,
                      const int* maskColors, double opacity) {
    const auto [outWidth, outHeight] = readSize(width, height);
    ImagePixels image{outWidth, outHeight, false,
                      std::vector<uint8_t>(size_t(outWidth) * size_t(outHeight) * 4)};
    const int comps = colorMap.getNumPixelComps();
    const auto alpha = static_cast<uint8_t>(std::lround(std::clamp(opacity, 0.0, 1.0) * 255));
    // Starts as needing alpha only for partial opacity; a colour-key hit below also sets it.
    image.alpha = alpha < 255;
    ImageStream stream(str, width, comps, colorMap.getBits());
    std::vector<int> columns;
    std::vector<unsigned char> rgb(size_t(width) * 3);
    readRows(stream, width, height, outWidth, outHeight, columns, [&](unsigned char* line, int y) {
        colorMap.getRGBLine(line, rgb.data(), width);
        uint8_t* out = image.data.data() + size_t(y) * size_t(image.width) * 4;
        for (int x = 0; x < image.width; ++x, out += 4) {
            const auto source = size_t(columns[size_t(x)]);
            // The RGB from the colour map is stored in reverse order, blue first.
            out[0] = rgb[3 * source + 2];
            out[1] = rgb[3 * source + 1];
            out[2] = rgb[3 * source];
            out[3] = alpha;
            // Colour-key masking: maskColors holds a minimum and maximum per component, compared
            // with the raw samples in line, and a pixel turns transparent only when every
            // component falls in its range.
            if (maskColors) {
                bool inRange = true;
                for (int c = 0; c < comps; ++c) {
                    const int v = line[source * size_t(comps) + size_t(c)];
                    inRange = inRange && maskColors[2 * c] <= v && v <= maskColors[2 * c + 1];
                }
                if (inRange) {
                    out[3] = 0;
                    image.alpha = true;
                }
            }
        }
    });
    return image;
}

ImagePixels readStencil(Stream* str, int width, int height, bool invert, Rgba color) {
    const auto [outWidth, outHeight] = readSize(width, height);
    ImagePixels image{outWidth, outHeight, true,
                      std::vector<uint8_t>(size_t(outWidth) * size_t(outHeight) * 4)};
    ImageStream stream(str, width, 1, 1);
    std::vector<int> columns;
    // A sample of 0 draws the colour and 1 leaves the pixel clear; invert swaps the two.
    const unsigned char paints = invert ? 1 : 0;
    readRows(stream, width, height, outWidth, outHeight, columns, [&](unsigned char* line, int y) {
        uint8_t* out = image.data.data() + size_t(y) * size_t(image.width) * 4;
        for (int x = 0; x < image.width; ++x, out += 4) {
            const bool on = line[columns[size_t(x)]] == paints;
            out[0] = color.blue;
            out[1] = color.green;
            out[2] = color.red;
            out[3] = on ? color.alpha : 0;
        }
    });
    return image;
}

namespace {

// Multiplies the image's alpha by the mask's levels (0 to 255), nearest mask pixel.
template <typename LevelFn>
void multiplyAlpha(ImagePixels& image, ImageStream& stream, int width, int height, LevelFn level) {
    // The whole mask is read first because image rows map onto mask rows by position, and the
    // stream cannot go back.
    std::vector<uint8_t> levels(size_t(width) * size_t(height));
    stream.reset();
    for (int y = 0; y < height; ++y) {
        unsigned char* line = stream.getLine();
        if (!line) {
            break;
        }
        level(line, levels.data() + size_t(y) * size_t(width));
    }
    stream.close();
    for (int y = 0; y < image.height; ++y) {
        const int my = static_cast<int>(int64_t(y) * height / image.height);
        uint8_t* out = image.data.data() + size_t(y) * size_t(image.width) * 4;
        for (int x = 0; x < image.width; ++x, out += 4) {
            const int mx = static_cast<int>(int64_t(x) * width / image.width);
            const int a = out[3] * levels[size_t(my) * size_t(width) + size_t(mx)];
            // Rounded division by 255: alpha 200 under level 128 gives (25600 + 127) / 255 = 100.
            out[3] = static_cast<uint8_t>((a + 127) / 255);
        }
    }
    // Set even when every level is 255.
    image.alpha = true;
}

} // namespace

void applyMask(ImagePixels& image, Stream* mask, int width, int height, bool invert) {
    ImageStream stream(mask, width, 1, 1);
    // A sample equal to shows keeps the pixel (level 255) and the other value clears it; invert
    // swaps which value shows.
    const unsigned char shows = invert ? 1 : 0;
    multiplyAlpha(image, stream, width, height, [&](unsigned char* line, uint8_t* out) {
        for (int x = 0; x < width; ++x) {
            out[x] = line[x] == shows ? 255 : 0;
        }
    });
}

void applySoftMask(ImagePixels& image, Stream* mask, int width, int height,
                   GfxImageColorMap& maskMap) {
    ImageStream stream(mask, width, maskMap.getNumPixelComps(), maskMap.getBits());
    multiplyAlpha(image, stream, width, height, [&](unsigned char* line, uint8_t* out) {
        // The colour map turns each mask sample into a grey level from 0 to 255.
        maskMap.getGrayLine(line, out, width);
    });
}

namespace {

bool plainColorSpace(GfxColorSpace* space) {
    switch (space->getMode()) {
    case csDeviceGray:
    case csDeviceRGB:
        return true;
    case csICCBased:
        // An ICC profile of grey or RGB: shown as its plain device values.
        return space->getNComps() == 1 || space->getNComps() == 3;
    default:
        return false;
    }
}

// Width, height and components from the JPEG's frame header, if it has one players read.
bool jpegFrame(const std::vector<uint8_t>& data, int& width, int& height, int& comps) {
    // Starts past the 2-byte start-of-image marker and steps over each segment. The stored length
    // counts its own two bytes but not the marker, hence 2 + length.
    size_t pos = 2;
    while (pos + 4 <= data.size()) {
        if (data[pos] != 0xFF) {
            return false;
        }
        const uint8_t marker = data[pos + 1];
        const size_t length = size_t(data[pos + 2]) << 8 | data[pos + 3];
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
            if (pos + 10 > data.size()) {
                return false;
            }
            // After the marker and length come the precision byte, then height, width and
            // component count.
            height = data[pos + 5] << 8 | data[pos + 6];
            width = data[pos + 7] << 8 | data[pos + 8];
            comps = data[pos + 9];
            return true;
        }
        // The markers skipped past this test (C4, C8, CC) are tables or reserved codes rather than
        // frames.
        if (marker >= 0xC3 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
            marker != 0xCC) {
            return false; // lossless or arithmetic coding
        }
        pos += 2 + length;
    }
    return false;
}

} // namespace

std::optional<std::vector<uint8_t>> storedJpeg(Stream* str, int width, int height,
                                               GfxImageColorMap& colorMap) {
    // Only 8-bit DCT data in grey, RGB or an ICC space of 1 or 3 components qualifies.
    if (str->getKind() != strDCT || colorMap.getBits() != 8 ||
        !plainColorSpace(colorMap.getColorSpace())) {
        return std::nullopt;
    }
    const int comps = colorMap.getNumPixelComps();
    for (int i = 0; i < comps; ++i) {
        // Any decode array other than 0 to 1 would change the shown values, which the stored JPEG
        // could not follow.
        if (colorMap.getDecodeLow(i) != 0 || colorMap.getDecodeHigh(i) != 1) {
            return std::nullopt;
        }
    }
    // Stored bytes cannot be shrunk, so an image beyond the players' limits goes through readImage
    // instead.
    if (width > kMaxBitmapSide || height > kMaxBitmapSide ||
        long(width) * height > kMaxBitmapPixels) {
        return std::nullopt;
    }
    // What the DCT filter reads is the JPEG data, whatever filters lie below it.
    Stream* encoded = str->getNextStream();
    if (!encoded) {
        return std::nullopt;
    }
    std::vector<uint8_t> data;
    encoded->reset();
    unsigned char buffer[65536];
    for (int n; (n = encoded->doGetChars(sizeof buffer, buffer)) > 0;) {
        data.insert(data.end(), buffer, buffer + n);
    }
    encoded->close();
    // Bytes after the end of image (a stream's closing newline) are dropped.
    while (data.size() >= 4 && !(data[data.size() - 2] == 0xFF && data.back() == 0xD9)) {
        data.pop_back();
    }
    int jpegWidth = 0, jpegHeight = 0, jpegComps = 0;
    // The data must begin with a start-of-image marker and have a readable frame whose size and
    // component count match the PDF's; decodesCleanly must also accept it.
    if (data.size() < 4 || data[0] != 0xFF || data[1] != 0xD8 ||
        !jpegFrame(data, jpegWidth, jpegHeight, jpegComps) || jpegWidth != width ||
        jpegHeight != height || jpegComps != comps || !decodesCleanly(data)) {
        return std::nullopt;
    }
    return data;
}

} // namespace pdf2swf
