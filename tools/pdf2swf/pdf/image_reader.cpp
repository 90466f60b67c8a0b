#include "image_reader.h"

#include "bitmap_limits.h"
#include "jpeg_check.h"
#include "pdf_limits.h"
#include "row_resampler.h"

#include <GfxState.h>
#include <Stream.h>
#include <algorithm>
#include <cmath>

namespace pdf2swf {

std::optional<std::string> imageRefusal(int width, int height, int components) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height) + " pixels";
    if (width > kMaxImageSide || height > kMaxImageSide) {
        return "of " + size + ", a side longer than " + std::to_string(kMaxImageSide);
    }
    if (int64_t(width) * height * std::max(components, 1) > kMaxImageSamples) {
        return "of " + size + ", more than " + std::to_string(kMaxImageSamples) + " samples in all";
    }
    return std::nullopt;
}

ImageSize readSize(ImageSize own, double shownWidth, double shownHeight) {
    auto side = [](int declared, double shown) {
        return shown < declared ? std::max(1, int(std::ceil(shown))) : declared;
    };
    const int width = side(own.width, shownWidth);
    const int height = side(own.height, shownHeight);
    double scale = std::min({1.0, double(kMaxBitmapSide) / width, double(kMaxBitmapSide) / height});
    scale = std::min(scale, std::sqrt(double(kMaxBitmapPixels) / (double(width) * height)));
    return {std::max(1, int(std::floor(width * scale))),
            std::max(1, int(std::floor(height * scale)))};
}

namespace {

// Reads the image's rows, turning each into `channels` bytes a pixel with `convert`, and
// hands each output row to `out`. Once the data has run out, poppler pads every further
// row alike: they are taken as one, however many the image declares.
template <typename ConvertFn>
void readRows(Stream* str, ImageStream& stream, int width, int height, int channels,
              bool alphaWeighted, ImageSize size, ConvertFn convert,
              const RowResampler::RowOut& out) {
    RowResampler resampler(width, height, size.width, size.height, channels, alphaWeighted, out);
    std::vector<uint8_t> row(size_t(width) * size_t(channels));
    stream.reset();
    bool padding = false;
    for (int y = 0; y < height;) {
        unsigned char* line = stream.getLine();
        if (!line) {
            break;
        }
        convert(line, row.data());
        const int times = padding ? height - y : 1;
        resampler.add(row.data(), times);
        y += times;
        padding = str->lookChar() == EOF;
    }
    stream.close();
}

} // namespace

ImagePixels readImage(Stream* str, int width, int height, GfxImageColorMap& colorMap,
                      const int* maskColors, double opacity, ImageSize size) {
    ImagePixels image{size.width, size.height, false,
                      std::vector<uint8_t>(size_t(size.width) * size_t(size.height) * 4)};
    const int comps = colorMap.getNumPixelComps();
    const auto alpha = static_cast<uint8_t>(std::lround(std::clamp(opacity, 0.0, 1.0) * 255));
    ImageStream stream(str, width, comps, colorMap.getBits());
    std::vector<unsigned char> rgb(size_t(width) * 3);
    readRows(
        str, stream, width, height, 4, maskColors != nullptr, size,
        [&](unsigned char* line, uint8_t* out) {
            colorMap.getRGBLine(line, rgb.data(), width);
            for (size_t x = 0; x < size_t(width); ++x, out += 4) {
                out[0] = rgb[3 * x + 2];
                out[1] = rgb[3 * x + 1];
                out[2] = rgb[3 * x];
                out[3] = 255;
                if (maskColors) {
                    bool inRange = true;
                    for (int c = 0; c < comps; ++c) {
                        const int v = line[x * size_t(comps) + size_t(c)];
                        inRange = inRange && maskColors[2 * c] <= v && v <= maskColors[2 * c + 1];
                    }
                    out[3] = inRange ? 0 : 255;
                }
            }
        },
        [&](int y, const uint8_t* row) {
            uint8_t* out = image.data.data() + size_t(y) * size_t(size.width) * 4;
            for (size_t x = 0; x < size_t(size.width) * 4; x += 4) {
                std::copy_n(row + x, 3, out + x);
                out[x + 3] = static_cast<uint8_t>((row[x + 3] * alpha + 127) / 255);
                image.alpha = image.alpha || out[x + 3] < 255;
            }
        });
    return image;
}

