// The main window with every handler wired: start-up, the options and their storage, the start
// button with stand-in tools, the player link, pointer feedback and closing.
#include "app/Form1.h"
#include "app/PlayerLink.h"
#include "convert/ProgressIndicator.h"
#include "convert/StandInTools.h"
#include "filelist/FileList.h"
#include "platform/TerminationSignals.h"
#include "support/SettingsStore.h"
#include "testlib/ProcessProbe.h"
#include "testlib/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <functional>
#include <memory>

using namespace flintvale;
using flintvale::test::PidIn;
using flintvale::test::ProcessRuns;
using flintvale::test::ScriptedDialogs;
using flintvale::test::StandInTools;

namespace {

// Handed to Form_Load as its first callback; it returns 0.0 on every call, so each window in these
// tests loads from the same value.
const auto NeverHomePage = [] {
    return 0.0;
};

// The store is held by reference and is owned by the caller, so it must outlive the window;
// choicesSurviveARestart relies on this to load a second window over the same store. dialogs is
// declared before form so it is already built when the Form1 constructor receives it.
struct LoadedWindow {
    SettingsStore& settings;
    ScriptedDialogs dialogs;
    Form1 form;

    // The desktop argument is what Form_Load gets from its second callback; firstStart expects the
    // folder box to show it with a trailing slash added.
    LoadedWindow(SettingsStore& store, const QString& applicationFolder,
                 const QString& desktop = QStringLiteral("/home/user/Desktop"))
        : settings(store)
        , form(dialogs, store, applicationFolder) {
        // Loading inside the constructor means every test meets the window after start-up, with
        // any messages Form_Load raised already recorded in dialogs.
        form.Form_Load(NeverHomePage, [desktop] { return desktop; });
    }

    // Looks the child up by object name and yields null when no child carries that name.
    template <typename T> T* control(const char* name) { return form.findChild<T*>(name); }
    QRadioButton* option(int n) {
        // The Latin-1 buffer is a temporary that lives until the end of the full expression, which
        // covers the findChild call.
        return control<QRadioButton>(QStringLiteral("Option%1").arg(n).toLatin1().constData());
    }
    // Returns the checked names in ascending order, for example {"Option1", "Option3"} for the
    // state a fresh store gives.
    QStringList selectedOptions() {
        QStringList selected;
        for (int n = 1; n <= 4; ++n)
            if (option(n)->isChecked())
                selected << QStringLiteral("Option%1").arg(n);
        return selected;
    }
};

// The window converting one file, one to one, with a pdf2swf that writes its process number
// and then does as the test says; actions run once that tool is running.
struct RunningWindow {
    StandInTools tools;
    QTemporaryDir settingsRoot;
    QTemporaryDir sources;
    // This initializer runs after settingsRoot because it is declared later, so the store's folder
    // already exists.
    SettingsStore store{settingsRoot.path()};
    // Held by pointer so it can be built in the constructor body after pdf2swf has been prepared.
    // Members are destroyed in reverse order, so the window goes before the store it refers to.
    std::unique_ptr<LoadedWindow> window;
    // The fixture writes its process number here. PidIn reading zero or less means the tool has
    // not started yet.
    QString pidFile = sources.filePath(QStringLiteral("pid"));
    // Converting one to one puts the output beside the source with the extension swapped, as the
    // "-o" argument in startConvertingRunsTheTools shows.
    QString output = sources.filePath(QStringLiteral("report.swf"));
    // Counts calls to the unload action, so a test can tell whether the program was ended.
    int unloads = 0;
    QTimer watcher;

