/*
 * Tests three helpers used to show a tool's page progress. ParsePageProgress accepts only an exact
 * "page N of M" line, with N from 0 to M and M above zero, plus an optional trailing carriage
 * return; any other line gives an empty optional. PageValue and PageCaption turn a parsed page
 * into a bar position within a start and span, and into a caption. OutputLines gathers pieces of
 * output into lines, as a pipe might deliver them, keeping at most a cap of bytes per line. Lines
 * are handed to a callback, and finish gives out an unended last line.
 */
#include "convert/OutputLines.h"
#include "convert/PageProgress.h"

#include <QTest>

using namespace flintvale;

// Needed so std::optional<PageProgress> can be stored as QTest row data.
Q_DECLARE_METATYPE(std::optional<PageProgress>)

class PageProgressTest : public QObject {
    Q_OBJECT

private slots:
    void parse_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<std::optional<PageProgress>>("progress");
        // The empty optional that every rejected line must produce.
        const std::optional<PageProgress> none;
        QTest::newRow("first page")
            << QByteArray("page 1 of 60") << std::optional(PageProgress{1, 60});
        QTest::newRow("last page")
            << QByteArray("page 60 of 60") << std::optional(PageProgress{60, 60});
        // A current page of 0 is valid as long as the total is above zero.
        QTest::newRow("none yet") << QByteArray("page 0 of 3") << std::optional(PageProgress{0, 3});
        QTest::newRow("carriage return")
            << QByteArray("page 2 of 3\r") << std::optional(PageProgress{2, 3});
        QTest::newRow("nine digits") << QByteArray("page 999999999 of 999999999")
                                     << std::optional(PageProgress{999999999, 999999999});
        // 4294967297 is 2^32 + 1, which would wrap to 1 in 32 bits and wrongly make a valid "page
        // 1 of 1". The parser must reject it instead.
        QTest::newRow("ten digits overflow") << QByteArray("page 1 of 4294967297") << none;
        QTest::newRow("past the end") << QByteArray("page 4 of 3") << none;
        QTest::newRow("of nothing") << QByteArray("page 0 of 0") << none;
        QTest::newRow("capital") << QByteArray("Page 1 of 2") << none;
        QTest::newRow("leading blank") << QByteArray(" page 1 of 2") << none;
        QTest::newRow("trailing text") << QByteArray("page 1 of 2 done") << none;
        QTest::newRow("cut short") << QByteArray("page 1 of") << none;
        QTest::newRow("sign") << QByteArray("page -1 of 2") << none;
        QTest::newRow("double blank") << QByteArray("page 1  of 2") << none;
        QTest::newRow("empty") << QByteArray() << none;
        QTest::newRow("binary") << QByteArray("page \x01\xff of \x00 2", 16) << none;
        // The explicit length keeps the NUL inside the array, so the parser must not stop reading
        // at it.
        QTest::newRow("nul inside") << QByteArray("page 1 of 2\0", 12) << none;
    }
    void parse() {
        QFETCH(QByteArray, line);
        QFETCH(std::optional<PageProgress>, progress);
        QCOMPARE(ParsePageProgress(line), progress);
    }

    void valueAndCaption() {
        // The value is start + span × page / total. Here 50 + 50 × 12 / 60 = 60, page 0 gives the
        // start (25), and the last page gives start + span (50).
        QCOMPARE(PageValue({12, 60}, 50, 50), 60.0);
        QCOMPARE(PageValue({0, 7}, 25, 25), 25.0);
        QCOMPARE(PageValue({7, 7}, 25, 25), 50.0);
        // The caption is the name, an em dash, then the page wording.
        QCOMPARE(PageCaption(QStringLiteral("report.pdf"), {12, 60}),
                 QStringLiteral("report.pdf \u2014 page 12 of 60"));
    }

    // Pieces as a pipe may cut them; lines longer than the cap (6) keep their first 6 bytes.
    void lines_data() {
        QTest::addColumn<QByteArrayList>("pieces");
        QTest::addColumn<QByteArrayList>("lines");
        QTest::newRow("whole lines") << QByteArrayList{"ab\ncd\n"} << QByteArrayList{"ab", "cd"};
        QTest::newRow("split mid-line")
            << QByteArrayList{"a", "b\nc", "d\n"} << QByteArrayList{"ab", "cd"};
        // An empty line still counts and is handed on as an empty entry.
        QTest::newRow("empty lines") << QByteArrayList{"\n\n"} << QByteArrayList{"", ""};
        QTest::newRow("long in one piece")
            << QByteArrayList{"123456789\nok\n"} << QByteArrayList{"123456", "ok"};
        QTest::newRow("long across pieces")
            << QByteArrayList{"1234", "5678", "9\nok\n"} << QByteArrayList{"123456", "ok"};
        // The last line, with no newline after it, comes out only from finish.
        QTest::newRow("unended last line")
            << QByteArrayList{"ab\ncd"} << QByteArrayList{"ab", "cd"};
        // Ten bytes with no newline: finish hands on only the first 6.
        QTest::newRow("unended and long")
            << QByteArrayList{"12345678", "90"} << QByteArrayList{"123456"};
    }
    void lines() {
        QFETCH(QByteArrayList, pieces);
        QFETCH(QByteArrayList, lines);
        OutputLines splitter(6);
        QByteArrayList seen;
        // Copied because a QByteArrayView does not own the bytes it shows.
        const auto keep = [&](QByteArrayView line) {
            seen.append(line.toByteArray());
        };
        for (const QByteArray& piece : pieces)
            splitter.feed(piece, keep);
        // Without finish, the unended rows would lose their last line.
        splitter.finish(keep);
        QCOMPARE(seen, lines);
    }
};

QTEST_GUILESS_MAIN(PageProgressTest)
#include "test_pageprogress.moc"
