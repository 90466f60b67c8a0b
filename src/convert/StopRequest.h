#pragma once

#include <QObject>

namespace flintvale {

// The user's wish to stop a run, handed to whatever the run is waiting on. Once asked it
// stays asked until the next run clears it.
class StopRequest : public QObject {
    Q_OBJECT

public:
    bool isAsked() const { return m_asked; }

    void ask() {
        if (m_asked)
            return;
        m_asked = true;
        emit asked();
    }

    void clear() { m_asked = false; }

signals:
    void asked();

private:
    bool m_asked = false;
};

} // namespace flintvale
