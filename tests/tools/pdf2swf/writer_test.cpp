// The SWF writer's encodings against hand-worked bits and bytes, and the fill areas it
// builds against the fill rules.
#include "bit_writer.h"
#include "checked_fields.h"
#include "error.h"
#include "fill_area.h"
#include "matrix.h"
#include "page_drawing.h"
#include "place_object.h"
#include "rect.h"
#include "shape_records.h"
#include "shape_styles.h"

#include <QTest>
#include <functional>
#include <string>

using namespace pdf2swf;

namespace {

// Only the colour is set; the other FillStyle fields keep their defaults, which newStyles writes
// as the solid fill type 0x00 in the expected bytes below.
FillStyle solidFill(Rgba color) {
    FillStyle fill;
    fill.color = color;
    return fill;
}

// The written bits as '0'/'1'; the last byte's padding must be zero and is left out.
QString bitString(const BitWriter& out, int expectedLength) {
    // Each byte is read from its most significant bit down, the order the expected strings are
    // written in.
    QString bits;
    for (uint8_t byte : out.bytes()) {
        for (int i = 7; i >= 0; --i) {
            bits += (byte >> i) & 1 ? '1' : '0';
        }
    }
    // If eight or more bits lie past the expected length, or any of them is a 1, the whole string
    // is returned, so the comparison fails and shows every bit. For example, byte 0xF0 against
    // "1111" leaves the padding "0000" and gives "1111". An expected length of zero passes only
    // when nothing at all was written.
    if (bits.size() - expectedLength >= 8 || bits.mid(expectedLength).contains('1')) {
        return bits;
    }
    return bits.left(expectedLength);
}

// Spaces only group the fields for reading; they are stripped before comparing.
QString fields(const char* spaced) {
    return QString(spaced).remove(' ');
}

// The first point is the start and each later point is a straight segment to it. The edge back to
// the start is not stored; it is implied by closed, and fillWinding walks it.
Contour polygon(std::initializer_list<Point> points) {
    Contour c;
    c.start = *points.begin();
    for (auto it = points.begin() + 1; it != points.end(); ++it) {
        c.segments.push_back({{}, *it, false});
    }
    c.closed = true;
    return c;
}

// The winding number at (x, y) of the edges carrying the fill, each turned so that the
// fill lies on its right: SWF's edge sides, read back as one region.
int fillWinding(const std::vector<ShapePart>& parts, double x, double y) {
    int winding = 0;
    for (const ShapePart& part : parts) {
        // A part filling with fill1 counts its edges as they run, and any other part counts them
        // reversed, so the parts add up as one region.
        const int sign = part.fill1 ? 1 : -1;
        for (const Contour& c : part.contours) {
            Point a = c.start;
            // The pass with i equal to the segment count walks the closing edge from the last
            // point back to start.
            for (size_t i = 0; i <= c.segments.size(); ++i) {
                const Point b = i < c.segments.size() ? c.segments[i].to : c.start;
                const double cross = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
                // The half-open test a.y <= y < b.y counts an edge once where two edges meet at
                // the sample's height. Edges towards larger y with the point on one side add, and
                // edges back with the point on the other side subtract.
                if (a.y <= y && b.y > y && cross > 0) {
                    winding += sign;
                } else if (b.y <= y && a.y > y && cross < 0) {
                    winding -= sign;
                }
                a = b;
            }
        }
    }
    return winding;
}

} // namespace

// Registering these types lets QTest data columns carry contour lists and encoder functions.
Q_DECLARE_METATYPE(pdf2swf::Contour)
using Encoding = std::function<void(BitWriter&)>;
Q_DECLARE_METATYPE(Encoding)

