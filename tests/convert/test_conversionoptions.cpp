/*
 * Tests ConversionOptions, the handlers behind the option buttons, the output folder box and its
 * browse button, against FakeConversionWindow and a SettingsStore. Bench wires the box's change
 * handler to options.text2Changed, as the main window does, so a folder set by browsing reaches
 * the store. Each test sets the window's state first (choose, folderText), calls one handler, then
 * reads the stored keys, frame states and shown dialogs. A store rooted at a file makes every save
 * fail, to check that failures are shown and the handlers go on.
 */
#include "FakeConversionWindow.h"
#include "convert/ConversionOptions.h"
#include "support/SettingsStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace flintvale;
using namespace flintvale::test;
using W = MainWindow;

namespace {

// The window wired as the main window wires it: the output folder box's change handler
// stores the text.
struct Bench {
    QTemporaryDir root;
    SettingsStore store;
    FakeConversionWindow window;
    ConversionOptions options;

    // Member order matters: root is built before store uses its path, and window before options,
    // which takes it.
    explicit Bench(const QString& storeRoot = {})
        : store(storeRoot.isEmpty() ? root.path() : storeRoot)
        , options(window, store) {
        // Captures this, so a Bench must not be copied or moved.
        window.onText2Changed = [this] {
            options.text2Changed();
        };
    }

    QString stored(const QString& key) const { return store.get(key, QStringLiteral("<none>")); }

    // A store that cannot be written: its root is a file.
    static QString unwritableRoot(const QTemporaryDir& dir) {
        // The file is created and closed again when it goes out of scope; used as a store root, it
        // cannot hold entries, so saves fail.
        QFile file(dir.filePath(QStringLiteral("file")));
        file.open(QIODevice::WriteOnly);
        return file.fileName();
    }
};

} // namespace

class ConversionOptionsTest : public QObject {
    Q_OBJECT

private slots:
    void optionClick_data() {
        QTest::addColumn<int>("clicked");
        QTest::addColumn<QStringList>("stored"); // the pair's two keys
        QTest::addColumn<QVector<bool>>("frame4");

        // Options 1 and 2 leave the frame alone; 3 enables it and 4 disables it.
        QTest::newRow("many to one")
            << int(W::Option1) << QStringList{"True", "False"} << QVector<bool>{};
        QTest::newRow("one to one")
            << int(W::Option2) << QStringList{"False", "True"} << QVector<bool>{};
        QTest::newRow("to the folder")
            << int(W::Option3) << QStringList{"True", "False"} << QVector<bool>{true};
        QTest::newRow("beside sources")
            << int(W::Option4) << QStringList{"False", "True"} << QVector<bool>{false};
    }
    void optionClick() {
        QFETCH(int, clicked);
        QFETCH(QStringList, stored);
        QFETCH(QVector<bool>, frame4);

        Bench bench;
        bench.window.folderText = QStringLiteral("/srv/out/");
        const auto option = W::Option(clicked);
        bench.window.choose(option);

        bench.options.optionClicked(option);

        // The clicked group's first key is Option1 or Option3; the other group's first key must
        // stay unwritten.
        const int first = clicked <= 2 ? 1 : 3;
        QCOMPARE(bench.stored(QStringLiteral("Option%1").arg(first)), stored[0]);
        QCOMPARE(bench.stored(QStringLiteral("Option%1").arg(first + 1)), stored[1]);
        QCOMPARE(bench.stored(QStringLiteral("Option%1").arg(first <= 1 ? 3 : 1)),
                 QStringLiteral("<none>"));
        QCOMPARE(bench.window.frame4States, frame4);
        // Disabling the frame keeps the folder text.
        QCOMPARE(bench.window.folderText, QStringLiteral("/srv/out/")); // kept while disabled
        QVERIFY(bench.window.scripted.shown.isEmpty());
    }

    void browse_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("text2");

