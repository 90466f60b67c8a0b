// The writer's bitmap, gradient and button records against hand-worked bytes.
#include "actions.h"
#include "bit_writer.h"
#include "bitmap.h"
#include "define_bits_lossless2.h"
#include "define_button2.h"
#include "error.h"
#include "jpeg_encoder.h"
#include "shape_styles.h"

#include <QTest>
#include <array>
#include <cstdio> // before jpeglib.h, which uses FILE
#include <cstdlib>
#include <jpeglib.h>
#include <random>
#include <vector>
#include <zlib.h>

using namespace pdf2swf;

namespace {

QString hex(const std::vector<uint8_t>& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()))
        .toHex(' ');
}

QString hex(const char* spaced) {
    return QString(spaced).toLower();
}

FillStyle gradient(FillKind kind) {
    FillStyle fill;
    fill.kind = kind;
    fill.stops = {{0, {255, 0, 0, 255}}, {255, {0, 0, 255, 255}}};
    fill.matrix.translateX = 3;
    fill.matrix.translateY = -1;
    return fill;
}

// What libjpeg reads back from a stream: its size, its first and last pixels (R, G, B), and
// how many warnings it gave (a truncated or damaged stream gives some).
struct DecodedJpeg {
    int width = 0;
    int height = 0;
    std::array<int, 3> first{};
    std::array<int, 3> last{};
    long warnings = 0;
};

DecodedJpeg decodeJpeg(const std::vector<uint8_t>& data) {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    DecodedJpeg decoded{int(info.output_width), int(info.output_height)};
    std::vector<uint8_t> row(size_t(info.output_width) * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
        if (info.output_scanline == 1)
            decoded.first = {row[0], row[1], row[2]};
    }
    const size_t end = row.size() - 3;
    decoded.last = {row[end], row[end + 1], row[end + 2]};
    jpeg_finish_decompress(&info);
    decoded.warnings = errors.num_warnings;
    jpeg_destroy_decompress(&info);
    return decoded;
}

// Grey pixels (B = G = R), flat or random, in the B, G, R, X order of a rendered page.
std::vector<uint8_t> greyPixels(int width, int height, bool noise) {
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4, 0x80);
    std::mt19937 random(7);
    for (size_t i = 0; noise && i < pixels.size(); i += 4)
        pixels[i] = pixels[i + 1] = pixels[i + 2] = uint8_t(random());
    return pixels;
}

} // namespace

class ImageWriterTest : public QObject {
    Q_OBJECT

private slots:
    // Pixels come as B, G, R, alpha; the record wants premultiplied A, R, G, B. A red pixel
    // must come out red, and half-transparent blue as half of blue.
    void losslessColourOrder() {
        const uint8_t pixels[] = {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80};
        const Bitmap bitmap{2, 1, 8, pixels, nullptr};
        const std::vector<uint8_t> body = defineBitsLossless2(7, bitmap, 6);
        QCOMPARE(hex({body.begin(), body.begin() + 7}), hex("07 00 05 02 00 01 00"));
        std::vector<uint8_t> argb(8);
        uLongf size = argb.size();
        QCOMPARE(uncompress(argb.data(), &size, body.data() + 7, uLong(body.size() - 7)), Z_OK);
        QCOMPARE(size, uLongf(8));
        QCOMPARE(hex(argb), hex("FF FF 00 00 80 00 00 80"));
    }

    void losslessRefusesWhatPlayersRefuse() {
        const uint8_t pixel[4] = {};
        QVERIFY_THROWS_EXCEPTION(Error,
                                 defineBitsLossless2(1, Bitmap{8192, 1, 4, pixel, nullptr}, 6));
        QVERIFY_THROWS_EXCEPTION(Error, defineBitsLossless2(1, Bitmap{0, 1, 4, pixel, nullptr}, 6));
    }