class WriterTest : public QObject {
    Q_OBJECT

private slots:
    // Each field at its limit and one step past it: the first is written as worked out by
    // hand, the second refused, never cut to fit or wrapped.
    void checkedFields_data() {
        // Each row pairs an encoder, run on a fresh BitWriter, with the bits it must produce.
        QTest::addColumn<Encoding>("encode");
        QTest::addColumn<QString>("expected"); // empty: refused
        // The value is written low byte first: FIXED8 -128 is 0x8000 and comes out as 00000000
        // then 10000000.
        auto u16 = [](BitWriter& out, uint16_t v) {
            out.u16(v);
        };
        // Four unsigned bits hold 0 to 15; 16 would need a fifth.
        QTest::newRow("UB[4] 15") << Encoding([](BitWriter& o) { o.bits(15, 4); })
                                  << fields("1111");
        QTest::newRow("UB[4] 16") << Encoding([](BitWriter& o) { o.bits(16, 4); }) << QString();
        // Three signed bits hold -4 to 3, so -4 is 100 in two's complement, and 4 and -5 are each
        // one past an end.
        QTest::newRow("SB[3] -4") << Encoding([](BitWriter& o) { o.signedBits(-4, 3); })
                                  << fields("100");
        QTest::newRow("SB[3] 4") << Encoding([](BitWriter& o) { o.signedBits(4, 3); }) << QString();
        QTest::newRow("SB[3] -5") << Encoding([](BitWriter& o) { o.signedBits(-5, 3); })
                                  << QString();
        // A five-bit count reaches 31, so each coordinate spans -2^30 to 2^30 - 1. Xmin is a one
        // followed by thirty zeros, Xmax is a zero followed by thirty ones, and the zero Y values
        // are still written at 31 bits.
        QTest::newRow("RECT 2^30 - 1: 31 bits")
            << Encoding([](BitWriter& o) { writeRect(o, -(1 << 30), (1 << 30) - 1, 0, 0); })
            << fields("11111 1000000000000000000000000000000 0111111111111111111111111111111 "
                      "0000000000000000000000000000000 0000000000000000000000000000000");
        QTest::newRow("RECT 2^30")
            << Encoding([](BitWriter& o) { writeRect(o, 0, 1 << 30, 0, 0); }) << QString();
        QTest::newRow("RECT -2^30 - 1")
            << Encoding([](BitWriter& o) { writeRect(o, -(1 << 30) - 1, 0, 0, 0); }) << QString();
        // 16.16: 16384 - 2^-16 is 0x3FFFFFFF, the most 31 bits hold.
        QTest::newRow("FIXED scale below 16384")
            << Encoding([](BitWriter& o) {
                   // Expected: the scale flag, a scale width of 31, ScaleX 0x3FFFFFFF, ScaleY
                   // 65536 (1.0), no rotation, a translation width of 1, and one zero bit for each
                   // coordinate.
                   writeMatrix(o, swfMatrix(16384 - 1.0 / 65536, 0, 0, 1, 0, 0));
               })
            << fields("1 11111 0111111111111111111111111111111 00000000000000 1 0000000000000000 "
                      "0 00001 0 0");
        QTest::newRow("FIXED scale 16384")
            << Encoding([](BitWriter& o) { writeMatrix(o, swfMatrix(16384, 0, 0, 1, 0, 0)); })
            << QString();
        // This is just below -16384, whose 16.16 value -2^30 is the lowest that 31 bits hold.
        QTest::newRow("FIXED skew -16384.00001") << Encoding([](BitWriter& o) {
            writeMatrix(o, swfMatrix(1, -16384.00001, 0, 1, 0, 0));
        }) << QString();
        // 2^30 twips is one past the largest translation that 31 signed bits hold.
        QTest::newRow("translation 2^30 twips")
            << Encoding([](BitWriter& o) { writeMatrix(o, swfMatrix(1, 0, 0, 1, 1 << 30, 0)); })
            << QString();
        // 1073741823.5 is 2^30 - 1 plus a half. It rounds to 2^30, so the limit has to hold for
        // the rounded value, not the input.
        QTest::newRow("twips rounding up past 2^30 - 1")
            << Encoding([](BitWriter&) { twipsField(1073741823.5, "x"); }) << QString();
        // Signed 8.8 spans -128 to 127.99609375, and -128 is 0x8000.
        QTest::newRow("FIXED8 -128")
            << Encoding([u16](BitWriter& o) { u16(o, fixed8Field(-128, "x")); })
            << fields("00000000 10000000");
        QTest::newRow("FIXED8 128")
            << Encoding([u16](BitWriter& o) { u16(o, fixed8Field(128, "x")); }) << QString();
        // 255.99609375 is 255 + 255/256, the largest unsigned 8.8 value, written as 0xFFFF.
        QTest::newRow("UFIXED8 255.99609375")
            << Encoding([u16](BitWriter& o) { u16(o, ufixed8Field(255.99609375, "x")); })
            << fields("11111111 11111111");
        QTest::newRow("UFIXED8 256")
            << Encoding([u16](BitWriter& o) { u16(o, ufixed8Field(256, "x")); }) << QString();
        // An unsigned field refuses even a small negative value rather than clamping it to zero.
        QTest::newRow("UFIXED8 -0.01")
            << Encoding([u16](BitWriter& o) { u16(o, ufixed8Field(-0.01, "x")); }) << QString();
        QTest::newRow("UI16 65535")
            << Encoding([u16](BitWriter& o) { u16(o, u16Field(65535, "x")); })
            << fields("11111111 11111111");
        QTest::newRow("UI16 65536: an action 65536 bytes long")
            << Encoding([u16](BitWriter& o) { u16(o, u16Field(65536, "x")); }) << QString();
    }
    void checkedFields() {
        QFETCH(Encoding, encode);
        QFETCH(QString, expected);
        BitWriter out;
        // An empty expectation means the encoder must throw Error; whatever it wrote before
        // throwing is not looked at.
        if (expected.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(Error, encode(out));
        } else {
            encode(out);
            QCOMPARE(bitString(out, int(expected.size())), expected);
        }
    }

