// The SWF side of text: glyph shapes, DefineFont3 and DefineText2 against hand-worked bytes,
// and the layout that keeps every glyph where the page puts it.
#include "bit_writer.h"
#include "font_writer.h"
#include "movie_fonts.h"
#include "text_layout.h"
#include "text_writer.h"

#include <QTest>
#include <cmath>
#include <string>
#include <vector>

using namespace pdf2swf;

Q_DECLARE_METATYPE(pdf2swf::GlyphOutline)

namespace {

// Bytes from fields written as bit strings, spaces between fields, zero-padded at the end.
std::vector<uint8_t> bitBytes(const std::string& fields) {
    std::vector<uint8_t> out;
    int used = 8;
    for (char c : fields) {
        if (c != '0' && c != '1') {
            continue;
        }
        if (used == 8) {
            out.push_back(0);
            used = 0;
        }
        if (c == '1') {
            out.back() = static_cast<uint8_t>(out.back() | (0x80 >> used));
        }
        ++used;
    }
    return out;
}

std::vector<uint8_t> concat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

// Bytes as hex, so that a failure shows where they differ.
QByteArray hex(const std::vector<uint8_t>& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()))
        .toHex(' ');
}

// A quarter-round wedge: a line, a curve and the closing line back to the start.
GlyphOutline wedge() {
    GlyphOutline outline;
    outline.advance = 50;
    outline.contours.push_back({{0, 0}, {{false, {}, {40, 0}}, {true, {40, -40}, {0, -40}}}});
    return outline;
}

const char* const kWedgeShape =
    "0001 0000"                                // one fill bit, no line bits
    "0 0 0 0 1 1 00001 0 0 1"                  // move to 0,0 and fill style 0 = 1
    "1 1 0101 0 0 0101000"                     // horizontal line +40, 7 bits
    "1 0 0101 0000000 1011000 1011000 0000000" // curve: control 0,-40, anchor -40,0
    "1 1 0101 0 1 0101000"                     // vertical line +40 closes
    "000000";                                  // end of shape

GlyphOutline box(int32_t advance) {
    GlyphOutline outline;
    outline.advance = advance;
    outline.contours.push_back({{0, 0}, {{false, {}, {100, 0}}, {false, {}, {100, -100}}}});
    return outline;
}

} // namespace

class TextWriterTest : public QObject {
    Q_OBJECT

private slots:
    void glyphShape_data() {
        QTest::addColumn<GlyphOutline>("outline");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("line, curve, closing line") << wedge() << hex(bitBytes(kWedgeShape));
        GlyphOutline wide;
        wide.contours.push_back({{0, 0}, {{false, {}, {100000, 0}}}});
        // An edge needing more than 17 bits is split in halves that fit.
        QTest::newRow("100000-unit edge") << wide
                                          << hex(bitBytes("0001 0000 0 0 0 0 1 1 00001 0 0 1"
                                                          "1 1 1111 0 0 01100001101010000"
                                                          "1 1 1111 0 0 01100001101010000"
                                                          "1 1 1111 0 0 10011110010110000"
                                                          "1 1 1111 0 0 10011110010110000"
                                                          "000000"));
        // A blank glyph (a space) still selects the fill, as each glyph's first record must.
        QTest::newRow("blank") << GlyphOutline{}
                               << hex(bitBytes("0001 0000 0 0 0 0 1 1 00001 0 0 1 000000"));
    }

    void glyphShape() {
        QFETCH(GlyphOutline, outline);
        QFETCH(QByteArray, expected);
        BitWriter out;
        FontWriter::glyphShape(out, outline);
        QCOMPARE(hex(out.bytes()), expected);
    }

    void defineFont3() {
        const GlyphOutline glyph = wedge();
        FontDefinition font;
        font.fontId = 1;
        font.name = "F";
        font.ascent = 30;
        font.descent = 10;
        font.glyphs = {{&glyph, 0x41}};
        const std::vector<uint8_t> shape = bitBytes(kWedgeShape);
        const auto expected = concat({
            {0x01, 0x00}, // font id
            {0x84},       // has layout, wide codes
            {0x00},       // no language
            {0x01, 'F'},  // name
            {0x01, 0x00}, // one glyph
            {0x04, 0x00}, // its shape follows the two offsets
            {0x10, 0x00}, // the code table follows its 12 bytes
            shape,        //
            {0x41, 0x00}, // code table: 'A'
            {0x1e, 0x00}, // ascent 30
            {0x0a, 0x00}, // descent 10
            {0x00, 0x00}, // leading
            {0x32, 0x00}, // advance 50
            bitBytes("00111 0000000 0101000 1011000 0000000"), // bounds 0..40, -40..0
            {0x00, 0x00},                                      // no kerning
        });
        QCOMPARE(hex(FontWriter::defineFont3(font)), hex(expected));
    }

