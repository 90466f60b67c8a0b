/*
 * Tests PlanOneToOne, which plans one entry per source. A source is converted to
 * "folder/name.swf", where the name is its file name with any extension replaced by ".swf". It is
 * a repeat when it matches an earlier source once the path is normalised, and under the case-blind
 * setting when it differs from one only in case. It is refused when it is special, or when an
 * earlier source already claims the same output. Case sensitivity applies both to comparing
 * sources and to comparing output names. Refusals name the first claimant's spelling.
 * SpecialSources is also tested: it lists the special sources as failures, in input order.
 */
#include "convert/RunPlan.h"
#include "support/PathHelpers.h"

#include <QTest>

using namespace flintvale;

namespace {

// One planned entry as a table states it: "/out/a.swf", "repeat", or "refused: reason".
QString described(const PlannedEntry& entry) {
    // Turns an entry into the string the table rows expect, so a whole plan compares as one
    // QStringList.
    switch (entry.action) {
    case PlannedEntry::Action::Convert:
        return entry.output;
    case PlannedEntry::Action::Repeat:
        return QStringLiteral("repeat");
    case PlannedEntry::Action::Refuse:
        return QStringLiteral("refused: ") + entry.reason;
    }
    // Reached only for an action outside the three cases.
    return {};
}

// The one path the oneToOne rows treat as special.
const QString special = QStringLiteral("/dev/pipe.pdf");

} // namespace

class RunPlanTest : public QObject {
    Q_OBJECT

private slots:
    void oneToOne_data() {
        QTest::addColumn<QStringList>("sources");
        QTest::addColumn<QString>("text2"); // empty: beside each source
        QTest::addColumn<bool>("caseBlind");
        QTest::addColumn<QStringList>("planned");

        // Shared by rows whose first claimant is spelled "doc.swf".
        const QString docAgain = "refused: another file in this run is saved as doc.swf";
        QTest::newRow("distinct names") << QStringList{"/a/doc.pdf", "/b/other.pdf"} << "/out"
                                        << false << QStringList{"/out/doc.swf", "/out/other.swf"};
        // The trailing slash on the destination does not show in the output path. Only the first
        // of the three keeps the name.
        QTest::newRow("same name from two folders, one destination")
            << QStringList{"/a/doc.pdf", "/b/doc.pdf", "/c/doc.pdf"} << "/out/" << false
            << QStringList{"/out/doc.swf", docAgain, docAgain};
        QTest::newRow("same name from two folders, beside sources")
            << QStringList{"/a/doc.pdf", "/b/doc.pdf"} << "" << false
            << QStringList{"/a/doc.swf", "/b/doc.swf"};
        // ".pdf", ".PDF" and no extension all lead to doc.swf, so the second and third are
        // refused.
        QTest::newRow("extensions differ, result the same")
            << QStringList{"/a/doc.pdf", "/a/doc.PDF", "/a/doc"} << "" << false
            << QStringList{"/a/doc.swf", docAgain, docAgain};
        // Dots in folder names are not taken for an extension, so ".swf" is simply appended to
        // README.
        QTest::newRow("no extension, dotted folder")
            << QStringList{"/src/v1.2/README", "/src/v1.3/README"} << "" << false
            << QStringList{"/src/v1.2/README.swf", "/src/v1.3/README.swf"};
        QTest::newRow("no extension, dotted folders, one destination")
            << QStringList{"/src/v1.2/README", "/src/v1.3/README"} << "/out" << false
            << QStringList{"/out/README.swf",
                           "refused: another file in this run is saved as README.swf"};
        // "/a/./doc.pdf" normalises to the first source, so it is a repeat, not a clash.
        QTest::newRow("same source twice")
            << QStringList{"/a/doc.pdf", "/a/doc.pdf", "/a/./doc.pdf"} << "/out" << false
            << QStringList{"/out/doc.swf", "repeat", "repeat"};
        // This normalises to "/a/doc.PDF", a different source under case-sensitive rules, but its
        // output is the same doc.swf, so it is refused rather than repeated.
        QTest::newRow("folders equal once normalised")
            << QStringList{"/a/doc.pdf", "/a//b/../doc.PDF"} << "" << false
            << QStringList{"/a/doc.swf", docAgain};
        QTest::newRow("names differing in case, case-sensitive")
            << QStringList{"/a/Doc.pdf", "/b/doc.pdf"} << "/out" << false
            << QStringList{"/out/Doc.swf", "/out/doc.swf"};
        // With the case-blind setting, doc.swf and DOC.swf clash with Doc.swf, and both refusals
        // name the first spelling.
        QTest::newRow("names differing in case, case-blind")
            << QStringList{"/a/Doc.pdf", "/b/doc.pdf", "/c/DOC.pdf"} << "/out" << true
            << QStringList{"/out/Doc.swf", "refused: another file in this run is saved as Doc.swf",
                           "refused: another file in this run is saved as Doc.swf"};
        // With the case-blind setting, the second path is the same source in another case, so it
        // is a repeat.
        QTest::newRow("same source in another case, case-blind")
            << QStringList{"/a/doc.pdf", "/A/DOC.PDF"} << "" << true
            << QStringList{"/a/doc.swf", "repeat"};
        // The refused special file claims no output, so "/b/pipe.pdf" still gets pipe.swf.
        QTest::newRow("special file claims no name")
            << QStringList{special, "/b/pipe.pdf"} << "/out" << false
            << QStringList{"refused: is not a regular file", "/out/pipe.swf"};
    }
    void oneToOne() {
        QFETCH(QStringList, sources);
        QFETCH(QString, text2);
        QFETCH(bool, caseBlind);
        QFETCH(QStringList, planned);

        // An empty text2 means each output goes beside its own source.
        const auto folderFor = [&](const QString& source) {
            return text2.isEmpty() ? FolderOf(source) : text2;
        };
        const auto isSpecial = [](const QString& source) {
            return source == special;
        };
        QStringList got;
        for (const PlannedEntry& entry :
             PlanOneToOne(sources, folderFor, isSpecial,
                          caseBlind ? Qt::CaseInsensitive : Qt::CaseSensitive))
            got.append(described(entry));
        QCOMPARE(got, planned);
    }

    // Each special source gives one failure with its path and "is not a regular file", in input
    // order; with none, the result is empty.
    void specialSources() {
        const auto isSpecial = [](const QString& source) {
            return source.startsWith("/dev/");
        };
        const QVector<messages::Failure> failures =
            SpecialSources({"/a.pdf", "/dev/fifo", "/b.pdf", "/dev/zero"}, isSpecial);
        QCOMPARE(failures.size(), 2);
        QCOMPARE(failures[0].what, QStringLiteral("/dev/fifo"));
        QCOMPARE(failures[1].what, QStringLiteral("/dev/zero"));
        QCOMPARE(failures[1].reason, QStringLiteral("is not a regular file"));
        QVERIFY(SpecialSources({"/a.pdf"}, isSpecial).isEmpty());
    }
};

QTEST_GUILESS_MAIN(RunPlanTest)
#include "test_runplan.moc"