    void straightEdges_data() {
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("dy");
        QTest::addColumn<QString>("expected");
        // TypeFlag StraightFlag NumBits-2 GeneralLineFlag [VertLineFlag] deltas
        QTest::newRow("one twip right") << 1 << 0 << fields("11 0000 0 0 01");
        QTest::newRow("one twip up") << 0 << -1 << fields("11 0000 0 1 11");
        // 3 and -4 each need 3 signed bits, giving NumBits-2 of 1 and a general line carrying both
        // deltas.
        QTest::newRow("general, negative") << 3 << -4 << fields("11 0001 1 011 100");
        // The four-bit count caps a delta at 17 bits, so deltas run from -65536 to 65535.
        QTest::newRow("widest field") << 65535 << 0 << fields("11 1111 0 0 01111111111111111");
        QTest::newRow("most negative in 17 bits")
            << 0 << -65536 << fields("11 1111 0 1 10000000000000000");
        // 65536 does not fit in 17 bits, so it is written as two edges of 32768 each.
        QTest::newRow("17 bits too few: two halves")
            << 65536 << 0 << fields("11 1111 0 0 01000000000000000  11 1111 0 0 01000000000000000");
        // 70000 halves into 35000 twice, while -5 splits into -3 then -2, so the two edges
        // together still move 70000 and -5.
        QTest::newRow("general, split, rounded halves add up")
            << 70000 << -5
            << fields("11 1111 1 01000100010111000 11111111111111101"
                      "  11 1111 1 01000100010111000 11111111111111110");
        // A zero move writes nothing, which the empty expectation checks.
        QTest::newRow("zero: nothing") << 0 << 0 << QString();
    }
    void straightEdges() {
        QFETCH(int, dx);
        QFETCH(int, dy);
        QFETCH(QString, expected);
        BitWriter out;
        // The style bit counts passed here do not appear in edge records.
        ShapeRecordWriter(out, 1, 1).straightEdge(dx, dy);
        QCOMPARE(bitString(out, int(expected.size())), expected);
    }

    void curvedEdges_data() {
        QTest::addColumn<QList<int>>("deltas");
        QTest::addColumn<QString>("expected");
        // TypeFlag StraightFlag NumBits-2 control dx dy, anchor dx dy
        QTest::newRow("small") << QList<int>{10, 0, 10, -3}
                               << fields("10 0011 01010 00000 01010 11101");
        // A delta of 70000 is past 17 bits, so the curve is written as two curves with every delta
        // halved to 35000.
        QTest::newRow("halved where 17 bits do not hold it")
            << QList<int>{70000, 0, 70000, 0}
            << fields("10 1111 01000100010111000 00000000000000000 01000100010111000 "
                      "00000000000000000"
                      "  10 1111 01000100010111000 00000000000000000 01000100010111000 "
                      "00000000000000000");
    }
    void curvedEdges() {
        QFETCH(QList<int>, deltas);
        QFETCH(QString, expected);
        BitWriter out;
        ShapeRecordWriter(out, 1, 1).curvedEdge(deltas[0], deltas[1], deltas[2], deltas[3]);
        QCOMPARE(bitString(out, int(expected.size())), expected);
    }

