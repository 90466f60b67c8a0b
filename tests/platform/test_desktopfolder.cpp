/*
 * Checks DesktopFolder against a home folder made fresh for each data row. Each row points HOME
 * and XDG_CONFIG_HOME into a temporary folder, makes the listed folders there and, if the row has
 * one, a user-dirs.dirs file. It then calls DesktopFolder once and puts both variables back before
 * comparing.
 */
#include "platform/DesktopFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace flintvale::platform;

class DesktopFolderTest : public QObject {
    Q_OBJECT

private slots:
    void desktopOrHome_data() {
        QTest::addColumn<QStringList>("folders"); // made below the home folder
        QTest::addColumn<QString>("userDirs");    // XDG_DESKTOP_DIR in user-dirs.dirs, if any
        QTest::addColumn<QString>("expected");    // below the home folder
        QTest::newRow("no desktop folder") << QStringList{} << QString() << QString();
        QTest::newRow("Desktop") << QStringList{"Desktop"} << QString() << "Desktop";
        QTest::newRow("named by the user's folders")
            << QStringList{"Desktop", "Bureau"} << "$HOME/Bureau"
            << "Bureau";
        // The user's folders name Bureau, which is never made. The answer is then the home folder
        // itself, even though a plain Desktop folder exists.
        QTest::newRow("named but missing") << QStringList{"Desktop"} << "$HOME/Bureau" << QString();
    }
    void desktopOrHome() {
        QFETCH(QStringList, folders);
        QFETCH(QString, userDirs);
        QFETCH(QString, expected);
        QTemporaryDir home;
        const QByteArray oldHome = qgetenv("HOME");
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
        QDir(home.path()).mkdir(QStringLiteral(".config"));
        for (const QString& folder : folders)
            QDir(home.path()).mkdir(folder);
        if (!userDirs.isEmpty()) {
            QFile file(home.filePath(QStringLiteral(".config/user-dirs.dirs")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("XDG_DESKTOP_DIR=\"" + userDirs.toUtf8() + "\"\n");
        }
        // Both variables are restored before QCOMPARE, because a failed comparison returns from
        // the test and would leave later tests with the temporary home.
        const QString desktop = DesktopFolder();
        qputenv("HOME", oldHome);
        qputenv("XDG_CONFIG_HOME", oldConfig);
        // An empty expected name stands for the home folder itself. For example, the first row
        // expects home.path(), and the Desktop row expects home.path() plus /Desktop.
        QCOMPARE(desktop, expected.isEmpty() ? home.path() : home.filePath(expected));
    }
};

QTEST_GUILESS_MAIN(DesktopFolderTest)
#include "test_desktopfolder.moc"