    explicit RunningWindow(const QStringList& fixture) {
        // The pid-file arguments come before the test's own arguments, so every fixture reports
        // its process number.
        tools.becomeFixture(QStringLiteral("pdf2swf"),
                            QStringList{"--pid-file", pidFile} + fixture);
        window = std::make_unique<LoadedWindow>(store, tools.folder(), sources.path());
        // The same option pair as in startConvertingRunsTheTools, where each output lands beside
        // its source.
        QTest::mouseClick(window->option(2), Qt::LeftButton);
        QTest::mouseClick(window->option(4), Qt::LeftButton);
        const QString source = sources.filePath(QStringLiteral("report.pdf"));
        // Opening the temporary QFile for writing creates an empty source, and the file is closed
        // when the temporary is destroyed.
        QFile(source).open(QIODevice::WriteOnly);
        window->form.fileList().add(source);
        // Replaces the unload action, so ending the program only counts instead of quitting the
        // test.
        window->form.setUnloadAction([this] { ++unloads; });
        window->form.show();
        // Activation is needed so that Escape key clicks reach the form during a run.
        window->form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window->form));
    }

    QPushButton* startButton() { return window->control<QPushButton>("PushButton5"); }

    // Clicks "Start Converting" and runs the action from inside the run once the tool runs.
    void run(std::function<void()> action) {
        // The start click does not return until the run has ended, so this timeout fires from
        // inside the run's own event processing. It keeps waiting until the tool has written a
        // positive process number.
        QObject::connect(&watcher, &QTimer::timeout, [this, action] {
            if (PidIn(pidFile) <= 0)
                return;
            // The timer is stopped before the action so the action runs once. The connection
            // stays, so calling run a second time would add a second handler.
            watcher.stop();
            action();
        });
        watcher.start(10);
        QTest::mouseClick(startButton(), Qt::LeftButton);
    }

    // After a stop, the tool's process must have ended, the output it had begun must not be left
    // behind, and the form must no longer be converting.
    void verifyToolGone() const {
        QVERIFY(!ProcessRuns(PidIn(pidFile)));
        QVERIFY(!QFileInfo::exists(output));
        QVERIFY(!window->form.converting());
    }
};

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    // With an empty store, the window comes up in its design state: options 1 and 3, the desktop
    // folder in the box, Frame4 enabled and no dialogs.
    void firstStart() {
        QTemporaryDir settingsRoot, applicationFolder;
        SettingsStore store(settingsRoot.path());
        LoadedWindow window(store, applicationFolder.path());
        QCOMPARE(window.form.windowTitle(), QStringLiteral("Flintvale"));
        QVERIFY(!window.form.windowIcon().isNull());
        QCOMPARE(window.selectedOptions(), (QStringList{"Option1", "Option3"}));
        QCOMPARE(window.control<QLineEdit>("Text2")->text(), QStringLiteral("/home/user/Desktop/"));
        QCOMPARE(store.get(QStringLiteral("Text2")), QStringLiteral("/home/user/Desktop/"));
        QVERIFY(window.control<QGroupBox>("Frame4")->isEnabled());
        // Getting a default back shows that start-up does not write the options to the store; only
        // clicks do.
        QCOMPARE(store.get(QStringLiteral("Option1"), QStringLiteral("missing")),
                 QStringLiteral("missing"));
        QVERIFY(window.dialogs.shown.isEmpty());
    }

    // A hand pointer file that is there but is no pointer is reported at its own step; the
    // window loads on.
    void damagedHandPointerIsReported() {
        QTemporaryDir settingsRoot, applicationFolder;
        const QString hand = applicationFolder.filePath(QStringLiteral("HAND-M.CUR"));
        QFile file(hand);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file exists but holds text, so loading it as a pointer fails.
        file.write("not a pointer");
        file.close();
        SettingsStore store(settingsRoot.path());
        LoadedWindow window(store, applicationFolder.path());
        // Exactly one message is shown; it names the file and the step where loading failed.
        QCOMPARE(window.dialogs.messages().size(), 1);
        const QString message = window.dialogs.messages().first();
        QVERIFY2(message.contains(hand), qPrintable(message));
        QVERIFY2(message.contains(QLatin1String("Form1.Form_Load at line 106")),
                 qPrintable(message));
        QCOMPARE(window.dialogs.shown.first().title, QStringLiteral("Application Error"));
        // The options still reach their design state, which shows that loading went on past the
        // failure.
        QCOMPARE(window.selectedOptions(), (QStringList{"Option1", "Option3"}));
    }

    // Clicks store both keys of the pair at once, and the next start restores them.
    void choicesSurviveARestart() {
        QTemporaryDir settingsRoot, applicationFolder;
        SettingsStore store(settingsRoot.path());
        {
            LoadedWindow window(store, applicationFolder.path());
            auto* text2 = window.control<QLineEdit>("Text2");
            text2->clear();
            QTest::keyClicks(text2, QStringLiteral("/srv"));
            // Each typed character is stored as it is typed. The stored value keeps "/srv" without
            // the trailing slash that the desktop and browse paths get.
            QCOMPARE(store.get(QStringLiteral("Text2")), QStringLiteral("/srv"));
            QTest::mouseClick(window.option(2), Qt::LeftButton);
            QTest::mouseClick(window.option(4), Qt::LeftButton);
            // One click writes both keys of its pair: Option2 stores Option1 as False as well, and
            // the same holds for 3 and 4.
            QCOMPARE(store.get(QStringLiteral("Option1")), QStringLiteral("False"));
            QCOMPARE(store.get(QStringLiteral("Option2")), QStringLiteral("True"));
            QCOMPARE(store.get(QStringLiteral("Option3")), QStringLiteral("False"));
            QCOMPARE(store.get(QStringLiteral("Option4")), QStringLiteral("True"));
            // Frame4 is disabled whenever Option4 is chosen, and the next start restores that too.
            QVERIFY(!window.control<QGroupBox>("Frame4")->isEnabled());
        }
        LoadedWindow again(store, applicationFolder.path());
        QCOMPARE(again.selectedOptions(), (QStringList{"Option2", "Option4"}));
        QVERIFY(!again.control<QGroupBox>("Frame4")->isEnabled());
        QCOMPARE(again.control<QLineEdit>("Text2")->text(), QStringLiteral("/srv"));
    }

    void storedStatesAreRestored_data() {
        QTest::addColumn<QStringList>("stored"); // Option1..Option4
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<int>("errorBoxes");
        // The values -1 and 1 count as chosen and 0 as not, so this row selects Option1 and
        // Option4.
        QTest::newRow("numbers") << QStringList{"-1", "0", "0", "1"}
                                 << QStringList{"Option1", "Option4"} << 0;
        QTest::newRow("both of a pair false")
            << QStringList{"False", "False", "True", "False"} << QStringList{"Option3"} << 0;
        // Option1 and Option2 both stored as True: Option2 is read later and ends up checked.
        QTest::newRow("both of a pair true: the later wins")
            << QStringList{"True", "True", "True", "False"} << QStringList{"Option2", "Option3"}
            << 0;
        // An unreadable value gives one message box and leaves the pair as the design has it.
        QTest::newRow("a bad value keeps the design's state")
            << QStringList{"yes", "False", "True", "False"} << QStringList{"Option1", "Option3"}
            << 1;
    }
    void storedStatesAreRestored() {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, selected);
        QFETCH(int, errorBoxes);
        QTemporaryDir settingsRoot, applicationFolder;
        SettingsStore store(settingsRoot.path());
        for (int n = 1; n <= 4; ++n)
            store.save(QStringLiteral("Option%1").arg(n), stored[n - 1]);
        LoadedWindow window(store, applicationFolder.path());
        QCOMPARE(window.selectedOptions(), selected);
        QCOMPARE(window.dialogs.messages().size(), errorBoxes);
        if (errorBoxes)
            QVERIFY(window.dialogs.messages().first().contains(QLatin1String("at line 138")));
    }

    // Each bad value is described with its setting, its text and the settings file; the options
    // keep the design's state, and the next click stores good values.
    void badStoredValuesAreNamed() {
        QTemporaryDir settingsRoot, applicationFolder;
        SettingsStore store(settingsRoot.path());
        const QStringList stored{"maybe", "", "yes", "1 2"};
        for (int n = 1; n <= 4; ++n)
            store.save(QStringLiteral("Option%1").arg(n), stored[n - 1]);
        // The messages name this file inside the settings root, so the expected text is built from
        // it.
        const QString file = settingsRoot.filePath(QStringLiteral("Kelvaro.ini"));
        {
            LoadedWindow window(store, applicationFolder.path());
            QCOMPARE(window.selectedOptions(), (QStringList{"Option1", "Option3"}));
            const QStringList messages = window.dialogs.messages();
            QCOMPARE(messages.size(), 4);
            for (int n = 1; n <= 4; ++n) {
                // For setting n, the reported position is 136 + 2n, so 138 for Option1 up to 144
                // for Option4. startsWith is used because each message goes on after the final
                // "\r\r".
                const QString expected =
                    QStringLiteral("The setting \"Option%1\" in %2 holds \"%3\", which is neither "
                                   "True nor False.\r\nin Brackmoor2021/08/31.Form1.Form_Load at "
                                   "line %4\r\r")
                        .arg(QString::number(n), file, stored[n - 1], QString::number(136 + 2 * n));
                QVERIFY2(messages[n - 1].startsWith(expected), qPrintable(messages[n - 1]));
            }
            // These clicks rewrite both keys of each pair, which replaces all four bad values.
            QTest::mouseClick(window.option(2), Qt::LeftButton);
            QTest::mouseClick(window.option(4), Qt::LeftButton);
        }
        LoadedWindow again(store, applicationFolder.path());
        QCOMPARE(again.dialogs.messages(), QStringList{});
        QCOMPARE(again.selectedOptions(), (QStringList{"Option2", "Option4"}));
    }

    void browseButtonFillsTheFolderBox() {
        QTemporaryDir settingsRoot, applicationFolder;
        SettingsStore store(settingsRoot.path());
        LoadedWindow window(store, applicationFolder.path());
        // The answer is queued before the click, since the browse button asks the dialogs for a
        // folder synchronously.
        window.dialogs.pickFolderAnswers << QStringLiteral("/srv/out");
        QTest::mouseClick(window.control<QPushButton>("PushButton2"), Qt::LeftButton);
        // The folder box and Text2 get a trailing slash, while LastFolderDot keeps the folder as
        // it was picked.
        QCOMPARE(window.control<QLineEdit>("Text2")->text(), QStringLiteral("/srv/out/"));
        QCOMPARE(store.get(QStringLiteral("Text2")), QStringLiteral("/srv/out/"));
        QCOMPARE(store.get(QStringLiteral("LastFolderDot")), QStringLiteral("/srv/out"));
    }

    // The start button runs the tools of the window's application folder over the list.
    void startConvertingRunsTheTools() {
        StandInTools tools;
        tools.pdf2swf({});
        QTemporaryDir settingsRoot, sources;
        SettingsStore store(settingsRoot.path());
        // The tools folder serves as the application folder, which is where the window looks for
        // pdf2swf.
        LoadedWindow window(store, tools.folder(), sources.path());
        QTest::mouseClick(window.option(2), Qt::LeftButton);
        QTest::mouseClick(window.option(4), Qt::LeftButton);
        // With two dots in the name, only the last extension is replaced, which gives
        // report.final.swf.
        const QString source = sources.filePath(QStringLiteral("report.final.pdf"));
        QFile(source).open(QIODevice::WriteOnly);
        window.form.fileList().add(source);

        QTest::mouseClick(window.control<QPushButton>("PushButton5"), Qt::LeftButton);

        QCOMPARE(tools.runs().size(), 1);
        // mid(1) drops the first entry of the recorded run and compares the source, "-o" and the
        // output path.
        QCOMPARE(tools.runs().first().mid(1),
                 (QStringList{source, "-o", sources.filePath(QStringLiteral("report.final.swf"))}));
        QCOMPARE(window.dialogs.messages().size(), 1);
        // The run's outcome arrives as a single message starting "Done.", and afterwards the
        // pointer, the converting flag and the progress bar caption are all back to their idle
        // values.
        QVERIFY(window.dialogs.messages().first().startsWith(QLatin1String("Done.\r\r")));
        QVERIFY(!window.form.converting());
        QCOMPARE(window.form.pointer(), int(WindowPointer::Default));
        QCOMPARE(window.form.progressBar1().text(), QStringLiteral("Progress Bar"));
    }

    void playerLinkAndSamplesButton() {
        QTemporaryDir settingsRoot, applicationFolder;
        // The sample exists before the window loads, and the later click on PushButton7 adds it to
        // the list.
        QDir(applicationFolder.path()).mkdir(QStringLiteral("Samples"));
        QFile(applicationFolder.filePath(QStringLiteral("Samples/one.pdf")))
            .open(QIODevice::WriteOnly);
        SettingsStore store(settingsRoot.path());
        LoadedWindow window(store, applicationFolder.path());
        QTest::mouseClick(window.control<QPushButton>("PushButton1"), Qt::LeftButton);
        QCOMPARE(window.dialogs.shown.last().kind, QStringLiteral("openInShell"));
        QCOMPARE(window.dialogs.shown.last().text, PlayerSearchAddress());

        // The answer No is queued for the question PushButton7 asks, so no folder is opened, yet
        // the sample is still added.
        window.dialogs.questionAnswers << false;
        QTest::mouseClick(window.control<QPushButton>("PushButton7"), Qt::LeftButton);
        QCOMPARE(window.form.fileList().entries(),
                 QStringList{applicationFolder.filePath(QStringLiteral("Samples/one.pdf"))});
    }

    void pointerFeedback() {
        QTemporaryDir settingsRoot, applicationFolder;
        SettingsStore store(settingsRoot.path());
        LoadedWindow window(store, applicationFolder.path());
        window.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window.form));
        // Hovering a button or an option shows the Custom pointer.
        QTest::mouseMove(window.control<QPushButton>("PushButton3"));
        QCOMPARE(window.form.pointer(), int(WindowPointer::Custom));
        QTest::mouseMove(window.option(3));
        QCOMPARE(window.form.pointer(), int(WindowPointer::Custom));
        // The point (3, 3) lies inside Frame1 and away from its children, so the frame's own
        // Default pointer shows.
        QTest::mouseMove(window.control<QGroupBox>("Frame1"), QPoint(3, 3));
        QCOMPARE(window.form.pointer(), int(WindowPointer::Default));
        // A pointer set explicitly, here Hourglass, wins over what hovering would show.
        window.form.setPointer(WindowPointer::Hourglass);
        QTest::mouseMove(window.control<QPushButton>("PushButton4"));
        QCOMPARE(window.form.pointer(), int(WindowPointer::Hourglass));
        window.form.setPointer(WindowPointer::Default);
    }

    void closingEndsTheProgram() {
        QTemporaryDir settingsRoot, applicationFolder;
        SettingsStore store(settingsRoot.path());
        LoadedWindow window(store, applicationFolder.path());
        bool ended = false;
        window.form.setUnloadAction([&] { ended = true; });
        window.form.show();
        // close runs the unload action before it returns, which is why ended can be checked right
        // after it.
        window.form.close();
        QVERIFY(ended);
    }
    // While a run is under way the start button reads "Stop Converting" and stops it, as
    // Escape does; the caption returns when the run has ended.
    void stopByButtonOrEscape_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("button") << false;
        QTest::newRow("Escape") << true;
    }
    void stopByButtonOrEscape() {
        QFETCH(bool, escape);
        // The tool writes part of the output and then sleeps long enough that only a stop ends the
        // run.
        RunningWindow rig({"--half-write", "{output}", "--sleep", "60000"});
        QString captionDuringRun;
        QString captionWithOutcome;
        // Records the button caption at the moment the outcome message appears, showing that the
        // caption has been restored before the message is shown.
        rig.window->dialogs.onMessage = [&](const ScriptedDialogs::Shown&) {
            captionWithOutcome = rig.startButton()->text();
        };
        rig.run([&] {
            captionDuringRun = rig.startButton()->text();
            if (escape)
                QTest::keyClick(&rig.window->form, Qt::Key_Escape);
            else
                QTest::mouseClick(rig.startButton(), Qt::LeftButton);
        });
        QCOMPARE(captionDuringRun, QStringLiteral("Stop Converting"));
        QCOMPARE(captionWithOutcome, QStringLiteral("Start Converting"));
        QCOMPARE(rig.startButton()->text(), QStringLiteral("Start Converting"));
        QCOMPARE(rig.window->dialogs.messages(),
                 QStringList{"Conversion stopped.\r\rNo SWF file was created."});
        rig.verifyToolGone();
        // Stopping a run does not end the program.
        QCOMPARE(rig.unloads, 0);
    }

    // Closing mid-run asks; "No" leaves the run and the window, "Yes" stops the run and then
    // closes.
    void closeMidRun_data() {
        QTest::addColumn<bool>("answer");
        QTest::newRow("No") << false;
        QTest::newRow("Yes") << true;
    }
    void closeMidRun() {
        QFETCH(bool, answer);
        // Answered "No", the tool finishes once the question has been answered, however slowly
        // the window came to ask it.
        QTemporaryDir answered;
        // The "No" fixture waits for this file before writing its output.
        const QString go = answered.filePath(QStringLiteral("answered"));
        // "Yes" needs a run that only a stop can end; "No" needs a run that completes once it is
        // let go.
        RunningWindow rig(answer ? QStringList{"--half-write", "{output}", "--sleep", "60000"}
                                 : QStringList{"--wait-for", go, "--write", "{output}"});
        rig.window->dialogs.questionAnswers << answer;
        rig.run([&] {
            // close asks its question synchronously, so go is created only after the answer has
            // been given.
            rig.window->form.close();
            QFile(go).open(QIODevice::WriteOnly);
        });
        QCOMPARE(rig.window->dialogs.shown.first().kind, QStringLiteral("question"));
        QCOMPARE(rig.window->dialogs.shown.first().text,
                 QStringLiteral("A conversion is under way. Stop it and close Flintvale?"));
        const QStringList messages = rig.window->dialogs.messages();
        QCOMPARE(messages.size(), 1);
        // "Yes": the stop message appears, the tool is gone and the program unloads once. "No":
        // the run completes, the output exists and the window stays open.
        if (answer) {
            QCOMPARE(messages.first(),
                     QStringLiteral("Conversion stopped.\r\rNo SWF file was created."));
            rig.verifyToolGone();
            QCOMPARE(rig.unloads, 1);
        } else {
            QVERIFY(messages.first().startsWith(QLatin1String("Done.")));
            QVERIFY(QFileInfo::exists(rig.output));
            QCOMPARE(rig.unloads, 0);
            QVERIFY(rig.window->form.isVisible());
        }
    }

    // SIGTERM (as SIGINT and SIGHUP) stops the run without a message nobody would answer,
    // then ends the program.
    void endSignalStopsTheRun() {
        RunningWindow rig({"--half-write", "{output}", "--sleep", "60000"});
        // TerminationSignals emits received when an end signal arrives, and this connection turns
        // that into endOnRequest on the form.
        platform::TerminationSignals endRequests;
        QObject::connect(&endRequests, &platform::TerminationSignals::received, &rig.window->form,
                         &Form1::endOnRequest);
        // Raised from inside the run, so the end request meets a conversion that is still under
        // way.
        rig.run([] { std::raise(SIGTERM); });
        QVERIFY(rig.window->dialogs.messages().isEmpty());
        rig.verifyToolGone();
        QCOMPARE(rig.unloads, 1);
    }
};

// QTEST_MAIN builds a GUI application, which the windows, pointers and key clicks here need.
QTEST_MAIN(MainWindowTest)
#include "test_mainwindow.moc"
