#pragma once

#include "FileList.h"

#include <QStringList>

namespace flintvale {

// A file list held in memory, for code that needs no window.
class StringFileList : public FileList {
public:
    StringFileList() = default;
    explicit StringFileList(QStringList entries)
        : m_entries(std::move(entries)) {}

    int count() const override { return static_cast<int>(m_entries.size()); }
    QString text(int position) const override { return m_entries.at(position - 1); }
    void add(const QString& path) override { m_entries.append(path); }
    void remove(int position) override { m_entries.removeAt(position - 1); }
    void clear() override { m_entries.clear(); }

private:
    QStringList m_entries;
};

} // namespace flintvale
