#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstring>

namespace flintvale {

// Cuts a tool's output, as it arrives in pieces, into lines. A line longer than the cap is cut
// at the cap and the rest of it dropped, so a tool that writes without ever ending a line costs
// no more memory than one line's worth.
class OutputLines {
public:
    explicit OutputLines(qsizetype cap)
        : m_cap(cap) {}

    // Calls onLine(QByteArrayView) for every line that the piece completes, without its "\n".
    template <typename OnLine> void feed(QByteArrayView piece, OnLine&& onLine) {
        while (!piece.isEmpty()) {
            const auto* end =
                static_cast<const char*>(std::memchr(piece.data(), '\n', size_t(piece.size())));
            const qsizetype length = end ? qsizetype(end - piece.data()) : piece.size();
            if (end && m_pending.isEmpty()) {
                onLine(piece.first(std::min(length, m_cap)));
            } else {
                keep(piece.first(length));
                if (end) {
                    onLine(QByteArrayView(m_pending));
                    m_pending.clear();
                }
            }
            piece = end ? piece.sliced(length + 1) : QByteArrayView();
        }
    }

    // The last line when the output ended without a line break.
    template <typename OnLine> void finish(OnLine&& onLine) {
        if (!m_pending.isEmpty())
            onLine(QByteArrayView(m_pending));
        m_pending.clear();
    }

private:
    void keep(QByteArrayView part) {
        const qsizetype room = m_cap - m_pending.size();
        if (room > 0)
            m_pending.append(part.first(std::min(room, part.size())));
    }

    qsizetype m_cap;
    QByteArray m_pending;
};

} // namespace flintvale
