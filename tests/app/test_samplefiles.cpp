/*
 * Checks the record of sample files: a scrambled list of the openable files in the application's
 * Samples folder, saved in a settings store and read back to fill a file list. Scrambling is
 * tested on its own first: round trips through the store, per-byte shifts, Windows-1252 readings
 * and refused input. The event pump's time slices come next. Each Installation builds a fresh
 * application folder, settings store, scripted dialogs and pump and hands them to SampleFiles.
 * Tests call RecordSampleFiles to write the record, then LoadSampleFiles or LoadSampleFilesGuarded
 * to read it, and queued answers decide whether the folder is opened.
 */
#include "app/SampleFiles.h"
#include "app/Scrambling.h"
#include "filelist/FileList.h"
#include "platform/FileSystem.h"
#include "support/EventPump.h"
#include "support/SettingsStore.h"
#include "testlib/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <stdexcept>

using namespace flintvale;
using flintvale::test::ScriptedDialogs;

namespace {

// Keeps the listed names that can be opened for reading. It is given to SampleFiles as its lister
// and reused by listedOrder, so expected order matches what SampleFiles sees.
QStringList listOpenableFiles(const QString& folder, const QString& pattern) {
    QStringList names;
    for (const QString& name : platform::ListDirectory(folder, pattern, platform::EntryKind::Files))
        if (platform::CanOpenForReading(folder + QLatin1Char('/') + name))
            names.append(name);
    return names;
}

// A failing QVERIFY here only returns from touch, not from the calling test.
void touch(const QString& path) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4\n");
}

// An application folder with a settings store of its own.
struct Installation {
    QTemporaryDir appFolder;
    QTemporaryDir settingsRoot;
    SettingsStore settings{settingsRoot.path()};
    ScriptedDialogs dialogs;
    QtEventPump pump;
    // Declared last, so settings, dialogs and pump are already built when SampleFiles receives
    // them.
    SampleFiles samples{settings, dialogs, appFolder.path(), listOpenableFiles, pump};

    QString samplesFolder() const { return appFolder.filePath(QStringLiteral("Samples")); }
    QString sample(const QString& name) const { return samplesFolder() + QLatin1Char('/') + name; }

    QStringList addSamples(const QStringList& names) {
        // mkpath succeeds when the folder already exists, so addSamples can be called more than
        // once; with an empty list it only makes the folder.
        QDir(appFolder.path()).mkpath(QStringLiteral("Samples"));
        QStringList paths;
        for (const QString& name : names) {
            touch(sample(name));
            paths.append(sample(name));
        }
        // Returned in the order given, which can differ from listedOrder.
        return paths;
    }

    // The order the file system returns them in, which the record keeps.
    QStringList listedOrder() const {
        QStringList paths;
        for (const QString& name : listOpenableFiles(samplesFolder(), QStringLiteral("*.*")))
            paths.append(sample(name));
        return paths;
    }
};

QString everyCode() {
    QString text;
    // Code 0 is left out because scrambling refuses it. The loop ends at 256, which fits in a
    // ushort.
    for (ushort code = 1; code <= 255; ++code)
        text += QChar(code);
    return text;
}

} // namespace

