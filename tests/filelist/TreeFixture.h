#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace flintvale::test {

// A folder tree made for one test and removed after it.
class TreeFixture {
public:
    TreeFixture() { QVERIFY(m_dir.isValid()); }

    ~TreeFixture() {
        // Folders made unreadable by a test must be readable again to be removed.
        for (const QString& locked : m_locked)
            ::chmod(QFile::encodeName(locked).constData(), 0755);
        // Qt cannot name these when it removes the tree.
        for (const QByteArray& bad : m_badNames)
            ::remove(bad.constData());
    }

    QString root() const { return m_dir.path(); }
    QString path(const QString& relative) const { return root() + QLatin1Char('/') + relative; }

    QString file(const QString& relative) {
        const QString full = path(relative);
        QDir().mkpath(QFileInfo(full).path());
        QFile f(full);
        f.open(QIODevice::WriteOnly);
        f.write("x");
        return full;
    }

    QString folder(const QString& relative) {
        const QString full = path(relative);
        QDir().mkpath(full);
        return full;
    }

    // A file or folder whose name holds bytes that are not valid UTF-8.
    QByteArray badName(const QString& relativeFolder, bool asFolder) {
        const QByteArray full = QFile::encodeName(path(relativeFolder)) + "/bad\xff\xfe";
        if (asFolder)
            ::mkdir(full.constData(), 0755);
        else
            ::close(::creat(full.constData(), 0644));
        m_badNames.append(full);
        return full;
    }

    void link(const QString& target, const QString& relative) {
        QVERIFY(::symlink(QFile::encodeName(target).constData(),
                          QFile::encodeName(path(relative)).constData()) == 0);
    }

    QString fifo(const QString& relative) {
        const QString full = path(relative);
        ::mkfifo(QFile::encodeName(full).constData(), 0644);
        return full;
    }

    QString lock(const QString& relative) {
        const QString full = path(relative);
        ::chmod(QFile::encodeName(full).constData(), 0);
        m_locked.append(full);
        return full;
    }

private:
    QTemporaryDir m_dir;
    QStringList m_locked;
    QList<QByteArray> m_badNames;
};

inline bool RunningAsRoot() {
    return ::geteuid() == 0;
}

} // namespace flintvale::test
