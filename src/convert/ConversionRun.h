#pragma once

#include "CheckedToolRun.h"
#include "MainWindow.h"
#include "StopRequest.h"

#include <QString>
#include <functional>

namespace flintvale {

class EventPump;
class StepGuard;
struct ToolWatch;

// Where a conversion run finds its tools and what the system allows it.
struct ConversionSetup {
    // The folder that holds pdf2swf and pdftk, and normally the joined PDF file.
    QString applicationFolder;
    // Where the joined file goes when the application folder cannot be written.
    QString temporaryFolder;
    // The longest pdftk command line; longer joins are made in batches.
    qsizetype commandLimit = 0;

    // The program's own folder, the system's temporary folder and command-line limit.
    static ConversionSetup standard();
};

// The "Start Converting" button: turns the file list and the options into tool runs, one at a
// time, and ends with one message saying whether every result was written, and where. A run
// can be stopped: the running tool is ended, nothing further runs, the file it was writing is
// removed, and the message says what had been finished.
class ConversionRun {
public:
    ConversionRun(MainWindow& window, EventPump& pump,
                  ConversionSetup setup = ConversionSetup::standard());

    void PushButton5_Click();

    bool converting() const { return m_converting; }

    // Told true when a run gets under way (its checks passed, its first tool about to start)
    // and false when it has ended, however it ended.
    void setUnderWayHandler(std::function<void(bool)> handler) { m_underWay = std::move(handler); }

    // Stops the run under way, if any; it ends once the running tool has ended. A quiet stop
    // (the program is being ended by a signal, with nobody to answer) shows no end message.
    void stop(bool quietly = false);

private:
    enum class Mode { ManyToOne, OneToOne };
    enum class Destination { Text2Folder, BesideSources };
    struct Choices;

    void manyToOne(StepGuard& guard, const Choices& choices);
    void oneToOne(StepGuard& guard, const Choices& choices);
    // Back to rest, the outcome shown, the run over: five steps from firstLabel on.
    void endRun(StepGuard& guard, const QString& outcome, int firstLabel);
    void refuse(StepGuard& guard, const QString& text, int firstLabel);
    QString pdf2swf() const;
    QString pdftk() const;
    // Why a pdf2swf run that was to write output failed, in the window's words.
    FailureWording pdf2swfWording(const QString& output) const;

    ToolWatch watch(const QString& name, double share);

    MainWindow& m_window;
    EventPump& m_pump;
    ConversionSetup m_setup;
    bool m_converting = false;
    StopRequest m_stop;
    bool m_quiet = false;
    std::function<void(bool)> m_underWay;
};

namespace run {

inline const QString Location = QStringLiteral("in Brackmoor2021/08/31.Form1.PushButton5_Click ");
inline const QString RestingCaption = QStringLiteral("Progress Bar");
inline const QString ProcessingCaption = QStringLiteral("Processing: ");
inline const QString ManyToOneResult = QStringLiteral("output.swf");
// The part of the bar that the join takes in many to one, before the conversion's pages.
inline constexpr double JoinShare = 10;

} // namespace run

} // namespace flintvale
