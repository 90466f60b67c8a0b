/*
 * Carries out one press of the start button as a chain of labelled StepGuard steps. It copies the
 * list and options into Choices and refuses with a message when something is missing. It then
 * either joins all PDFs with pdftk and converts the join once with pdf2swf, or converts each PDF
 * on its own. Both paths finish in endRun, which resets the pointer, bar and caption, shows the
 * outcome and clears m_converting. refuse does the shorter reset for runs that never started.
 * stop() only sets m_stop and m_quiet, which the loops and tool watches read.
 */
#include "ConversionRun.h"

#include "CheckedToolRun.h"
#include "ConversionMessages.h"
#include "JoinedFile.h"
#include "JoinedFileLock.h"
#include "Pdf2SwfFailure.h"
#include "PdfJoin.h"
#include "ProgressIndicator.h"
#include "RunPlan.h"
#include "filelist/FileList.h"
#include "platform/ApplicationFolder.h"
#include "platform/FileSystem.h"
#include "support/Dialogs.h"
#include "support/EventPump.h"
#include "support/PathHelpers.h"
#include "support/StepGuard.h"
#include "support/WindowPointer.h"

#include <QDir>
#include <algorithm>
#include <optional>

namespace flintvale {

// What this run converts and how, taken when it starts: later changes to the list or the
// options do not reach a run under way.
struct ConversionRun::Choices {
    QStringList entries;
    // Left empty when neither button of its pair is on.
    std::optional<Mode> mode;
    std::optional<Destination> destination;
    QString text2;

    qint32 count() const { return qint32(entries.size()); }

    QString folderFor(const QString& source) const {
        // When results go beside their sources, each one goes in the folder FolderOf gives for its
        // own source, so sources in two folders write to two places.
        return destination == Destination::Text2Folder ? text2 : FolderOf(source);
    }

