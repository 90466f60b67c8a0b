/*
 * Tests the application's start-up: the shortened title, the draw that sometimes opens the home
 * page, the player search link and the whole of LoadMainWindow. FakeWindow records each call
 * loading makes as text and can be told to throw on a chosen call. It stores the output folder box
 * and option groups to the settings the way the real handlers do. Start bundles temporary
 * application and settings folders, scripted dialogs, a SampleFiles whose listing can be counted
 * or made to fail, and the random-draw and desktop callbacks that load() hands to LoadMainWindow.
 * Each test arranges files and settings on a Start, calls load() once, then compares recorded
 * calls, stored settings and shown messages, whose location labels name the step that failed.
 */
#include "app/MainWindowLoad.h"
#include "app/PlayerLink.h"
#include "app/SampleFiles.h"
#include "app/Scrambling.h"
#include "app/StartUp.h"
#include "convert/FakeConversionWindow.h"
#include "support/EventPump.h"
#include "support/SettingsStore.h"
#include "testlib/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

using namespace flintvale;
using flintvale::test::ScriptedDialogs;

namespace {

// The main window as loading sees it, with the design's state (options 1 and 3 selected, an
// empty output folder box) and click handling that stores both keys of the group.
class FakeWindow : public test::FakeConversionWindow {
public:
    // Holds the settings by reference; in Start the settings member is declared before the window,
    // so it is built first and outlives it.
    explicit FakeWindow(SettingsStore& settings)
        : m_settings(settings) {}

    // Indices 1–2 and 3–4 are the two option groups; index 0 is never read by these tests.
    bool selected[5] = {false, true, false, true, false};
    QString outputFolder;
    bool frameEnabled = true;
    // Matched as a prefix of the recorded text, so "width" fails setListColumnWidth whatever its
    // arguments.
    QString failing; // the call that throws

    void applySkin(const QString& applicationFolder) override {
        record(QStringLiteral("skin ") + applicationFolder);
    }
    void setCaption(const QString& caption) override {
        record(QStringLiteral("caption ") + caption);
    }
    void setApplicationIcon() override { record(QStringLiteral("icon")); }
    void setCustomPointerImage(const QString& cursorFile) override {
        record(QStringLiteral("pointer ") + cursorFile);
    }
    void addListColumn(const QString& header) override {
        record(QStringLiteral("column ") + header);
    }
    void setListColumnWidth(int column, int twips) override {
        record(QStringLiteral("width %1 %2").arg(column).arg(twips));
    }
    QString text2() const override { return outputFolder; }
    // Records every call but saves "Text2" only when the text changes, like a box's change
    // handler, so setting the same folder again writes nothing.
    void setText2(const QString& text) override {
        record(QStringLiteral("text2 ") + text);
        if (text != outputFolder) {
            outputFolder = text;
            m_settings.save(QStringLiteral("Text2"), text);
        }
    }
    void setFrame4Enabled(bool enabled) override {
        record(QStringLiteral("frame4 %1").arg(enabled));
        frameEnabled = enabled;
    }
    // Reading and setting option state are not recorded, so only clicks show up in calls.
    bool optionValue(Option option) const override { return selected[option]; }
    void setOptionState(Option option, bool state) override { selected[option] = state; }
    // Saves both keys of the clicked option's group from the current states; e.g. a click on 4
    // with 3 off and 4 on stores Option3 False and Option4 True.
    void optionClicked(Option option) override {
        record(QStringLiteral("click %1").arg(option));
        const int first = option <= 2 ? 1 : 3;
        for (const int each : {first, first + 1})
            m_settings.save(QStringLiteral("Option%1").arg(each), BoolToSetting(selected[each]));
    }

private:
    // The call is appended before the throw, so a failing call still shows in calls.
    void record(const QString& call) {
        calls.append(call);
        if (!failing.isEmpty() && call.startsWith(failing))
            throw std::runtime_error("The window refused: " + call.toStdString());
    }

