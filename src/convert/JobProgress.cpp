#include "JobProgress.h"

#include "ProgressIndicator.h"
#include "ToolRunner.h"

#include <utility>

namespace flintvale {

JobProgress::JobProgress(ProgressIndicator* bar, Job job)
    : m_bar(bar)
    , m_job(std::move(job)) {}

template <typename Touch> void JobProgress::touch(Touch&& change) {
    if (!m_bar || m_failure)
        return;
    try {
        change(*m_bar);
    } catch (...) {
        m_failure = std::current_exception();
    }
}

void JobProgress::line(QByteArrayView text) {
    const auto progress = ParsePageProgress(text);
    if (!progress || progress == m_pages)
        return;
    m_pages = progress;
    touch([&](ProgressIndicator& bar) {
        bar.setValue(PageValue(*progress, m_job.start, m_job.share));
        bar.setText(PageCaption(m_job.name, *progress));
    });
}

void JobProgress::poll() {
    if (!m_bar || m_pages)
        return;
    ++m_polls;
    if (m_polls < runner::CaptionFromPoll)
        return;
    touch([&](ProgressIndicator& bar) {
        bar.setText(runner::WaitCaption(m_job.caption, m_polls));
        if (const auto value = runner::CreepValue(m_polls, m_job.start, m_job.count))
            bar.setValue(*value);
    });
}

void JobProgress::finish() {
    touch([&](ProgressIndicator& bar) { bar.setText(runner::RestingCaption(m_job.caption)); });
    if (m_failure)
        std::rethrow_exception(std::exchange(m_failure, nullptr));
}

} // namespace flintvale
