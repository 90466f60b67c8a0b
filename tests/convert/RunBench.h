#pragma once

#include "FakeConversionWindow.h"
#include "StandInTools.h"
#include "convert/ConversionRun.h"
#include "support/EventPump.h"
#include "testlib/MinimalPdf.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

namespace flintvale::test {

// An application folder with stand-in tools, a folder for sources and results, and the
// window a run works on.
struct Bench {
    StandInTools tools;
    QTemporaryDir files;
    FakeConversionWindow window;
    QtEventPump pump;
    std::unique_ptr<ConversionRun> run;
    // Looks at the run from inside its waits.
    QTimer watcher;

    Bench() {
        limitCommandsTo(1 << 20);
        tools.pdf2swf({});
        tools.pdftk({});
    }

    void limitCommandsTo(qsizetype limit) {
        run = std::make_unique<ConversionRun>(
            window, pump,
            ConversionSetup{tools.folder(), files.filePath(QStringLiteral("temp")), limit});
    }

    // A path under the files folder; its folder is made.
    QString path(const QString& relative) const {
        const QString full = files.filePath(relative);
        QDir().mkpath(QFileInfo(full).path());
        return full;
    }

    // Adds source files (made as small PDFs) to the list.
    void add(const QStringList& relatives) {
        for (const QString& relative : relatives) {
            WriteMinimalPdf(path(relative), 1);
            window.list.add(path(relative));
        }
    }

    QString app(const QString& name) const { return tools.folder() + QLatin1Char('/') + name; }

    QStringList pdf2swfRun(const QString& input, const QString& output) const {
        return {app(QStringLiteral("pdf2swf")), input, QStringLiteral("-o"), output};
    }

    QStringList pdftkRun(const QStringList& inputs, const QString& output) const {
        return QStringList{app(QStringLiteral("pdftk"))} + inputs +
               QStringList{QStringLiteral("cat"), QStringLiteral("output"), output};
    }

    QString lastMessage() const {
        const QStringList all = window.scripted.messages();
        return all.isEmpty() ? QString() : all.constLast();
    }

    // Back at rest, whatever the outcome: bar, pointer and flag; one plain message shown.
    void verifyAtRest() const {
        QCOMPARE(window.bar.current, 0.0);
        QCOMPARE(window.bar.caption, QStringLiteral("Progress Bar"));
        QCOMPARE(window.pointer.current, int(WindowPointer::Default));
        QVERIFY(!run->converting());
        QCOMPARE(window.scripted.messages().size(), 1);
        QCOMPARE(window.scripted.shown.constLast().title, QString());
        QCOMPARE(window.scripted.shown.constLast().icon, Dialogs::Icon::None);
    }
};

} // namespace flintvale::test