    SettingsStore& m_settings;
};

// Member order matters: both temporary folders come before the settings and samples that use their
// paths.
struct Start {
    QTemporaryDir appFolder;
    QTemporaryDir settingsRoot;
    SettingsStore settings{settingsRoot.path()};
    ScriptedDialogs dialogs;
    QtEventPump pump;
    int listings = 0;
    bool listingFails = false;
    // The listing function counts each call, can throw, and otherwise returns the matching file
    // names in the folder, sorted by name.
    SampleFiles samples{settings, dialogs, appFolder.path(),
                        [this](const QString& folder, const QString& pattern) {
                            ++listings;
                            if (listingFails)
                                throw std::runtime_error("Permission denied");
                            return QDir(folder).entryList({pattern}, QDir::Files, QDir::Name);
                        },
                        pump};
    // 0.5 stays clear of the 0.06 to 0.0699 band that the draw table turns into a seven, so
    // loading does not open the home page unless a test changes it.
    double draw = 0.5;
    bool desktopFails = false;
    FakeWindow window{settings};

    // Loading lists the Samples folder, so it must exist even when no sample file is added.
    Start() { QDir(appFolder.path()).mkpath(QStringLiteral("Samples")); }

    // Makes an empty file; a QVERIFY failure here only leaves this helper, and the test goes on.
    void addFile(const QString& relative) {
        QFile file(appFolder.filePath(relative));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    // The desktop callback gives a folder without a trailing separator; firstStart expects one
    // added in the box.
    void load() {
        LoadMainWindow(window,
                       {dialogs, settings, samples, appFolder.path(), [this] { return draw; },
                        [this] {
                            if (desktopFails)
                                throw std::runtime_error("No desktop");
                            return QStringLiteral("/home/user/Desktop");
                        }});
    }

    QStringList messages() const { return dialogs.messages(); }
};

} // namespace

class StartUpTest : public QObject {
    Q_OBJECT

private slots:
    // A name without a blank is kept whole even at 50 characters; with blanks, the rows show at
    // least the last word dropped, even when the blank comes after 45 characters.
    void applicationTitle_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::newRow("no blank") << "Flintvale"
                                  << "Flintvale";
        QTest::newRow("short with blanks") << "Flintvale PDF Converter"
                                           << "Flintvale PDF";
        QTest::newRow("long") << "Flintvale Batch PDF To SWF Movie Converter Deluxe Edition"
                              << "Flintvale Batch PDF To SWF Movie";
        QTest::newRow("long without blank") << QString(50, u'x') << QString(50, u'x');
        QTest::newRow("long word left") << QString(45, u'x') + " y" << QString(45, u'x');
    }
    void applicationTitle() {
        QFETCH(QString, name);
        QFETCH(QString, title);
        QCOMPARE(ApplicationTitleFrom(name), title);
    }

    // The rows pin the edges of seven: 0.0599 draws 6, 0.06 and 0.0699 draw 7, 0.07 draws 8.
    void homePageOpensOnADrawOfSeven_data() {
        QTest::addColumn<double>("random");
        QTest::addColumn<int>("draw");
        QTest::newRow("lowest") << 0.0 << 1;
        QTest::newRow("just below seven") << 0.0599 << 6;
        QTest::newRow("seven") << 0.06 << 7;
        QTest::newRow("top of seven") << 0.0699 << 7;
        QTest::newRow("eight") << 0.07 << 8;
        QTest::newRow("highest") << 0.9999 << 100;
    }
    // Only a draw of 7 opens the home page in the shell; every other draw shows nothing.
    void homePageOpensOnADrawOfSeven() {
        QFETCH(double, random);
        QFETCH(int, draw);
        QCOMPARE(DrawOneToHundred(random), draw);
        ScriptedDialogs dialogs;
        MaybeOpenHomePage(dialogs, [&] { return random; });
        if (draw == 7) {
            QCOMPARE(dialogs.shown.size(), 1);
            QCOMPARE(dialogs.shown[0].kind, QStringLiteral("openInShell"));
            QCOMPARE(dialogs.shown[0].text, HomePageAddress);
            QVERIFY(HomePageAddress.startsWith(QStringLiteral("http://")));
        } else {
            QVERIFY(dialogs.shown.isEmpty());
        }
    }