    void fillStyles_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("bytes");
        // count, type, MATRIX (no scale, no skew, 3-bit translation 3 and -1), gradient
        // (pad, RGB, 2 stops), stops, then the focal point as signed 8.8.
        QTest::newRow("linear") << int(FillKind::LinearGradient)
                                << hex("01 10 06 F8 02 00 FF 00 00 FF FF 00 00 FF FF");
        QTest::newRow("radial") << int(FillKind::RadialGradient)
                                << hex("01 12 06 F8 02 00 FF 00 00 FF FF 00 00 FF FF");
        QTest::newRow("focal") << int(FillKind::FocalGradient)
                               << hex("01 13 06 F8 02 00 FF 00 00 FF FF 00 00 FF FF 80 FF");
        // count, clipped and not smoothed, bitmap 0x0102, the MATRIX.
        QTest::newRow("bitmap") << int(FillKind::Bitmap) << hex("01 43 02 01 06 F8");
    }

    void fillStyles() {
        QFETCH(int, kind);
        QFETCH(QString, bytes);
        FillStyle fill = gradient(FillKind(kind));
        fill.focalPoint = -0.5;
        fill.bitmapId = 0x0102;
        fill.smoothed = false;
        BitWriter out;
        writeFillStyles(out, {fill});
        QCOMPARE(hex(out.bytes()), bytes);
    }

    void gradientStopsWithinLimit() {
        FillStyle fill = gradient(FillKind::LinearGradient);
        fill.stops.resize(kMaxGradientStops + 1);
        BitWriter out;
        QVERIFY_THROWS_EXCEPTION(Error, writeFillStyles(out, {fill}));
    }

    void buttons_data() {
        QTest::addColumn<QByteArray>("actions");
        QTest::addColumn<QString>("bytes");
        // id, no menu, 11 bytes to the actions; a record hit-testing shape 4 at depth 1
        // with no matrix and no colour change; the end of records; the last condition, on
        // release over the button; its actions; their end.
        const char* head = "05 00 00 0B 00 08 04 00 01 00 02 00 00 00 00 00 08 00 ";
        QTest::newRow("address") << QByteArray("url")
                                 << hex(head) + hex("83 09 00 61 00 5F 62 6C 61 6E 6B 00 00");
        // SetTarget "_level0", GotoFrame 258, SetTarget "": the movie's timeline, not the
        // page sprite's.
        QTest::newRow("frame")
            << QByteArray("frame")
            << hex(head) + hex("8B 08 00 5F 6C 65 76 65 6C 30 00 81 02 00 02 01 8B 01 00 00 00");
    }

    void buttons() {
        QFETCH(QByteArray, actions);
        QFETCH(QString, bytes);
        const std::vector<uint8_t> body = defineButton2(
            5, 4, actions == "url" ? openUrlActions("a") : gotoMovieFrameActions(258));
        QCOMPARE(hex(body), bytes);
    }
    // libjpeg's memory destination writes into the vector given, and into a buffer of its own
    // once the stream outgrows it; either way the vector ends up holding exactly one whole
    // stream, also when it held a longer one before.
    void jpegStreamsAreWholeAndExact_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("noise");
        QTest::addColumn<bool>("afterALongerStream");
        QTest::newRow("small, flat") << 16 << 8 << false << false;
        QTest::newRow("noise, beyond the first buffer") << 1200 << 900 << true << false;
        QTest::newRow("small, into a vector that held noise") << 16 << 8 << false << true;
    }

    void jpegStreamsAreWholeAndExact() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, noise);
        QFETCH(bool, afterALongerStream);
        const JpegEncoder encoder(100);
        std::vector<uint8_t> out;
        if (afterALongerStream) {
            const std::vector<uint8_t> big = greyPixels(1200, 900, true);
            encoder.encode(Bitmap{1200, 900, 4800, big.data(), nullptr}, out);
        }
        const std::vector<uint8_t> pixels = greyPixels(width, height, noise);
        const Bitmap bitmap{width, height, width * 4, pixels.data(), nullptr};
        encoder.encode(bitmap, out);

        std::vector<uint8_t> fresh;
        encoder.encode(bitmap, fresh);
        QVERIFY(out == fresh);
        QCOMPARE(hex({out.end() - 2, out.end()}), hex("FF D9"));
        const DecodedJpeg decoded = decodeJpeg(out);
        QCOMPARE(decoded.warnings, 0L);
        QCOMPARE(decoded.width, width);
        QCOMPARE(decoded.height, height);
        const uint8_t* lastPixel = pixels.data() + pixels.size() - 4;
        for (int c = 0; c < 3; ++c) {
            QVERIFY(std::abs(decoded.first[size_t(c)] - pixels[0]) <= 6);
            QVERIFY(std::abs(decoded.last[size_t(c)] - lastPixel[0]) <= 6);
        }
    }

    void jpegRefusesWhatLibjpegRefuses() {
        const uint8_t pixel[4] = {};
        std::vector<uint8_t> out;
        QVERIFY_THROWS_EXCEPTION(Error,
                                 JpegEncoder(85).encode(Bitmap{0, 1, 4, pixel, nullptr}, out));
        QVERIFY_THROWS_EXCEPTION(Error,
                                 JpegEncoder(85).encode(Bitmap{70000, 1, 0, pixel, nullptr}, out));
    }
};

QTEST_APPLESS_MAIN(ImageWriterTest)
#include "image_writer_test.moc"
