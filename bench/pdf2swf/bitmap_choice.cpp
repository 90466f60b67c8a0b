// Measures the page bitmap options of pdf2swf on a text page: bytes, encode time and
// legibility for each bitmap resolution and encoding.
//
// Legibility is the PSNR (dB) of what a viewer shows against poppler rendering the page
// directly at the viewing resolution: the bitmap, decoded, resampled to 72 dpi (the
// movie at 100 %) and to 144 dpi (zoomed in 2x). Higher is closer to the real page.
//
// Usage: bitmap_choice file.pdf [page]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <memory>
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>
#include <string>
#include <vector>
#include <zlib.h>

namespace {

// An 8-bit gray image stored row by row with no padding, so pixel (x, y) sits at y * width + x.
struct Gray {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// Renders the page at the same dpi in both directions with text and shape antialiasing, then packs
// it into one gray byte per pixel.
Gray render(const poppler::page& page, double dpi) {
    poppler::page_renderer renderer;
    renderer.set_render_hint(poppler::page_renderer::antialiasing);
    renderer.set_render_hint(poppler::page_renderer::text_antialiasing);
    renderer.set_image_format(poppler::image::format_argb32);
    const poppler::image image = renderer.render_page(&page, dpi, dpi);
    Gray gray{image.width(), image.height(), {}};
    gray.pixels.resize(size_t(gray.width) * size_t(gray.height));
    for (int y = 0; y < gray.height; ++y) {
        // Rows are found through bytes_per_row, since poppler's rows may be longer than 4 * width.
        const auto* row = reinterpret_cast<const uint8_t*>(image.const_data()) +
                          size_t(y) * size_t(image.bytes_per_row());
        for (int x = 0; x < gray.width; ++x) {
            const uint8_t* p = row + 4 * x;
            // The three weights sum to 256, and adding 128 rounds before the shift: white (255,
            // 255, 255) gives (255 * 256 + 128) >> 8 = 255.
            gray.pixels[size_t(y) * size_t(gray.width) + size_t(x)] =
                uint8_t((p[0] * 29 + p[1] * 150 + p[2] * 77 + 128) >> 8);
        }
    }
    return gray;
}

// Box filter when shrinking, bilinear when enlarging: roughly what a player does.
Gray resample(const Gray& src, int width, int height) {
    Gray dst{width, height, std::vector<uint8_t>(size_t(width) * size_t(height))};
    // A ratio above 1 means the source is larger, so the box filter is taken; only sx chooses the
    // branch.
    const double sx = double(src.width) / width;
    const double sy = double(src.height) / height;
    auto at = [&](int x, int y) {
        x = std::clamp(x, 0, src.width - 1);
        y = std::clamp(y, 0, src.height - 1);
        return double(src.pixels[size_t(y) * size_t(src.width) + size_t(x)]);
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double value = 0;
            if (sx > 1.0) {
                // x1 is kept at least x0 + 1 so no box is empty; at a ratio of 1.5, x = 0 averages
                // column 0 alone and x = 1 averages columns 1 and 2.
                const int x0 = int(x * sx), x1 = std::max(x0 + 1, int((x + 1) * sx));
                const int y0 = int(y * sy), y1 = std::max(y0 + 1, int((y + 1) * sy));
                for (int yy = y0; yy < y1; ++yy) {
                    for (int xx = x0; xx < x1; ++xx) {
                        value += at(xx, yy);
                    }
                }
                value /= double((x1 - x0) * (y1 - y0));
            } else {
                // Pixel centres are aligned: enlarging 72 to 144 dpi gives sx = 0.5, so x = 0 maps
                // to fx = -0.25, ix = -1, ax = 0.75, and the clamp in at() repeats the edge pixel.
                const double fx = (x + 0.5) * sx - 0.5, fy = (y + 0.5) * sy - 0.5;
                const int ix = int(std::floor(fx)), iy = int(std::floor(fy));
                const double ax = fx - ix, ay = fy - iy;
                value = (at(ix, iy) * (1 - ax) + at(ix + 1, iy) * ax) * (1 - ay) +
                        (at(ix, iy + 1) * (1 - ax) + at(ix + 1, iy + 1) * ax) * ay;
            }
            // Both an average and a bilinear blend of 0..255 values stay within 0..255, so the
            // rounded value fits a byte.
            dst.pixels[size_t(y) * size_t(width) + size_t(x)] = uint8_t(std::lround(value));
        }
    }
    return dst;
}

// Compares only the overlapping area, so images of different sizes can still be measured.
double psnr(const Gray& a, const Gray& b) {
    const int w = std::min(a.width, b.width), h = std::min(a.height, b.height);
    double sum = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double d = double(a.pixels[size_t(y) * size_t(a.width) + size_t(x)]) -
                             double(b.pixels[size_t(y) * size_t(b.width) + size_t(x)]);
            sum += d * d;
        }
    }
    const double mse = sum / (double(w) * h);
    // Identical images report 99 dB instead of an infinite value; a mean squared error of 1 gives
    // 10 * log10(65025), about 48.1 dB.
    return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

// Encodes one gray component into a buffer that jpeg_mem_dest allocates, copies it out and frees
// it; errors go to libjpeg's standard handler.
std::vector<uint8_t> jpegEncode(const Gray& g, int quality) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(g.width);
    info.image_height = JDIMENSION(g.height);
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    // TRUE forces baseline-compatible quantization tables at every quality.
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // libjpeg's row type is non-const, so the cast is needed, although the rows are only read.
        auto* row =
            const_cast<JSAMPROW>(g.pixels.data() + size_t(info.next_scanline) * size_t(g.width));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// Asks libjpeg for gray output and reads each scanline straight into its row of the buffer.