    // Offsets past 64 KB take four bytes each, counted from the offset table's start.
    void wideOffsets() {
        const GlyphOutline glyph = wedge(); // 12 bytes of shape
        FontDefinition font;
        font.name = "F";
        font.glyphs.assign(6000, {&glyph, 0x41});
        const std::vector<uint8_t> body = FontWriter::defineFont3(font);
        auto u32At = [&body](size_t at) {
            return uint32_t(body[at]) | uint32_t(body[at + 1]) << 8 | uint32_t(body[at + 2]) << 16 |
                   uint32_t(body[at + 3]) << 24;
        };
        QCOMPARE(body[2], uint8_t(0x8c)); // has layout, wide offsets, wide codes
        const size_t table = 8;           // id, flags, language, name "F", glyph count
        QCOMPARE(u32At(table), uint32_t(6001 * 4));
        QCOMPARE(u32At(table + 4), uint32_t(6001 * 4 + 12));
        QCOMPARE(u32At(table + 6000 * 4), uint32_t(6001 * 4 + 6000 * 12)); // the code table
        QCOMPARE(body[table + 6001 * 4 + 6000 * 12], uint8_t(0x41));
    }

    void defineText2() {
        TextDefinition text;
        text.textId = 2;
        text.bounds = {0, 100, -50, 10};
        text.matrix.translateX = 20;
        text.matrix.translateY = 40;
        text.records.push_back({1, 240, {0xFF, 0, 0, 0xFF}, 0, 0, {{0, 120}, {1, 130}}});
        // A second record on the next line in the same style says only where it starts.
        text.records.push_back({1, 240, {0xFF, 0, 0, 0xFF}, -5, 300, {{1, 0}}});
        // A third in another font, starting where the pen stands, says no x.
        text.records.push_back({2, 240, {0xFF, 0, 0, 0xFF}, -5, 300, {{0, 7}}});
        const auto expected = concat({
            {0x02, 0x00},
            bitBytes("01000 00000000 01100100 11001110 00001010"), // bounds in 8 bits
            bitBytes("0 0 00111 0010100 0101000"),                 // translate 20, 40
            // Glyph and advance bits: 9 would do, 15 make each entry two whole bytes.
            {0x01, 0x0f},
            {0x8f},                                          // font, colour, y, x
            {0x01, 0x00, 0xff, 0x00, 0x00, 0xff},            // font 1, red
            {0x00, 0x00, 0x00, 0x00},                        // x 0, y 0
            {0xf0, 0x00, 0x02},                              // height 240, two glyphs
            bitBytes("0 000000001111000 1 000000010000010"), // advances 120, 130
            {0x83, 0xfb, 0xff, 0x2c, 0x01, 0x01},            // y and x only: -5, 300
            bitBytes("1 000000000000000"),                   //
            {0x88, 0x02, 0x00, 0xf0, 0x00, 0x01},            // font 2, height, one glyph
            bitBytes("0 000000000000111"),                   //
            {0x00},                                          // end of records
        });
        QCOMPARE(hex(TextWriter::defineText2(text)), hex(expected));
    }

    void glyphsDefinedOncePerMovie() {
        MovieFonts fonts;
        const auto font = fonts.addFont({"Sans", false, false, 18000, 4000});
        uint16_t id = 10;
        auto nextId = [&id] {
            return id++;
        };

        // Page 1 shows glyphs 7 and 3; they are defined in code order.
        fonts.add(font, 7, 'b', box(1000));
        fonts.add(font, 3, 'a', box(2000));
        QVERIFY2(fonts.has(font, 7), "a waiting glyph is known");
        const auto page1 = fonts.commitPage(nextId);
        QVERIFY2(page1.size() == 1, "page 1 defines one font");
        QVERIFY2(fonts.slot(font, 3).fontId == 10 && fonts.slot(font, 3).index == 0 &&
                     fonts.slot(font, 7).index == 1,
                 "glyphs are indexed in code order");

        // Page 2 shows a new glyph beside old ones: a font with only the new glyph.
        QVERIFY2(fonts.has(font, 3) && !fonts.has(font, 9), "defined glyphs are remembered");
        fonts.add(font, 9, 'c', box(1500));
        const auto page2 = fonts.commitPage(nextId);
        QVERIFY2(page2.size() == 1 && page2[0][0] == 11 && page2[0][9] == 1,
                 "page 2 defines font 11 with one glyph (count after the name)");
        QVERIFY2(fonts.slot(font, 9).fontId == 11 && fonts.slot(font, 9).index == 0 &&
                     fonts.slot(font, 3).fontId == 10,
                 "old glyphs keep their font");

        // Page 3 shows old glyphs only, page 4 is written another way.
        QVERIFY2(fonts.commitPage(nextId).empty(), "no new glyphs, no font");
        fonts.add(font, 12, 'd', box(1500));
        fonts.discardPage();
        QVERIFY2(!fonts.has(font, 12), "a discarded page's glyphs are forgotten");
    }