        // A separator is added only when missing, so "/" stays "/"; an empty answer is a cancel
        // and leaves the box as it was.
        QTest::newRow("folder") << "/srv/Out"
                                << "/srv/Out/";
        QTest::newRow("folder with separator") << "/srv/Out/"
                                               << "/srv/Out/";
        QTest::newRow("root") << "/"
                              << "/";
        QTest::newRow("cancelled") << ""
                                   << "/before/";
    }
    void browse() {
        QFETCH(QString, chosen);
        QFETCH(QString, text2);

        Bench bench;
        // The picker opens at LastFolderDot.
        bench.store.save(QStringLiteral("LastFolderDot"), QStringLiteral("/last"));
        bench.window.folderText = QStringLiteral("/before/");
        bench.window.scripted.pickFolderAnswers.enqueue(chosen);

        bench.options.PushButton2_Click();

        const auto& picker = bench.window.scripted.shown.constFirst();
        QCOMPARE(picker.kind, QStringLiteral("pickFolder"));
        QCOMPARE(picker.title, QStringLiteral("Please select folder:"));
        QCOMPARE(picker.preset, QStringLiteral("/last"));
        QCOMPARE(bench.window.scripted.shown.size(), 1);
        QCOMPARE(bench.window.folderText, text2);
        const bool cancelled = chosen.isEmpty();
        // LastFolderDot gets the folder as picked, without the added separator, e.g. "/srv/Out".
        QCOMPARE(bench.stored(QStringLiteral("LastFolderDot")),
                 cancelled ? QStringLiteral("/last") : chosen);
        // Text2 is written only through the change handler, so it holds the text with the
        // separator.
        QCOMPARE(bench.stored(QStringLiteral("Text2")),
                 cancelled ? QStringLiteral("<none>") : text2);
    }

    // The option and text handlers have no trap: a failing write is shown, the handler goes
    // on, and the same failure is not shown again at every keystroke.
    void unwritableStore() {
        QTemporaryDir dir;
        Bench bench(Bench::unwritableRoot(dir));
        // Option3 makes the click save Option3 True and Option4 False; each save fails on its own,
        // so two reports follow, labelled 100 and 102.
        bench.window.choose(W::Option3);

        bench.options.optionClicked(W::Option3);
        // Three changes, each with a failing save, but only one Text2_Change report is expected.
        for (const char* typed : {"/s", "/sr", "/srv"}) {
            bench.window.folderText = QString::fromUtf8(typed);
            bench.options.text2Changed();
        }

        // The frame is still enabled: the failing saves did not stop the handler.
        QCOMPARE(bench.window.frame4States, QVector<bool>{true});
        const auto& shown = bench.window.scripted.shown;
        QCOMPARE(shown.size(), 3);
        const QString optionLocation =
            QStringLiteral("in Brackmoor2021/08/31.Form1.Option3_Click ");
        QVERIFY(shown[0].text.contains("\"Option3\""));
        QVERIFY(shown[0].text.contains("\r\n" + optionLocation + "at line 100\r\r"));
        QVERIFY(shown[1].text.contains("\"Option4\""));
        QVERIFY(shown[1].text.contains("\r\n" + optionLocation + "at line 102\r\r"));
        QVERIFY(shown[2].text.contains(
            "\r\nin Brackmoor2021/08/31.Form1.Text2_Change at line 100\r\r"));
        for (const auto& each : shown) {
            QCOMPARE(each.title, QStringLiteral("Application Error"));
            QCOMPARE(each.icon, Dialogs::Icon::Exclamation);
        }
    }

    // Browsing with a failing store gives two reports: one from the browse handler, one from the
    // change handler that setText2 sets off; the box still gets the folder.
    void browseWithUnwritableStoreGoesOn() {
        QTemporaryDir dir;
        Bench bench(Bench::unwritableRoot(dir));
        bench.window.scripted.pickFolderAnswers.enqueue(QStringLiteral("/srv/Out"));

        bench.options.PushButton2_Click();

        QCOMPARE(bench.window.folderText, QStringLiteral("/srv/Out/"));
        const QStringList shown = bench.window.scripted.messages();
        QCOMPARE(shown.size(), 2);
        QVERIFY(shown[0].contains(
            "\r\nin Brackmoor2021/08/31.Form1.PushButton2_Click at line 104\r\r"));
        QVERIFY(shown[1].contains("\r\nin Brackmoor2021/08/31.Form1.Text2_Change at line 100\r\r"));
    }
};

// Runs without a GUI application object.
QTEST_GUILESS_MAIN(ConversionOptionsTest)
#include "test_conversionoptions.moc"