    // A refused shell open still shows no message: only the openInShell entry is recorded.
    void playerLinkOpensThePlainSearchAndReportsNothing() {
        QCOMPARE(PlayerSearchAddress(),
                 QStringLiteral("http://www.google.com/search?as_q=flash+movie+player+1.5"));
        ScriptedDialogs dialogs;
        dialogs.shellResult = false;
        OpenPlayerSearch(dialogs);
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].kind, QStringLiteral("openInShell"));
        QCOMPARE(dialogs.shown[0].text, PlayerSearchAddress());
    }

    // First start: nothing stored, one sample file. No pointer call because no HAND-M.CUR exists;
    // the desktop folder gets a separator and is saved through setText2; the sample path is stored
    // scrambled after one listing; no option is clicked, so Option1 is never written.
    void firstStart() {
        Start start;
        start.addFile(QStringLiteral("Samples/a.pdf"));
        start.load();
        QCOMPARE(start.messages(), QStringList());
        const QString folder = start.appFolder.path();
        QCOMPARE(start.window.calls,
                 QStringList({"skin " + folder, "caption Flintvale", "icon", "column PDF File(s)",
                              "width 1 7000", "text2 /home/user/Desktop/", "frame4 1"}));
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Flintvale"));
        QCOMPARE(start.settings.get(QStringLiteral("Text2")),
                 QStringLiteral("/home/user/Desktop/"));
        QCOMPARE(UnscrambleText(start.settings.get(SnapshotKey), SampleRecordKey),
                 folder + QStringLiteral("/Samples/a.pdf"));
        QCOMPARE(start.listings, 1);
        QCOMPARE(start.settings.get(QStringLiteral("Option1"), QStringLiteral("unwritten")),
                 QStringLiteral("unwritten"));
    }

    // A stored snapshot skips the listing; "-1" and "True" read as set, "False" and "0" as unset.
    // Only the set options are clicked, and with option 4 set the frame ends disabled.
    void laterStartRestoresChoices() {
        Start start;
        start.addFile(QStringLiteral("HAND-M.CUR"));
        start.settings.save(SnapshotKey, ScrambleText(QStringLiteral("/x/a.pdf"), SampleRecordKey));
        start.settings.save(QStringLiteral("Text2"), QStringLiteral("/srv/out/"));
        start.settings.save(QStringLiteral("Option1"), QStringLiteral("False"));
        start.settings.save(QStringLiteral("Option2"), QStringLiteral("-1"));
        start.settings.save(QStringLiteral("Option3"), QStringLiteral("0"));
        start.settings.save(QStringLiteral("Option4"), QStringLiteral("True"));
        start.load();
        QCOMPARE(start.messages(), QStringList());
        QCOMPARE(start.listings, 0);
        QVERIFY(start.window.calls.contains("pointer " + start.appFolder.path() + "/HAND-M.CUR"));
        QCOMPARE(start.window.outputFolder, QStringLiteral("/srv/out/"));
        QCOMPARE(start.window.calls.filter(QStringLiteral("click")),
                 QStringList({"click 2", "click 4"}));
        QVERIFY(!start.window.selected[1] && start.window.selected[2]);
        QVERIFY(!start.window.selected[3] && start.window.selected[4]);
        QVERIFY(!start.window.frameEnabled);
    }

    // Both stored true: the later option wins. Both false: neither stays selected.
    void optionPairsEndAsStored() {
        Start start;
        start.settings.save(QStringLiteral("Option1"), QStringLiteral("0"));
        start.settings.save(QStringLiteral("Option2"), QStringLiteral("False"));
        start.settings.save(QStringLiteral("Option3"), QStringLiteral("True"));
        start.settings.save(QStringLiteral("Option4"), QStringLiteral("True"));
        start.load();
        QVERIFY(!start.window.selected[1] && !start.window.selected[2]);
        QVERIFY(!start.window.selected[3] && start.window.selected[4]);
        QCOMPARE(start.window.calls.filter(QStringLiteral("click")), QStringList({"click 4"}));
        // The click on 4 saves both keys of its group, overwriting the stored Option3 "True" with
        // "False".
        QCOMPARE(start.settings.get(QStringLiteral("Option3")), QStringLiteral("False"));
        QVERIFY(!start.window.frameEnabled);
    }

    // fault names the step to break; label is the location number its report must carry.
    void failingStepsAreReportedWithTheirLabels_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("label");
        QTest::newRow("skin") << "window skin" << 100;
        QTest::newRow("caption") << "window caption" << 102;
        QTest::newRow("icon") << "window icon" << 102;
        QTest::newRow("hand pointer") << "window pointer" << 106;
        QTest::newRow("home page refused") << "home page" << 108;
        QTest::newRow("list column") << "window column" << 132;
        QTest::newRow("column width") << "window width" << 134;
        QTest::newRow("no desktop") << "desktop" << 136;
        QTest::newRow("bad Option1") << "Option1" << 138;
        QTest::newRow("bad Option2") << "Option2" << 140;
        QTest::newRow("bad Option3") << "Option3" << 142;
        QTest::newRow("bad Option4") << "Option4" << 144;
        QTest::newRow("enabling the frame") << "window frame4" << 148;
    }
    // A "window " fault makes FakeWindow throw on that call; "home page" draws a seven that the
    // shell refuses; "desktop" makes the desktop callback throw; an "Option" fault stores an empty
    // value under that key.
    void failingStepsAreReportedWithTheirLabels() {
        QFETCH(QString, fault);
        QFETCH(int, label);
        Start start;
        start.addFile(QStringLiteral("HAND-M.CUR"));
        start.addFile(QStringLiteral("Samples/a.pdf"));
        start.settings.save(QStringLiteral("Text2"), QStringLiteral("/srv/out/"));
        if (fault.startsWith(QStringLiteral("window ")))
            start.window.failing = fault.mid(7);
        if (fault == QStringLiteral("home page")) {
            start.draw = 0.065;
            start.dialogs.shellResult = false;
        }
        start.desktopFails = fault == QStringLiteral("desktop");
        if (fault.startsWith(QStringLiteral("Option")))
            start.settings.save(fault, QString());

        start.load();
        // Exactly one report: a failing step is shown once and loading carries on to the frame
        // step.
        QCOMPARE(start.messages().size(), 1);
        QVERIFY2(
            start.messages()[0].contains(
                QStringLiteral("in Brackmoor2021/08/31.Form1.Form_Load at line %1\r\r").arg(label)),
            qPrintable(start.messages()[0]));
        // Loading went on to its end.
        QVERIFY(start.window.calls.last().startsWith(QStringLiteral("frame4")));
        QVERIFY(!start.settings.get(SnapshotKey).isEmpty());
        // When the desktop lookup fails the box stays empty, even though Text2 holds "/srv/out/".
        if (label == 136)
            QCOMPARE(start.window.outputFolder, QString());
        if (label >= 138 && label <= 144) {
            // Labels 138, 140, 142, 144 give options 1, 2, 3, 4; an unreadable option keeps its
            // design state, selected for 1 and 3 and not for 2 and 4.
            const int option = (label - 136) / 2;
            QCOMPARE(start.window.selected[option], option % 2 == 1);
        }
    }

    // An empty samples folder, or a failing record, leaves "Snapshot" empty: recorded twice.
    void sampleRecordIsMadeAgainWhileEmpty() {
        // With no sample file the snapshot stays empty, so the record is made again later in
        // loading: two listings, no message.
        Start start;
        start.load();
        QCOMPARE(start.listings, 2);
        QCOMPARE(start.settings.get(SnapshotKey, QStringLiteral("absent")), QString());
        QCOMPARE(start.messages(), QStringList());

        // A failing listing is reported at both record steps, labels 110 and 130, the first
        // carrying the thrown text.
        Start failing;
        failing.listingFails = true;
        failing.load();
        QCOMPARE(failing.messages().size(), 2);
        QVERIFY(failing.messages()[0].contains(QStringLiteral("Permission denied\r\n")));
        QVERIFY(failing.messages()[0].contains(QStringLiteral("at line 110")));
        QVERIFY(failing.messages()[1].contains(QStringLiteral("at line 130")));
    }
};

// No GUI application object is made; FakeWindow draws nothing.
QTEST_GUILESS_MAIN(StartUpTest)
#include "test_startup.moc"