    // A line of steady steps with one far jump and one glyph of another font: the jump starts
    // a record of its own rather than widen every advance, the other font's glyph starts one
    // where the pen already stands; every glyph is at its own origin.
    void textRunRecordsFollowThePen() {
        MovieFonts fonts;
        const auto sans = fonts.addFont({"Sans", false, false, 0, 0});
        const auto serif = fonts.addFont({"Serif", false, false, 0, 0});
        fonts.add(sans, 1, 'x', box(2000));
        fonts.add(serif, 1, 'y', box(2000));
        uint16_t id = 1;
        fonts.commitPage([&id] { return id++; });

        TextRun run;
        std::vector<int32_t> xs;
        for (int i = 0; i < 40; ++i) {
            xs.push_back(i * 100 + (i >= 20 ? 20000 : 0));
            run.add({i == 10 ? serif : sans, 1, 240, 0, 0, -240, double(xs.back()), 0, {}});
        }
        const TextDefinition text = run.layout(fonts);
        QCOMPARE(text.records.size(), size_t(4)); // sans, serif, sans, sans after the jump
        std::vector<int32_t> placed;
        int32_t pen = 0;
        std::vector<bool> saysX;
        for (const TextRecord& record : text.records) {
            saysX.push_back(&record == &text.records.front() || record.x != pen);
            pen = record.x;
            for (const TextGlyphEntry& entry : record.glyphs) {
                placed.push_back(pen);
                pen += entry.advance;
            }
        }
        QCOMPARE(placed, xs);
        QCOMPARE(saysX, (std::vector<bool>{true, false, false, true}));
        const std::vector<uint8_t> body = TextWriter::defineText2(text);
        // After the id, the bounds (5 + 4 * 17 bits) and the identity matrix (one byte).
        QCOMPARE(int(body[2 + 10 + 1]) + int(body[2 + 10 + 2]), 16); // entries of two bytes
    }

    // Glyphs of 1/3-twip advances at 12 pt: each glyph lands within half a twip of its place
    // however long the line, and the line's upright neighbours of other sizes share its text.
    void textRunKeepsPositions() {
        MovieFonts fonts;
        const auto font = fonts.addFont({"Sans", false, false, 0, 0});
        fonts.add(font, 1, 'x', box(6000));
        uint16_t id = 1;
        fonts.commitPage([&id] { return id++; });

        TextRun run;
        const double size = 240.0;
        for (int i = 0; i < 300; ++i) {
            const PlacedGlyph glyph{font, 1, size, 0, 0, -size, 1000 + i * 70.0 / 3.0, 2000, {}};
            QVERIFY2(run.accepts(glyph), "a line of upright glyphs is one text");
            run.add(glyph);
        }
        const PlacedGlyph smaller{font, 1, 180, 0, 0, -180, 1000, 2400, {}};
        QVERIFY2(run.accepts(smaller), "upright text of another size joins the text");
        run.add(smaller);
        const TextDefinition text = run.layout(fonts);
        const SwfMatrix upright{0x10000, 0, 0, 0x10000, 1000, 2000};
        QVERIFY2(text.matrix == upright, "upright text has an unscaled matrix at its first glyph");
        double worst = 0;
        size_t n = 0;
        for (const TextRecord& record : text.records) {
            int32_t x = record.x;
            for (const TextGlyphEntry& entry : record.glyphs) {
                if (n < 300) {
                    worst = std::max(worst, std::abs(1000 + x - (1000 + n * 70.0 / 3.0)));
                }
                x += entry.advance;
                ++n;
            }
        }
        QVERIFY2(n == 301, "every glyph is in a record");
        QVERIFY2(worst <= 0.5, qPrintable(QString("worst %1 twips").arg(worst)));
        QVERIFY2(text.records.back().height == 180 && text.records.back().y == 400,
                 "the smaller line has its own height and baseline");

        // Rotated a quarter turn: another matrix, so another text; the em stays 240 twips.
        const PlacedGlyph turned{font, 1, 0, -size, -size, 0, 500, 500, {}};
        QVERIFY2(!run.accepts(turned), "a turned glyph starts a text of its own");
        TextRun turnedRun;
        turnedRun.add(turned);
        const TextDefinition turnedText = turnedRun.layout(fonts);
        const SwfMatrix quarterTurn{0, -0x10000, 0x10000, 0, 500, 500};
        QVERIFY2(turnedText.records[0].height == 240 && turnedText.matrix == quarterTurn,
                 "rotated text carries its rotation in the matrix");

        // Records place glyphs with 16-bit offsets from the text's origin.
        const PlacedGlyph far{font, 1, size, 0, 0, -size, 1000 + 40000, 2000, {}};
        QVERIFY2(!run.accepts(far), "a glyph out of a record's reach starts a new text");
    }
};

QTEST_APPLESS_MAIN(TextWriterTest)
#include "text_writer_test.moc"
