/*
 * Tests the text path routines under both PathStyle values through one table of routine names,
 * inputs and expected outputs. It then covers paths far longer than usual, the file and folder
 * existence checks, and DeleteFileQuietly. A single QtEventPump at namespace scope is handed to
 * every quiet deletion.
 */
#include "support/EventPump.h"
#include "support/PathHelpers.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace flintvale;

namespace {

// One pump lives for the whole run and is shared by each DeleteFileQuietly call below.
QtEventPump pump;

} // namespace

class PathHelpersTest : public QObject {
    Q_OBJECT

private slots:
    void textRoutines_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("routine");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        // Windows rows split at backslashes, and Native rows split at slashes; Native rows are
        // titled posix.
        const int win = int(PathStyle::Windows);
        const int posix = int(PathStyle::Native);
        struct Row {
            int style;
            const char* routine;
            const char* input;
            const char* expected;
        };
        // FolderOf keeps the trailing separator (C:\Docs\a.pdf gives C:\Docs\) and gives empty
        // text when there is none in its style. NameWithoutExtension cuts at the last dot even
        // when that dot is inside a folder name, so C:\Old.Docs\notes gives C:\Old. A name whose
        // only dot comes first, .pdf, is kept whole.
        const Row rows[] = {
            {win, "FolderOf", R"(C:\Docs\a.pdf)", R"(C:\Docs\)"},
            {win, "FolderOf", R"(C:\a.pdf)", R"(C:\)"},
            {win, "FolderOf", "a.pdf", ""},
            {win, "FileNameOf", R"(C:\Docs\a.pdf)", "a.pdf"},
            {win, "FileNameOf", "a.pdf", "a.pdf"},
            {win, "FileNameOf", R"(C:\Docs\)", ""},
            {win, "NameAfterLastBackslash", "a.pdf", "a.pdf"},
            {win, "NameAfterLastBackslash", R"(C:\Docs\)", ""},
            {win, "NameAfterLastBackslash", "", ""},
            {win, "NameAfterLastBackslash", R"(C:\Docs\Report.final)", "Report.final"},
            {win, "NameWithoutExtension", ".pdf", ".pdf"},
            {win, "NameWithoutExtension", "a.b.pdf", "a.b"},
            {win, "NameWithoutExtension", "name", "name"},
            {win, "NameWithoutExtension", "", ""},
            {win, "NameWithoutExtension", R"(C:\Old.Docs\notes)", R"(C:\Old)"},
            {win, "NameWithoutExtension", R"(C:\Docs\Report.final.pdf)", R"(C:\Docs\Report.final)"},
            {win, "NormalizeBackslashes", R"(C:\Out\\a.swf)", R"(C:\Out\a.swf)"},
            {win, "NormalizeBackslashes", R"(C:\\joined.pdf)", R"(C:\joined.pdf)"},
            {win, "NormalizeBackslashes", R"(\\\server\share\\x)", R"(\\server\share\x)"},
            {win, "NormalizeBackslashes", R"(\\server\share)", R"(\\server\share)"},
            {win, "NormalizeBackslashes", R"(\single)", R"(\\single)"},
            {win, "NormalizeBackslashes", "", ""},
            {win, "NormalizeBackslashes", R"(\)", R"(\\)"},
            {win, "NormalizeBackslashes", R"(C:\a\\\b)", R"(C:\a\\b)"},
            {win, "NormalizeBackslashes", R"(C:\a\\\\b)", R"(C:\a\\b)"},
            {win, "NormalizeBackslashes", "C:/a//b", "C:/a//b"},
            {win, "NormalizeBackslashes", R"(D:\Out\\Report.final.swf)",
             R"(D:\Out\Report.final.swf)"},
            {posix, "FolderOf", "/home/u/a.pdf", "/home/u/"},
            {posix, "FolderOf", "/a.pdf", "/"},
            {posix, "FolderOf", R"(C:\Docs\a.pdf)", ""},
            {posix, "FileNameOf", "/home/u/a b.pdf", "a b.pdf"},
            {posix, "FileNameOf", R"(/home/u/back\slash.pdf)", R"(back\slash.pdf)"},
            {posix, "NameAfterLastBackslash", "/home/u/", ""},
            {posix, "NormalizeBackslashes", "/out//a.swf", "/out/a.swf"},
            {posix, "NormalizeBackslashes", "//joined.pdf", "/joined.pdf"},
            {posix, "NormalizeBackslashes", "///x", "//x"},
            {posix, "NormalizeBackslashes", R"(C:\\x)", R"(C:\\x)"},
        };
        // Each row title carries style, routine and input so that a failing row names itself;
        // inputs and outputs are read as UTF-8.
        for (const Row& row : rows)
            QTest::addRow("%s %s(%s)", row.style == win ? "win" : "posix", row.routine, row.input)
                << row.style << QString::fromLatin1(row.routine) << QString::fromUtf8(row.input)
                << QString::fromUtf8(row.expected);
    }
    void textRoutines() {
        QFETCH(int, style);
        QFETCH(QString, routine);
        QFETCH(QString, input);
        QFETCH(QString, expected);
        const auto s = PathStyle(style);
        QString actual;
        // Any name not matched falls to NormalizeBackslashes, and NameWithoutExtension takes no
        // style. NormalizeBackslashes turns a doubled separator into one, yet a run of three or
        // four gives two (C:\a\\\b gives C:\a\\b). In Windows style a leading pair is kept and a
        // single leading backslash is doubled, while slashes are left alone. In Native style a
        // leading // becomes / and backslashes are left alone.
        if (routine == QLatin1String("FolderOf"))
            actual = FolderOf(input, s);
        else if (routine == QLatin1String("FileNameOf"))
            actual = FileNameOf(input, s);
        else if (routine == QLatin1String("NameAfterLastBackslash"))
            actual = NameAfterLastBackslash(input, s);
        else if (routine == QLatin1String("NameWithoutExtension"))
            actual = NameWithoutExtension(input);
        else
            actual = NormalizeBackslashes(input, s);
        QCOMPARE(actual, expected);
    }

    void longTextsHaveNoLimit() {
        // The 40000-character folder name shows there is no length limit. The double slash
        // collapses, FolderOf keeps the trailing slash, and the extension cut stops at the last
        // dot, leaving file.name.
        const QString folder = QStringLiteral("/") + QString(40000, QLatin1Char('d'));
        const QString path = folder + QStringLiteral("//file.name.pdf");
        QCOMPARE(NameAfterLastBackslash(NameWithoutExtension(path)), QStringLiteral("file.name"));
        QCOMPARE(FolderOf(NormalizeBackslashes(path)), folder + QLatin1Char('/'));
    }

    void existenceTests() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("a.pdf"));
        QFile(file).open(QIODevice::WriteOnly);
        // A null path is never reported as an existing file.
        QVERIFY(!FileExists(QString()));
        QVERIFY(FileExists(file));
        QVERIFY(!FileExists(dir.filePath(QStringLiteral("missing.pdf"))));
        // FolderExists answers three ways: false for an existing file, and true for a folder with
        // or without a trailing slash.
        QCOMPARE(FolderExists(file), std::optional<bool>(false));
        QCOMPARE(FolderExists(dir.path()), std::optional<bool>(true));
        QCOMPARE(FolderExists(dir.path() + QLatin1Char('/')), std::optional<bool>(true));
        // nullopt comes back both when nothing exists at the path and for an empty path.
        QCOMPARE(FolderExists(dir.filePath(QStringLiteral("missing"))), std::nullopt);
        QCOMPARE(FolderExists(QString()), std::nullopt);
    }

    void quietDeletion() {
        QTemporaryDir dir;
        // Neither a missing file nor a folder makes the call throw, and the folder is left in
        // place.
        DeleteFileQuietly(dir.filePath(QStringLiteral("missing.pdf")), pump);
        DeleteFileQuietly(dir.path(), pump);
        QVERIFY(QFileInfo(dir.path()).isDir());

        const QString file = dir.filePath(QStringLiteral("readonly.pdf"));
        QFile(file).open(QIODevice::WriteOnly);
        QFile::setPermissions(file, QFileDevice::ReadOwner);
        // A file only its owner may read is removed all the same.
        DeleteFileQuietly(file, pump);
        QVERIFY(!QFile::exists(file));
    }
};

QTEST_GUILESS_MAIN(PathHelpersTest)
#include "test_pathhelpers.moc"
