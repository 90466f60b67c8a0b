/*
 * Drives a progress bar during one tool run. line() records the latest parsed page progress.
 * poll() shows those pages or, without any, advances a waiting caption and a creeping value.
 * finish() shows the last pages and restores the caption. Every bar write goes through touch(),
 * which stops writing after the first exception and keeps it for finish to rethrow.
 */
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
    if (const auto progress = ParsePageProgress(text))
        m_pages = progress;
}

void JobProgress::showPages() {
    // Pages are drawn only when they differ from the last ones drawn, so many lines between two
    // polls cost one update.
    if (m_pages == m_shown)
        return;
    m_shown = m_pages;
    touch([&](ProgressIndicator& bar) {
        bar.setValue(PageValue(*m_pages, m_job.start, m_job.share));
        bar.setText(PageCaption(m_job.name, *m_pages));
    });
}

void JobProgress::poll() {
    if (!m_bar)
        return;
    if (m_pages)
        return showPages();
    ++m_polls;
    // Polls before CaptionFromPoll leave the bar alone, though each one still counts.
    if (m_polls < runner::CaptionFromPoll)
        return;
    touch([&](ProgressIndicator& bar) {
        bar.setText(runner::WaitCaption(m_job.caption, m_polls));
        if (const auto value = runner::CreepValue(m_polls, m_job.start, m_job.count))
            bar.setValue(*value);
    });
}

void JobProgress::finish() {
    if (m_pages)
        showPages();
    touch([&](ProgressIndicator& bar) { bar.setText(runner::RestingCaption(m_job.caption)); });
    if (m_failure)
        std::rethrow_exception(std::exchange(m_failure, nullptr));
}

} // namespace flintvale