Gray jpegDecode(const std::vector<uint8_t>& data) {
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_GRAYSCALE;
    jpeg_start_decompress(&info);
    Gray g{int(info.output_width), int(info.output_height), {}};
    g.pixels.resize(size_t(g.width) * size_t(g.height));
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = g.pixels.data() + size_t(info.output_scanline) * size_t(g.width);
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return g;
}

// DefineBitsLossless payload: format 3 (8-bit palette of 256 grays) or format 5
// (32-bit pixels), rows padded to 4 bytes, zlib-compressed.
std::vector<uint8_t> losslessEncode(const Gray& g, bool palette, int level,
                                    int strategy = Z_DEFAULT_STRATEGY) {
    std::vector<uint8_t> raw;
    if (palette) {
        for (int i = 0; i < 256; ++i) {
            // A palette of 256 RGB entries where entry i is gray i, so each pixel's value is its
            // own palette index.
            raw.insert(raw.end(), {uint8_t(i), uint8_t(i), uint8_t(i)});
        }
        // Rows are rounded up to a multiple of 4 bytes: a width of 595 becomes 596, leaving one
        // zero byte per row.
        const int stride = (g.width + 3) & ~3;
        for (int y = 0; y < g.height; ++y) {
            const uint8_t* row = g.pixels.data() + size_t(y) * size_t(g.width);
            raw.insert(raw.end(), row, row + g.width);
            raw.insert(raw.end(), size_t(stride - g.width), 0);
        }
    } else {
        raw.reserve(size_t(g.width) * size_t(g.height) * 4);
        for (uint8_t v : g.pixels) {
            // Each pixel becomes four bytes, 0xFF first and then the gray value three times.
            raw.insert(raw.end(), {0xFF, v, v, v});
        }
    }
    z_stream zs{};
    // 15 window bits give a zlib-wrapped stream, and 8 is zlib's usual memory level.
    deflateInit2(&zs, level, Z_DEFLATED, 15, 8, strategy);
    // deflateBound gives the largest possible output, so the single Z_FINISH call below can finish
    // in one step.
    std::vector<uint8_t> out(deflateBound(&zs, uLong(raw.size())));
    zs.next_in = raw.data();
    zs.avail_in = uInt(raw.size());
    zs.next_out = out.data();
    zs.avail_out = uInt(out.size());
    deflate(&zs, Z_FINISH);
    // Cuts the buffer down to the bytes deflate actually wrote.
    out.resize(out.size() - zs.avail_out);
    deflateEnd(&zs);
    return out;
}

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bitmap_choice file.pdf [page]\n");
        return 1;
    }
    // Replaces poppler's debug and error output with a function that prints nothing, keeping the
    // table clean.
    poppler::set_debug_error_function([](const std::string&, void*) {}, nullptr);
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(argv[1]));
    if (!doc) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    // The page argument counts from 1; with no argument the first page is used.
    const int pageIndex = argc > 2 ? std::atoi(argv[2]) - 1 : 0;
    std::unique_ptr<poppler::page> page(doc->create_page(pageIndex));
    // The two reference views each bitmap is judged against: 100 % and 2x zoom.
    const Gray view1 = render(*page, 72);
    const Gray view2 = render(*page, 144);

    std::printf("%-6s %-24s %9s %9s %9s %9s %9s\n", "dpi", "encoding", "bytes", "render", "encode",
                "psnr@1x", "psnr@2x");
    // Bitmaps are rendered at 72, 108, 144 and 216 dpi.
    for (double oversample : {1.0, 1.5, 2.0, 3.0}) {
        const double dpi = 72 * oversample;
        auto start = std::chrono::steady_clock::now();
        const Gray bitmap = render(*page, dpi);
        const double renderMs = msSince(start);
        // Each encoding's shown image is resampled to both views and scored; the render time is
        // shared by every row of one dpi.
        auto report = [&](const std::string& name, size_t bytes, double encodeMs,
                          const Gray& shown) {
            std::printf("%-6.0f %-24s %9zu %7.1fms %7.1fms %9.2f %9.2f\n", dpi, name.c_str(), bytes,
                        renderMs, encodeMs, psnr(resample(shown, view1.width, view1.height), view1),
                        psnr(resample(shown, view2.width, view2.height), view2));
        };
        for (int quality : {50, 75, 85, 95}) {
            start = std::chrono::steady_clock::now();
            const auto jpeg = jpegEncode(bitmap, quality);
            const double encodeMs = msSince(start);
            // The decoded JPEG is what gets scored, so its loss counts in the PSNR; decoding is
            // left out of the encode time.
            report("jpeg gray q" + std::to_string(quality), jpeg.size(), encodeMs,
                   jpegDecode(jpeg));
        }
        for (int level : {1, 6}) {
            start = std::chrono::steady_clock::now();
            const auto packed = losslessEncode(bitmap, true, level);
            // Lossless rows score the bitmap itself, so their PSNR reflects only the resolution
            // and resampling.
            report("lossless 8-bit z" + std::to_string(level), packed.size(), msSince(start),
                   bitmap);
        }
        start = std::chrono::steady_clock::now();
        // Z_RLE limits deflate to run-length matches, which a page of long blank runs can favour.
        const auto rle = losslessEncode(bitmap, true, 1, Z_RLE);
        report("lossless 8-bit z1 rle", rle.size(), msSince(start), bitmap);
        start = std::chrono::steady_clock::now();
        // The 32-bit format at level 6, for comparison with the 8-bit palette format.
        const auto packed = losslessEncode(bitmap, false, 6);
        report("lossless 32-bit z6", packed.size(), msSince(start), bitmap);
    }
    return 0;
}
