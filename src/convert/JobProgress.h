#pragma once

#include "PageProgress.h"

#include <QByteArrayView>
#include <QString>
#include <exception>
#include <optional>

namespace flintvale {

class ProgressIndicator;

// What the bar shows while one tool runs. A tool that reports its pages moves the bar through
// the job's share as they finish and names the file and the page in the caption, at the next
// poll: a tool may report far more pages in a tenth of a second than are worth showing. For a
// tool that reports nothing, the caption counts the wait from the fiftieth poll and the value
// creeps forward within the job's share. A failure of the bar ends its updates; it is kept and
// raised by finish(), once the tool has ended, never from inside the event loop.
class JobProgress {
public:
    struct Job {
        // The caption the bar had when the job began.
        QString caption;
        qint32 start = 0;
        // The number of jobs that share the bar, which sets the creep's pace.
        qint32 count = 1;
        // How much of the bar's range the job covers.
        double share = 100;
        // The file the tool works on, as page captions name it.
        QString name;
    };

    // No bar: nothing is shown and nothing is counted.
    JobProgress(ProgressIndicator* bar, Job job);

    // A line of the tool's standard output.
    void line(QByteArrayView text);
    // One poll of the wait, every runner::PollMilliseconds.
    void poll();
    // The job's end: the last pages shown, then the caption back to the one it began with.
    // Throws the bar's first failure.
    void finish();

    const std::optional<PageProgress>& pages() const { return m_pages; }

private:
    template <typename Touch> void touch(Touch&& change);
    void showPages();

    ProgressIndicator* m_bar;
    Job m_job;
    int m_polls = 0;
    std::optional<PageProgress> m_pages;
    std::optional<PageProgress> m_shown;
    std::exception_ptr m_failure;
};

} // namespace flintvale
