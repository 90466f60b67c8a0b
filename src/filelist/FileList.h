#pragma once

#include <QString>
#include <QStringList>

namespace flintvale {

// The ordered list of files to convert, numbered from 1 in the order appended. The same path
// may stand twice. The main window's list control is the real one.
class FileList {
public:
    virtual ~FileList() = default;

    virtual int count() const = 0;
    virtual QString text(int position) const = 0;
    virtual void add(const QString& path) = 0;
    virtual void remove(int position) = 0;
    virtual void clear() = 0;

    QStringList entries() const {
        QStringList all;
        all.reserve(count());
        for (int i = 1; i <= count(); ++i)
            all.append(text(i));
        return all;
    }
};

// Whether any entry equals text exactly (case counts).
inline bool ListContains(const FileList& list, const QString& text) {
    for (int i = 1; i <= list.count(); ++i)
        if (list.text(i) == text)
            return true;
    return false;
}

} // namespace flintvale