    // Reports the mode before the destination. It returns an empty string when both are set, which
    // PushButton5_Click tests for.
    QString missingChoice() const {
        if (!mode)
            return messages::ChooseMode;
        if (!destination)
            return messages::ChooseDestination;
        return {};
    }
};

ConversionSetup ConversionSetup::standard() {
    return {platform::ApplicationFolder(), QDir::tempPath(), SystemCommandLimit()};
}

ConversionRun::ConversionRun(MainWindow& window, EventPump& pump, ConversionSetup setup)
    : m_window(window)
    , m_pump(pump)
    , m_setup(std::move(setup)) {}

void ConversionRun::PushButton5_Click() {
    using W = MainWindow;
    StepGuard guard(m_window.dialogs(), run::Location);
    Choices choices;

    // A second press during a run does nothing. m_converting is set in the next step and cleared
    // only by endRun or refuse.
    if (guard.testToLeave(100, [&] { return m_converting; }))
        return;
    guard.step(102, [&] {
        m_converting = true;
        // A stop or quiet request left over from the previous run must not end or silence this
        // one.
        m_stop.clear();
        m_quiet = false;
    });
    guard.step(104, [&] { choices.entries = m_window.fileList().entries(); });
    if (guard.test(106, [&] { return choices.entries.isEmpty(); }))
        return refuse(guard, messages::NoFilesAdded, 108);
    guard.step(112, [&] {
        if (m_window.optionValue(W::Option1))
            choices.mode = Mode::ManyToOne;
        else if (m_window.optionValue(W::Option2))
            choices.mode = Mode::OneToOne;
    });
    guard.step(114, [&] {
        if (m_window.optionValue(W::Option3))
            choices.destination = Destination::Text2Folder;
        else if (m_window.optionValue(W::Option4))
            choices.destination = Destination::BesideSources;
    });
    guard.step(116, [&] { choices.text2 = m_window.text2(); });
    if (guard.test(118, [&] { return !choices.missingChoice().isEmpty(); }))
        return refuse(guard, choices.missingChoice(), 120);
    // Anything FolderExists returns other than true refuses the run, not only a plain false.
    if (guard.test(124, [&] {
            return choices.destination == Destination::Text2Folder &&
                   FolderExists(choices.text2) != true;
        }))
        return refuse(guard, messages::FolderMissing, 126);
    guard.step(130, [&] {
        m_window.windowPointer().beginBusy();
        // The handler is told only after every check has passed, so a refused run never reaches
        // it.
        if (m_underWay)
            m_underWay(true);
    });
    if (guard.test(132, [&] { return choices.mode == Mode::ManyToOne; }))
        manyToOne(guard, choices);
    else
        oneToOne(guard, choices);
}

void ConversionRun::manyToOne(StepGuard& guard, const Choices& choices) {
    ProgressIndicator& bar = m_window.progressBar1();
    const qint32 n = choices.count();
    QString joined;
    bool temporaryJoined = false;
    QStringList inputs;
    ToolVerdict joining{false, {}};
    ToolVerdict converting{false, {}};
    QString output;
    QVector<messages::Failure> special;
    std::optional<JoinedFileLock> lock;
    QString heldElsewhere;

    if (guard.testToLeave(133, [&] {
            // Special files are checked before anything is written. Each one found becomes a
            // failure line, and the run ends without joining.
            special = SpecialSources(choices.entries, &platform::IsSpecialFile);
            return !special.isEmpty();
        }))
        return endRun(guard, messages::ConversionFailed(special), 154);
    guard.step(134, [&] {
        const JoinedFile place = JoinedFileFor(m_setup.applicationFolder, m_setup.temporaryFolder);
        joined = place.path;
        temporaryJoined = place.temporary;
    });
    // Held from the delete to the end of the conversion: another window's run would otherwise
    // delete, write or read this same file meanwhile.
    if (guard.testToLeave(135, [&] {
            // A non-empty text from take ends the run and is shown as its outcome. With no joined
            // path, no lock is taken and the join step reports the missing folder.
            if (!joined.isEmpty())
                heldElsewhere = lock.emplace(joined).take();
            return !heldElsewhere.isEmpty();
        }))
        return endRun(guard, heldElsewhere, 154);
    guard.step(136, [&] { DeleteFileQuietly(joined, m_pump); });
    // The join is a step of its own at the start of the bar; the conversion's pages follow.
    guard.step(138, [&] { bar.setValue(0); });
    // Gathers the inputs in list order, setting the hourglass again for each entry.
    for (qint32 i = 1; i <= n; ++i) {
        guard.step(140, [&] { m_window.windowPointer().setPointer(WindowPointer::Hourglass); });
        guard.step(142, [&] { inputs.append(choices.entries[i - 1]); });
    }
    guard.step(144, [&] {
        joining = joined.isEmpty()
                      ? ToolVerdict{false, QStringLiteral("there is no folder to write it to")}
                      : JoinPdfFiles(pdftk(), inputs, joined, m_setup.commandLimit, bar,
                                     qint32(100 / run::JoinShare), m_pump,
                                     watch(FileNameOf(joined), run::JoinShare));
    });
    guard.step(146, [&] {
        // Many to one writes a single output.swf. When results go beside their sources, it lands
        // in the folder of the first listed source.
        output = NormalizeBackslashes(choices.folderFor(choices.entries.first()) +
                                      QDir::separator() + run::ManyToOneResult);
    });
    // The conversion starts only after a successful join and only if no stop was asked during the
    // join.
    if (guard.test(148, [&] { return joining.succeeded && !m_stop.isAsked(); }))
        guard.step(150, [&] {
            const CommandLine line =
                CommandLine(pdf2swf()).path(joined).word(QStringLiteral("-o")).path(output);
            // The conversion starts at JoinShare, 10, and its watch covers the remaining 90.
            bar.setValue(run::JoinShare);
            converting = RunForOutput(line, output, bar, 1, m_pump,
                                      watch(run::ManyToOneResult, 100 - run::JoinShare),
                                      pdf2swfWording(output));
        });
    // A joined file in the temporary folder is a copy of the user's documents: it goes with the
    // run that made it, however the run ended, while the lock still keeps other runs away.
    guard.step(151, [&] {
        if (temporaryJoined)
            DeleteFileQuietly(joined, m_pump);
        lock.reset();
    });

    QString outcome;
    // A stop outranks any failure: a stopped run reports only what was finished, here the output
    // if pdf2swf had completed it. After that, a join failure is reported before a conversion
    // failure.
    guard.step(152, [&] {
        if (m_stop.isAsked())
            outcome = messages::ConversionStopped(converting.succeeded ? QStringList{output}
                                                                       : QStringList{});
        else if (!joining.succeeded)
            outcome = messages::ConversionFailed(
                {{QStringLiteral("The PDF files could not be joined"), joining.reason}});
        else if (!converting.succeeded)
            outcome = messages::ConversionFailed(
                {{QStringLiteral("The joined PDF file ") + converting.reason, {}}});
        else
            outcome = messages::ManyToOneDone(output);
    });
    endRun(guard, outcome, 154);
}

void ConversionRun::oneToOne(StepGuard& guard, const Choices& choices) {
    ProgressIndicator& bar = m_window.progressBar1();
    const qint32 n = choices.count();
    QVector<messages::Failure> failures;
    QStringList finished;
    QVector<PlannedEntry> planned;
    // A source listed again is one file, converted once.
    qsizetype files = 0;

    guard.step(163, [&] {
        // The plan says for each entry whether to convert it, refuse it with a reason, or skip it
        // as a repeat. files counts the entries that are not repeats, so the list a, b, a gives 2.
        planned = PlanOneToOne(
            choices.entries, [&](const QString& source) { return choices.folderFor(source); },
            &platform::IsSpecialFile);
        files = std::count_if(planned.cbegin(), planned.cend(), [](const PlannedEntry& entry) {
            return entry.action != PlannedEntry::Action::Repeat;
        });
    });
    // The loop also ends as soon as a stop is asked, so no further tool starts.
    for (qint32 i = 1; i <= n && !m_stop.isAsked(); ++i) {
        QString input;
        PlannedEntry entry;
        ToolVerdict verdict{false, {}};
        guard.step(164, [&] { input = choices.entries[i - 1]; });
        // Before entry i the bar stands at (i-1)/n of its range: with n at 4, entry 3 starts at
        // 50.
        guard.step(166, [&] { bar.setValue(double(i - 1) / n * 100); });
        if (guard.test(167, [&] {
                // value() returns a default PlannedEntry for an index beyond the plan instead of
                // failing.
                entry = planned.value(i - 1);
                return entry.action != PlannedEntry::Action::Convert;
            })) {
            // Repeats are skipped silently. Refused entries become failures without the tool being
            // run.
            if (entry.action == PlannedEntry::Action::Refuse)
                failures.append({input, entry.reason});
            continue;
        }
        guard.step(168, [&] { bar.setText(run::ProcessingCaption + FileNameOf(input)); });
        // Pending events are handled before the tool starts, so the new caption and any waiting
        // input are processed first.
        guard.step(170, [&] { m_pump.runPending(); });
        guard.step(172, [&] { m_window.windowPointer().setPointer(WindowPointer::Hourglass); });
        guard.step(178, [&] {
            const CommandLine line =
                CommandLine(pdf2swf()).path(input).word(QStringLiteral("-o")).path(entry.output);
            // Each file's watch covers 100/n of the bar, and n is passed as the count of jobs
            // sharing the bar.
            verdict =
                RunForOutput(line, entry.output, bar, n, m_pump,
                             watch(FileNameOf(input), 100.0 / n), pdf2swfWording(entry.output));
        });
        guard.step(180, [&] {
            // A tool run ended by a stop is counted neither as finished nor as a failure.
            if (verdict.succeeded)
                finished.append(entry.output);
            else if (!verdict.stopped)
                failures.append({input, verdict.reason});
        });
    }

    QString outcome;
    guard.step(182, [&] {
        // A stop comes first, then failures. Failures report the converted count against the
        // non-repeat files, and name the Text2 folder only when it was the destination.
        if (m_stop.isAsked())
            outcome = messages::ConversionStopped(finished);
        else if (!failures.isEmpty())
            outcome = messages::OneToOneFailed(
                finished.size(), files,
                choices.destination == Destination::Text2Folder ? choices.text2 : QString(),
                failures);
        else if (choices.destination == Destination::Text2Folder)
            outcome = messages::OneToOneDoneIn(choices.text2);
        else
            outcome = messages::OneToOneDoneBesideSources();
    });
    endRun(guard, outcome, 186);
}

// Labels go from firstLabel to firstLabel+8 in steps of two. manyToOne passes 154, including from
// its early exits, and oneToOne passes 186.
void ConversionRun::endRun(StepGuard& guard, const QString& outcome, int firstLabel) {
    guard.step(firstLabel, [&] { m_window.windowPointer().endBusy(); });
    guard.step(firstLabel + 2, [&] { m_window.progressBar1().setValue(0); });
    guard.step(firstLabel + 4, [&] {
        m_window.progressBar1().setText(run::RestingCaption);
        // The button offers to start again while the outcome is read: nothing is left to stop.
        if (m_underWay)
            m_underWay(false);
    });
    // A quiet stop suppresses only this message. The window is still reset, and m_converting is
    // cleared after the message step.
    guard.step(firstLabel + 6, [&] {
        if (!m_quiet)
            m_window.dialogs().message(outcome);
    });
    guard.step(firstLabel + 8, [&] { m_converting = false; });
}

void ConversionRun::refuse(StepGuard& guard, const QString& text, int firstLabel) {
    guard.step(firstLabel, [&] { m_window.dialogs().message(text); });
    guard.step(firstLabel + 2, [&] { m_converting = false; });
}

// With no run under way the request is dropped. Quietness only accumulates, so one quiet request
// in a run silences its end message even if a later stop is not quiet.
void ConversionRun::stop(bool quietly) {
    if (!m_converting)
        return;
    m_quiet = m_quiet || quietly;
    m_stop.ask();
}

// Each watch carries a pointer to the run's single StopRequest.
ToolWatch ConversionRun::watch(const QString& name, double share) {
    return {name, share, &m_stop};
}

FailureWording ConversionRun::pdf2swfWording(const QString& output) const {
    // The tool path and output are captured by value, so the wording can be used after this call
    // has returned.
    return [tool = pdf2swf(), output](const ToolEnd& end) {
        return Pdf2SwfFailure(end, tool, output);
    };
}

QString ConversionRun::pdf2swf() const {
    return m_setup.applicationFolder + platform::resource::Pdf2Swf;
}

QString ConversionRun::pdftk() const {
    return m_setup.applicationFolder + platform::resource::Pdftk;
}

} // namespace flintvale