class SampleFilesTest : public QObject {
    Q_OBJECT

private slots:
    void scramblingRoundTripsThroughTheStore_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("paths") << QStringLiteral("/opt/flintvale/Samples/a.pdf|/opt/x/b c.pdf");
        QTest::newRow("non-ASCII") << QStringLiteral("/home/jürgen/Échantillons/東京 😀.pdf");
        QTest::newRow("codes 1 to 255") << everyCode();
        QTest::newRow("long") << QStringLiteral("/srv/samples/document-%1.pdf|").repeated(4000);
    }
    void scramblingRoundTripsThroughTheStore() {
        QFETCH(QString, text);
        const QString scrambled = ScrambleText(text, SampleRecordKey);
        // Every scrambled character lies in 1 to 255, the range the store and the narrow encoding
        // can carry.
        for (const QChar ch : scrambled)
            QVERIFY(ch.unicode() >= 1 && ch.unicode() <= 255);
        if (!text.isEmpty())
            QVERIFY(scrambled != text);

        QTemporaryDir root;
        // Separate store objects on the same root, so the value is read back from what was saved
        // rather than from the writing object.
        SettingsStore(root.path()).save(SnapshotKey, scrambled);
        const QString stored = SettingsStore(root.path()).get(SnapshotKey);
        QCOMPARE(stored, scrambled);
        QCOMPARE(UnscrambleText(stored, SampleRecordKey), text);
    }

    // Each byte of the narrow encoding moves up by its key character, wrapping past 255.
    void scramblingShiftsBytesWithTheKey() {
        // Nine equal letters come out as differing bytes, because each position is shifted by the
        // next key character.
        QCOMPARE(ScrambleText(QStringLiteral("aaaaaaaaa"), SampleRecordKey),
                 QString::fromLatin1("\xd2\xd6\xd0\xd3\xd7\xda\xcf\xc6\xd2"));
        // "é" is C3 A9 in UTF-8: 195 + 113 - 255 = 53, 169 + 117 - 255 = 31.
        QCOMPARE(ScrambleText(QStringLiteral("é"), SampleRecordKey), QString::fromLatin1("5\x1f"));
        QCOMPARE(UnscrambleText(QString::fromLatin1("5\x1f"), SampleRecordKey),
                 QStringLiteral("é"));
    }

    // A record written through Windows' narrow registry calls and read through the wide ones
    // comes back with the codes 128 to 159 as Windows-1252 characters; they count as those codes.
    void windowsCharactersReadAsTheirCodes() {
        const QString record = QStringLiteral("C:\\Program Files\\Flintvale\\Samples\\Sample 1 - "
                                              "Getting Started.pdf|C:\\x\\0,1;2.pdf");
        const QString scrambled = ScrambleText(record, SampleRecordKey);
        // Every scrambled character is within 1 to 255, so toLatin1 keeps each one as a single
        // byte.
        const QByteArray bytes = scrambled.toLatin1();
        QStringDecoder windows1252("windows-1252");
        QVERIFY(windows1252.isValid());
        const QString throughWindows = windows1252.decode(bytes);
        // The decoded text differs, so at least one byte fell within 128 to 159.
        QVERIFY(throughWindows != scrambled);
        QCOMPARE(UnscrambleText(throughWindows, SampleRecordKey), record);

        // Each of the 27 characters; the five codes Windows-1252 leaves free come back as they are.
        int mapped = 0;
        // Codes 128 to 159 are 32 codes. 27 decode to characters above 255, and the other 5 come
        // back unchanged.
        for (int code = 128; code <= 159; ++code) {
            const QString character = windows1252.decode(QByteArray(1, char(code)));
            QCOMPARE(character.size(), 1);
            if (character[0].unicode() > 255) {
                ++mapped;
                QCOMPARE(UnscrambleText(character, SampleRecordKey),
                         UnscrambleText(QString(QChar(code)), SampleRecordKey));
            }
        }
        QCOMPARE(mapped, 27);
    }

    void scramblingRefusesWhatItCannotCarry() {
        // Refused: a NUL inside the text, a character above 255 given to UnscrambleText, and an
        // empty key.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 ScrambleText(QStringLiteral("a") + QChar(0), SampleRecordKey));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 UnscrambleText(QStringLiteral("Ā"), SampleRecordKey));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 ScrambleText(QStringLiteral("abc"), QString()));
    }

    // Pending events get their turn during long work, once per time slice.
    void pumpLetsEventsRunOncePerSlice() {
        QtEventPump pump;
        bool ran = false;
        QTimer::singleShot(0, this, [&] { ran = true; });
        // The first call comes right after the timer is posted, within the same slice, so it does
        // not run events.
        pump.letEventsRun();
        QVERIFY(!ran);
        // Sleeping past one slice means the next call lets the pending timer run.
        QTest::qSleep(EventPump::SliceMilliseconds + 5);
        pump.letEventsRun();
        QVERIFY(ran);
    }

    void recordedSamplesLoadInRecordedOrder() {
        Installation in;
        in.addSamples({QStringLiteral("Guide.pdf"), QStringLiteral("notes.txt"),
                       QStringLiteral(".hidden.pdf")});
        in.samples.RecordSampleFiles();
        const QString snapshot = in.settings.get(SnapshotKey);
        QVERIFY(!snapshot.isEmpty());
        // The record is the path of each name listOpenableFiles returns, joined with '|', kept in
        // listing order whatever names that includes.
        QCOMPARE(UnscrambleText(snapshot, SampleRecordKey), in.listedOrder().join(u'|'));

        FileList list;
        // Yes to the first question opens the folder, given with a trailing slash; No to the
        // second opens nothing.
        in.dialogs.questionAnswers << true << false;
        in.samples.LoadSampleFiles(list);
        QCOMPARE(list.entries(), in.listedOrder());
        QCOMPARE(in.dialogs.shown.size(), 2);
        QCOMPARE(in.dialogs.shown[0].kind, QStringLiteral("question"));
        QCOMPARE(in.dialogs.shown[0].text, OpenSamplesQuestion);
        QCOMPARE(in.dialogs.shown[0].title, QString());
        QCOMPARE(in.dialogs.shown[1].kind, QStringLiteral("openInShell"));
        QCOMPARE(in.dialogs.shown[1].text, in.samplesFolder() + QLatin1Char('/'));

        // A second press adds nothing, and still asks; No opens nothing.
        in.samples.LoadSampleFiles(list);
        QCOMPARE(list.entries(), in.listedOrder());
        QCOMPARE(in.dialogs.shown.size(), 3);
        QCOMPARE(in.dialogs.shown[2].kind, QStringLiteral("question"));
    }

    void onlyRecordedFilesThatStillExistAreAdded() {
        Installation in;
        const QStringList paths = in.addSamples(
            {QStringLiteral("a.pdf"), QStringLiteral("b.pdf"), QStringLiteral("c.pdf")});
        in.samples.RecordSampleFiles();
        QVERIFY(QFile::remove(paths[1]));
        in.addSamples({QStringLiteral("later.pdf")});

        FileList list;
        list.add(paths[2]);
        in.dialogs.questionAnswers << false;
        in.samples.LoadSampleFiles(list);
        // Listing now gives a, c and later.pdf. Removing later.pdf, which was not recorded, and c,
        // then putting c first, gives c, a: c was already in the list, b was deleted, and the
        // count is 2.
        QStringList expected = in.listedOrder();
        expected.removeAll(in.sample(QStringLiteral("later.pdf")));
        expected.removeAll(paths[2]);
        expected.prepend(paths[2]);
        QCOMPARE(list.entries(), expected);
        QCOMPARE(list.count(), 2);
    }

    void noSamplesRecordEmptyAndLoadNothing_data() {
        QTest::addColumn<bool>("folderExists");
        QTest::newRow("empty folder") << true;
        QTest::newRow("missing folder") << false;
    }
    void noSamplesRecordEmptyAndLoadNothing() {
        QFETCH(bool, folderExists);
        Installation in;
        if (folderExists)
            in.addSamples({});
        in.settings.save(SnapshotKey, QString());
        in.samples.RecordSampleFiles();
        // The default "absent" does not come back, so the key is present with empty text.
        QCOMPARE(in.settings.get(SnapshotKey, QStringLiteral("absent")), QString());

        FileList list;
        in.dialogs.questionAnswers << true;
        in.samples.LoadSampleFiles(list);
        QCOMPARE(list.count(), 0);
        QCOMPARE(in.dialogs.shown.size(), 2);
        // Answering Yes still opens the Samples path, even when the folder does not exist.
        QCOMPARE(in.dialogs.shown[1].text, in.samplesFolder() + QLatin1Char('/'));
    }

    void absentRecordAddsNothingButAsks() {
        Installation in;
        in.addSamples({QStringLiteral("a.pdf")});
        FileList list;
        in.dialogs.questionAnswers << false;
        in.samples.LoadSampleFiles(list);
        QCOMPARE(list.count(), 0);
        // With no record, nothing is added, but the question is still asked.
        QCOMPARE(in.dialogs.shown.size(), 1);
    }

    // A record that cannot be read is made again, as at a first start, and the click goes on.
    void damagedRecordIsMadeAfresh() {
        Installation in;
        const QStringList paths = in.addSamples({QStringLiteral("a.pdf")});
        // "Ω" lies above 255, so UnscrambleText refuses it. The guarded load then makes the record
        // again from the folder without showing a message.
        in.settings.save(SnapshotKey, QStringLiteral("Ω"));
        FileList list;
        in.dialogs.questionAnswers << false;
        in.samples.LoadSampleFilesGuarded(list);
        QCOMPARE(list.entries(), paths);
        QCOMPARE(in.dialogs.messages(), QStringList{});
        QCOMPARE(UnscrambleText(in.settings.get(SnapshotKey), SampleRecordKey), paths[0]);
    }

    // When even the new record fails, the failure is reported at label 100 and nothing asked.
    void loadFailureIsReportedAndAsksNothing() {
        Installation in;
        in.addSamples({QStringLiteral("a.pdf")});
        in.settings.save(SnapshotKey, QStringLiteral("Ω"));
        // A separate SampleFiles shares the installation's store, dialogs and pump but lists
        // through a function that always throws.
        SampleFiles samples{in.settings, in.dialogs, in.appFolder.path(),
                            [](const QString&, const QString&) -> QStringList {
                                throw std::runtime_error("Permission denied");
                            },
                            in.pump};
        FileList list;
        samples.LoadSampleFilesGuarded(list);
        QCOMPARE(list.count(), 0);
        QCOMPARE(in.dialogs.shown.size(), 1);
        QCOMPARE(in.dialogs.shown[0].kind, QStringLiteral("message"));
        // The exception's text opens the message, followed by the step where it was caught.
        QVERIFY(in.dialogs.shown[0].text.startsWith(QStringLiteral(
            "Permission denied\r\nin Brackmoor2021/08/31.Form1.PushButton7_Click at line 100")));
    }
};

// No window is shown here, so a GUI-less application is enough; it still runs the event loop that
// the pump test's timer needs.
QTEST_GUILESS_MAIN(SampleFilesTest)
#include "test_samplefiles.moc"