ImagePixels readStencil(Stream* str, int width, int height, bool invert, Rgba color,
                        ImageSize size) {
    ImagePixels image{size.width, size.height, true,
                      std::vector<uint8_t>(size_t(size.width) * size_t(size.height) * 4)};
    ImageStream stream(str, width, 1, 1);
    const unsigned char paints = invert ? 1 : 0;
    readRows(
        str, stream, width, height, 1, false, size,
        [&](unsigned char* line, uint8_t* out) {
            for (size_t x = 0; x < size_t(width); ++x) {
                out[x] = line[x] == paints ? 255 : 0;
            }
        },
        [&](int y, const uint8_t* row) {
            uint8_t* out = image.data.data() + size_t(y) * size_t(size.width) * 4;
            for (size_t x = 0; x < size_t(size.width); ++x, out += 4) {
                out[0] = color.blue;
                out[1] = color.green;
                out[2] = color.red;
                out[3] = static_cast<uint8_t>((row[x] * color.alpha + 127) / 255);
            }
        });
    return image;
}

namespace {

// Multiplies the image's alpha by the mask's levels (0 to 255), brought to the image's size.
template <typename LevelFn>
void multiplyAlpha(ImagePixels& image, Stream* str, ImageStream& stream, int width, int height,
                   LevelFn level) {
    readRows(str, stream, width, height, 1, false, {image.width, image.height}, level,
             [&image](int y, const uint8_t* row) {
                 uint8_t* out = image.data.data() + size_t(y) * size_t(image.width) * 4;
                 for (size_t x = 0; x < size_t(image.width); ++x, out += 4) {
                     out[3] = static_cast<uint8_t>((out[3] * row[x] + 127) / 255);
                 }
             });
    image.alpha = true;
}

} // namespace

void applyMask(ImagePixels& image, Stream* mask, int width, int height, bool invert) {
    ImageStream stream(mask, width, 1, 1);
    const unsigned char shows = invert ? 1 : 0;
    multiplyAlpha(image, mask, stream, width, height, [&](unsigned char* line, uint8_t* out) {
        for (int x = 0; x < width; ++x) {
            out[x] = line[x] == shows ? 255 : 0;
        }
    });
}

void applySoftMask(ImagePixels& image, Stream* mask, int width, int height,
                   GfxImageColorMap& maskMap) {
    ImageStream stream(mask, width, maskMap.getNumPixelComps(), maskMap.getBits());
    multiplyAlpha(image, mask, stream, width, height, [&](unsigned char* line, uint8_t* out) {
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
            height = data[pos + 5] << 8 | data[pos + 6];
            width = data[pos + 7] << 8 | data[pos + 8];
            comps = data[pos + 9];
            return true;
        }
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
    if (str->getKind() != strDCT || colorMap.getBits() != 8 ||
        !plainColorSpace(colorMap.getColorSpace())) {
        return std::nullopt;
    }
    const int comps = colorMap.getNumPixelComps();
    for (int i = 0; i < comps; ++i) {
        if (colorMap.getDecodeLow(i) != 0 || colorMap.getDecodeHigh(i) != 1) {
            return std::nullopt;
        }
    }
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
        if (data.size() + size_t(n) > kMaxJpegBytes) {
            encoded->close();
            return std::nullopt;
        }
        data.insert(data.end(), buffer, buffer + n);
    }
    encoded->close();
    // Bytes after the end of image (a stream's closing newline) are dropped.
    while (data.size() >= 4 && !(data[data.size() - 2] == 0xFF && data.back() == 0xD9)) {
        data.pop_back();
    }
    int jpegWidth = 0, jpegHeight = 0, jpegComps = 0;
    if (data.size() < 4 || data[0] != 0xFF || data[1] != 0xD8 ||
        !jpegFrame(data, jpegWidth, jpegHeight, jpegComps) || jpegWidth != width ||
        jpegHeight != height || jpegComps != comps || !decodesCleanly(data)) {
        return std::nullopt;
    }
    return data;
}

} // namespace pdf2swf