    void styleChanges_data() {
        QTest::addColumn<int>("fillBits");
        QTest::addColumn<int>("lineBits");
        QTest::addColumn<bool>("move");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("fill0");
        QTest::addColumn<int>("fill1");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("expected");
        // TypeFlag NewStyles LineStyle FillStyle1 FillStyle0 MoveTo [MoveBits x y] [styles]
        QTest::newRow("move to the origin, fill on the right")
            << 1 << 0 << true << 0 << 0 << -1 << 1 << -1 << fields("0 0 0 1 0 1 00001 0 0 1");
        // MoveBits is 10 because 300 needs ten signed bits and -20 needs six. -20 is 1111101100,
        // 300 is 0100101100, and line index 2 takes both line bits.
        QTest::newRow("negative move, line only")
            << 1 << 2 << true << -20 << 300 << -1 << -1 << 2
            << fields("0 0 1 0 0 1 01010 1111101100 0100101100 10");
        // An index set to 0 still raises its flag and writes zeros, unlike an index left unset.
        QTest::newRow("no move, both fills cleared")
            << 2 << 0 << false << 0 << 0 << 0 << 0 << -1 << fields("0 0 0 1 1 0 00 00");
    }
    void styleChanges() {
        QFETCH(int, fillBits);
        QFETCH(int, lineBits);
        QFETCH(bool, move);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, fill0);
        QFETCH(int, fill1);
        QFETCH(int, line);
        QFETCH(QString, expected);
        ShapeRecordWriter::StyleChange change;
        if (move) {
            change.moveTo = Point{x, y};
        }
        // A -1 in the data leaves the optional unset, so its flag stays 0. A 0 is a real index and
        // is written.
        if (fill0 >= 0) {
            change.fill0 = uint16_t(fill0);
        }
        if (fill1 >= 0) {
            change.fill1 = uint16_t(fill1);
        }
        if (line >= 0) {
            change.line = uint16_t(line);
        }
        BitWriter out;
        ShapeRecordWriter(out, fillBits, lineBits).styleChange(change);
        QCOMPARE(bitString(out, int(expected.size())), expected);
    }

    // The two styles take different paths through the flags. The miter join writes its 8.8 limit
    // after the flag bytes, while the bevel hairline goes straight to its colour.
    void lineStyles() {
        LineStyle miter;
        miter.width = 40;
        miter.cap = LineCap::None;
        miter.join = LineJoin::Miter;
        miter.miterLimit = 3;
        miter.color = {0x11, 0x22, 0x33, 0x80};
        LineStyle hairline;
        // The hairline's colour is never set, so its expected bytes 0, 0, 0, 0xFF are LineStyle's
        // default colour. Its width is 0 and both no-scale flags are raised.
        hairline.hairline = true;
        hairline.cap = LineCap::Square;
        hairline.join = LineJoin::Bevel;
        hairline.noClose = true;
        BitWriter out;
        writeLineStyles(out, {miter, hairline});
        const std::vector<uint8_t> expected = {
            2, // count
            40,
            0,               // width
            0b01'10'0'0'0'0, // StartCap none, Join miter, colour, scaling, no hinting
            0b00000'0'01,    // NoClose 0, EndCap none
            0x00,
            0x03, // miter limit 3.0 in 8.8
            0x11,
            0x22,
            0x33,
            0x80, // RGBA
            0,
            0,               // hairline: width 0
            0b10'01'0'1'1'0, // square, bevel, not scaled either way
            0b00000'1'10,    // NoClose, EndCap square
            0,
            0,
            0,
            0xFF,
        };
        QCOMPARE(out.bytes(), expected);
    }

    void clipPlacement() {
        // The bytes are a flags byte 0x42, then depth 3, character id 0x1234 and clip depth 9,
        // each 16-bit value written low byte first.
        const std::vector<uint8_t> expected = {0x42, 3, 0, 0x34, 0x12, 9, 0};
        QCOMPARE(placeObject2({0x1234, 3, false, 9}), expected);
    }

    void pageDrawingJoinsOnlyShapesApart() {
        auto square = [](int32_t x, uint8_t red) {
            Shape shape;
            shape.fills.push_back(solidFill({red, 0, 0, 255}));
            shape.parts.push_back(
                {{polygon({{x, 0}, {x + 100, 0}, {x + 100, 100}, {x, 100}})}, 0, 1, 0});
            return shape;
        };
        PageDrawing drawing;
        drawing.paint(square(0, 1));
        drawing.paint(square(200, 2)); // apart: joins, its style moved to index 2
        drawing.paint(square(250, 3)); // over the second: a shape of its own
        drawing.beginClip(fillArea({polygon({{0, 0}, {50, 0}, {50, 50}})}, FillRule::NonZero, 1));
        drawing.paint(square(1000, 4)); // apart from all, but inside the clip
        drawing.paint(square(2000, 5)); // apart, in the same clip: joins
        drawing.endClip();
        drawing.paint(square(3000, 6)); // after the clip: a shape of its own

        // Paints between clip changes share a layer; apart, they share its last shape too.
        const auto& layers = drawing.layers();
        // There are four layers: paints before the clip, the clip itself, the paints inside it,
        // and the paint after it. The square at 250 overlaps the one at 200 (200 to 300 against
        // 250 to 350), so layer 0 holds two shapes.
        QCOMPARE(layers.size(), size_t(4));
        QCOMPARE(layers[0].shapes.size(), size_t(2));
        // The joined shape holds both squares' fills. The second square's red 2 is at fills[1],
        // style index 2, and its part was renumbered to fill1 2 to match.
        QCOMPARE(layers[0].shapes[0].fills.size(), size_t(2));
        QCOMPARE(layers[0].shapes[0].fills[1].color.red, uint8_t(2));
        QCOMPARE(layers[0].shapes[0].parts[1].fill1, uint16_t(2));
        QVERIFY(layers[1].clip);
        QCOMPARE(layers[1].clipEnd, size_t(2));
        QCOMPARE(layers[2].shapes.size(), size_t(1));
        QCOMPARE(layers[2].shapes[0].fills.size(), size_t(2));
        QVERIFY(!layers[3].clip);
    }

    void newStylesRecordEndsOnAByte_data() {
        QTest::addColumn<int>("offset");
        for (int offset = 0; offset < 8; ++offset) {
            // Offsets 0 to 7 cover every bit position within a byte where the record can start.
            QTest::addRow("after %d bits", offset) << offset;
        }
    }
    void newStylesRecordEndsOnAByte() {
        QFETCH(int, offset);
        Shape red;
        red.fills.push_back(solidFill({0xFF, 0, 0, 0xFF}));
        BitWriter out;
        // Zero bits written first shift where the record starts without adding any 1s.
        out.bits(0, offset);
        ShapeRecordWriter(out, 1, 1).newStyles(red);
        // One solid red fill, no lines, then NumFillBits 1 and NumLineBits 1.
        const std::vector<uint8_t> styles = {1, 0x00, 0xFF, 0, 0, 0xFF, 0, 0x11};
        const auto& bytes = out.bytes();
        QVERIFY(bytes.size() > styles.size());
        // The styles must be the last 8 bytes, starting on a byte boundary.
        QCOMPARE(std::vector<uint8_t>(bytes.end() - 8, bytes.end()), styles);
        // The record's own bits must fill the bytes before the styles exactly.
        const QString bits = bitString(out, 0);
        const QString record = bits.mid(offset);
        // The record opens with type 0, new styles 1, the line flag, both fill flags 0 and move 1.
        // Only the line flag may vary.
        QCOMPARE(record.left(6), (record[2] == '1') ? QString("011001") : QString("010001"));
        const int moveBits = record.mid(6, 5).toInt(nullptr, 2);
        // The record is six flag bits, five for MoveBits, two coordinates, and one line-index bit
        // when the flag is set. At offset 0 that is 6 + 5 + 2*2 + 1 = 16, two whole bytes. Since
        // no padding is counted, only the move width and the optional line field can bring the
        // record to a byte boundary.
        const int length = 6 + 5 + 2 * moveBits + (record[2] == '1' ? 1 : 0);
        QCOMPARE(offset + length, int(bytes.size() - styles.size()) * 8);
        // The move is to 0,0 and the line index is 0, so every bit past MoveBits must be zero.
        QVERIFY(!record.left(length).mid(11).contains('1'));
    }

    void newStylesByHand() {
        Shape red;
        red.fills.push_back(solidFill({0xFF, 0, 0, 0xFF}));
        BitWriter out;
        ShapeRecordWriter(out, 1, 1).newStyles(red);
        // 0 1 1 0 0 1 (new styles, line field, move), move of 2 bits to 0,0, line 0: 16 bits
        const std::vector<uint8_t> expected = {0b01100100, 0b01000000, 1,    0, 0xFF,
                                               0,          0,          0xFF, 0, 0x11};
        QCOMPARE(out.bytes(), expected);
    }

    void fillRules_data() {
        QTest::addColumn<std::vector<Contour>>("contours");
        QTest::addColumn<bool>("evenOdd");
        QTest::addColumn<QList<QPoint>>("inside");
        QTest::addColumn<QList<QPoint>>("outside");
        // Five points joined out of order make a self-crossing star whose centre is wound twice.
        const Contour star =
            polygon({{1000, 0}, {1590, 1810}, {50, 690}, {1950, 690}, {410, 1810}});
        const Contour square = polygon({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}});
        // sameHole runs the same way as square, so its inside has winding 2. reversedHole runs the
        // other way, which gives 0 there.
        const Contour sameHole = polygon({{250, 250}, {750, 250}, {750, 750}, {250, 750}});
        const Contour reversedHole = polygon({{250, 250}, {250, 750}, {750, 750}, {750, 250}});
        const Contour other = polygon({{600, 600}, {1600, 600}, {1600, 1600}, {600, 1600}});
        // Sample points are whole twips; fillRules adds a half to each, so no sample shares a
        // height with an integer vertex.
        const QPoint centre(1000, 1000), tip(1000, 200), far(3000, 3000);
        const QPoint ring(100, 100), hole(500, 500), overlap(800, 800), alone(1400, 1400);
        QTest::newRow("star, nonzero")
            << std::vector{star} << false << QList{centre, tip} << QList{far, QPoint(1000, 1700)};
        QTest::newRow("star, even-odd")
            << std::vector{star} << true << QList{tip} << QList{centre, far};
        QTest::newRow("hole turning the same way, nonzero")
            << std::vector{square, sameHole} << false << QList{ring, hole} << QList{far};
        QTest::newRow("hole turning the same way, even-odd")
            << std::vector{square, sameHole} << true << QList{ring} << QList{hole, far};
        QTest::newRow("hole turning back, nonzero")
            << std::vector{square, reversedHole} << false << QList{ring} << QList{hole, far};
        // overlap lies inside both squares, where the winding is 2.
        QTest::newRow("overlapping squares, nonzero")
            << std::vector{square, other} << false << QList{ring, overlap, alone} << QList{far};
        QTest::newRow("overlapping squares, even-odd")
            << std::vector{square, other} << true << QList{ring, alone} << QList{overlap, far};
    }
    void fillRules() {
        QFETCH(std::vector<Contour>, contours);
        QFETCH(bool, evenOdd);
        QFETCH(QList<QPoint>, inside);
        QFETCH(QList<QPoint>, outside);
        const auto parts = fillArea(contours, evenOdd ? FillRule::EvenOdd : FillRule::NonZero, 1);
        for (const QPoint& p : inside) {
            // Each inside point must be wound exactly once, with either sign depending on the fill
            // side.
            QCOMPARE(std::abs(fillWinding(parts, p.x() + 0.5, p.y() + 0.5)), 1);
        }
        for (const QPoint& p : outside) {
            QCOMPARE(fillWinding(parts, p.x() + 0.5, p.y() + 0.5), 0);
        }
        // Every region is covered once at most: no edge between two filled sides.
        for (int y = 5; y < 2000; y += 50) {
            for (int x = 5; x < 2000; x += 50) {
                QVERIFY(std::abs(fillWinding(parts, x + 0.5, y + 0.5)) <= 1);
            }
        }
    }
};

// The test runs without an application object.
QTEST_APPLESS_MAIN(WriterTest)
#include "writer_test.moc"
