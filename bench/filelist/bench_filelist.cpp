// Filling the file list from a large folder tree: 100,000 files in 5,000 folders, made in a
// temporary folder and removed after. Times the folder adder's core (gathering the folders,
// listing and admitting the files) against `find` listing the same tree, as a ratio of elapsed
// and of processor time; appending 100,000 entries to the window's list; and how long the
// window went without answering events meanwhile.
#include "app/Form1.h"
#include "filelist/FileList.h"
#include "filelist/FolderFiles.h"
#include "filelist/ListFiles.h"
#include "filelist/SubFolders.h"
#include "support/Dialogs.h"
#include "support/EventPump.h"
#include "support/SettingsStore.h"
#include "support/StepGuard.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

using namespace flintvale;

namespace {

QtEventPump pump;

constexpr int TopFolders = 50;
constexpr int FoldersBelowEach = 99;
constexpr int FilesPerFolder = 20;

// Any dialog would be a failure of the benchmark; it is printed, never shown.
class PrintingDialogs : public Dialogs {
public:
    void message(const QString& text, const QString&, Icon) override {
        std::printf("message: %s\n", qPrintable(text));
    }
    bool question(const QString&, const QString&) override { return false; }
    QString input(const QString&, const QString&, const QString&) override { return {}; }
    QStringList openFiles(const QString&, const QString&) override { return {}; }
    QString pickFolder(const QString&, const QString&) override { return {}; }
    bool openInShell(const QString&) override { return false; }
};

// The longest time between two ticks of a 5 ms timer: how long events waited.
class ResponsivenessProbe : public QObject {
public:
    ResponsivenessProbe() {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this,
                [this] { m_longest = std::max(m_longest, m_since.restart()); });
    }
    void start() {
        m_longest = 0;
        m_since.start();
        m_timer.start();
    }
    qint64 stop() {
        m_timer.stop();
        return std::max(m_longest, m_since.elapsed());
    }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
};

int makeTree(const QString& root) {
    int folders = 0;
    QByteArray content("%PDF-1.4\n");
    auto fill = [&](const QString& folder) {
        QDir().mkpath(folder);
        ++folders;
        for (int f = 0; f < FilesPerFolder; ++f) {
            QFile file(folder + QStringLiteral("/file%1.pdf").arg(f, 2, 10, QLatin1Char('0')));
            file.open(QIODevice::WriteOnly);
            file.write(content);
        }
    };
    for (int t = 0; t < TopFolders; ++t) {
        const QString top = root + QStringLiteral("/top%1").arg(t, 2, 10, QLatin1Char('0'));
        fill(top);
        for (int b = 0; b < FoldersBelowEach; ++b)
            fill(top + QStringLiteral("/below%1").arg(b, 2, 10, QLatin1Char('0')));
    }
    return folders;
}

double milliseconds(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Processor time (user and system) in milliseconds, of this process or of its ended children.
double processorTime(int who) {
    rusage usage{};
    ::getrusage(who, &usage);
    const auto ms = [](const timeval& t) {
        return t.tv_sec * 1e3 + t.tv_usec / 1e3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Elapsed and processor time of one piece of work. On a loaded machine the elapsed time
// mostly measures the wait for a processor; the processor time stays what the work costs.
struct Timing {
    double elapsed = 1e99;
    double processor = 1e99;

    void keepBest(const Timing& other) {
        elapsed = std::min(elapsed, other.elapsed);
        processor = std::min(processor, other.processor);
    }
};

Timing timeFind(const QString& root, int& found) {
    QElapsedTimer timer;
    timer.start();
    const double before = processorTime(RUSAGE_CHILDREN);
    QProcess find;
    find.start(QStringLiteral("find"), {root, QStringLiteral("-type"), QStringLiteral("f"),
                                        QStringLiteral("-iname"), QStringLiteral("*.pdf")});
    find.waitForFinished(-1);
    const Timing timing{milliseconds(timer), processorTime(RUSAGE_CHILDREN) - before};
    found = static_cast<int>(find.readAllStandardOutput().count('\n'));
    return timing;
}

Timing timeAdder(const QString& root, FileList& list, PrintingDialogs& dialogs) {
    QElapsedTimer timer;
    timer.start();
    const double before = processorTime(RUSAGE_SELF);
    QStringList folders{root + QLatin1Char('/')};
    GetSubDirectories2016(folders, true, dialogs, pump);
    StepGuard guard(dialogs, QStringLiteral("in bench "));
    AppendFolderFiles(list, folders, QStringLiteral("*.pdf"), guard, pump);
    return {milliseconds(timer), processorTime(RUSAGE_SELF) - before};
}

// Where the folder adder's time goes.
void printStages(const QString& root, PrintingDialogs& dialogs) {
    QElapsedTimer timer;
    timer.start();
    QStringList folders{root + QLatin1Char('/')};
    GetSubDirectories2016(folders, true, dialogs, pump);
    const double gathering = milliseconds(timer);
    timer.restart();
    QList<QPair<QString, platform::ListedFile>> files;
    for (const QString& folder : folders) {
        const QString prefix = ScannedFolderPrefix(folder.chopped(1));
        for (const auto& file : ListFilesWithAttributes(folder.chopped(1), QStringLiteral("*.pdf")))
            files.append({prefix, file});
    }
    const double listing = milliseconds(timer);
    timer.restart();
    StepGuard guard(dialogs, QStringLiteral("in bench "));
    for (const auto& [prefix, file] : files)
        AdmittedFolderFile(prefix, file, guard);
    const double admitting = milliseconds(timer);
    std::printf("  gathering %d folders %.1f ms, listing files %.1f ms, admitting %.1f ms\n",
                static_cast<int>(folders.size()), gathering, listing, admitting);
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    PrintingDialogs dialogs;
    QTemporaryDir settingsRoot;
    SettingsStore settings(settingsRoot.path());
    QTemporaryDir tree;
    ResponsivenessProbe probe;

    QElapsedTimer timer;
    timer.start();
    const int folders = makeTree(tree.path());
    std::printf("tree: %d folders below the chosen one, %d files, made in %.0f ms\n", folders,
                folders * FilesPerFolder, milliseconds(timer));

    // A folder's reading is used again for its files only when the folder has not changed in
    // the last seconds, as most of a tree the user chooses has not; the fresh tree is let age.
    QThread::sleep(3);
    int found = 0;
    timeFind(tree.path(), found); // warms the file system's caches for both
    Timing bestFind;
    Timing bestCore;
    qint64 coreStall = 0;
    int admitted = 0;
    for (int round = 0; round < 5; ++round) {
        bestFind.keepBest(timeFind(tree.path(), found));
        FileList list;
        probe.start();
        bestCore.keepBest(timeAdder(tree.path(), list, dialogs));
        coreStall = std::max(coreStall, probe.stop());
        admitted = list.count();
    }
    std::printf("find -type f -iname '*.pdf': %8.1f ms (processor %.1f ms), %d files\n",
                bestFind.elapsed, bestFind.processor, found);
    std::printf("folder adder core:           %8.1f ms (processor %.1f ms), %d files admitted\n",
                bestCore.elapsed, bestCore.processor, admitted);
    std::printf("folder adder core / find (goal <= 3): %.1f x elapsed, %.1f x processor time "
                "(the steadier on a busy machine)\n",
                bestCore.elapsed / bestFind.elapsed, bestCore.processor / bestFind.processor);
    std::printf("  longest wait of events:    %8lld ms\n", static_cast<long long>(coreStall));
    printStages(tree.path(), dialogs);

    Form1 window(dialogs, settings, QDir::tempPath());
    window.show();
    QApplication::processEvents();
    QStringList paths;
    for (int i = 0; i < folders * FilesPerFolder; ++i)
        paths.append(QStringLiteral("%1/top%2/below%3/file%4.pdf")
                         .arg(tree.path())
                         .arg(i / 2000)
                         .arg(i / 20 % 100)
                         .arg(i % 20));
    timer.restart();
    for (const QString& path : paths)
        window.fileList().add(path);
    const double appended = milliseconds(timer);
    timer.restart();
    window.repaint();
    QApplication::processEvents();
    const double painted = milliseconds(timer);
    std::printf("append %lld entries to the window's list: %8.1f ms (%.2f us each), "
                "then laid out and painted in %.1f ms\n",
                static_cast<long long>(paths.size()), appended, appended * 1000 / paths.size(),
                painted);

    window.fileList().clear();
    probe.start();
    timer.restart();
    timeAdder(tree.path(), window.fileList(), dialogs);
    const double intoWindow = milliseconds(timer);
    const qint64 windowStall = probe.stop();
    std::printf("folder adder core into the window's list: %8.1f ms, %d entries, longest wait "
                "of events %lld ms\n",
                intoWindow, window.fileList().count(), static_cast<long long>(windowStall));
    timer.restart();
    window.fileList().clear();
    std::printf("clear 100,000 entries: %.1f ms\n", milliseconds(timer));
    return 0;
}
