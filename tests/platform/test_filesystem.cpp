/*
 * Tests the platform file-system routines against a shared temporary folder. initTestCase fills it
 * once with files, hidden entries, symbolic links and a FIFO. Tests that need their own contents
 * or permissions use private temporary folders. QTest runs the slots in declaration order, so
 * listing sees the shared folder before the removal tests add victim.pdf, readonly.pdf,
 * target.pdf, forced.pdf and the kept folder. Failures are checked through PlatformError numbers,
 * listings through sorted name lists, and the many-file listing against the one-file routines.
 */
#include "platform/FileSystem.h"
#include "platform/PlatformError.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace flintvale;
using namespace flintvale::platform;

class FileSystemTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Writes one byte so the file is not empty. A QVERIFY failure here returns only from this
    // helper, not from the calling test.
    void touch(const QString& name) const {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // mkpath makes folder and folder/inner in one call. The inner folder lets the listings
        // show that they do not descend.
        QDir(m_dir.path()).mkpath(QStringLiteral("folder/inner"));
        QDir(m_dir.path()).mkpath(QStringLiteral(".hiddenfolder"));
        for (const char* name :
             {"Report.PDF", "notes.pdf", "a.txt", ".hidden.pdf", "noext", "folder/inside.pdf"})
            touch(QString::fromLatin1(name));
        // One symbolic link points to a file and one to a folder, so each kind can be checked for
        // ReparsePoint and for how listings treat it.
        QVERIFY(QFile::link(path("notes.pdf"), path("link.pdf")));
        QVERIFY(QFile::link(path("folder"), path("linkfolder")));
        // The FIFO carries a .pdf name so that it matches the *.pdf patterns, yet opening it for
        // reading could block.
        QVERIFY(::mkfifo(QFile::encodeName(path("pipe.pdf")).constData(), 0600) == 0);
    }

    void attributes_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("expected");
        // Attributes come back as an int of or-ed flags, and a plain file carries Archive alone.
        QTest::newRow("regular file") << "notes.pdf" << int(Archive);
        QTest::newRow("folder") << "folder" << int(Directory);
        // A leading dot in the name adds Hidden to the kind flag.
        QTest::newRow("hidden file") << ".hidden.pdf" << (Archive | Hidden);
        QTest::newRow("hidden folder") << ".hiddenfolder" << (Directory | Hidden);
        // A symbolic link keeps the kind of its target and adds ReparsePoint.
        QTest::newRow("link to file") << "link.pdf" << (Archive | ReparsePoint);
        QTest::newRow("link to folder") << "linkfolder" << (Directory | ReparsePoint);
    }
    void attributes() {
        QFETCH(QString, name);
        QFETCH(int, expected);
        QCOMPARE(FileAttributes(path(name)), expected);
    }

    // Each failing routine throws PlatformError. PathNotFound is given both for a missing parent
    // folder and for listing a path that is a file.
    void failuresAreNumbered() {
        try {
            FileAttributes(path("missing/deeper"));
            QFAIL("no failure");
        } catch (const PlatformError& e) {
            QCOMPARE(e.number(), PlatformError::PathNotFound);
            // The description must carry the failing path so that the shown message names it.
            QVERIFY(e.description().contains(QLatin1String("missing/deeper")));
        }
        // For an empty path, and for RemoveFile given a folder, only the exception type is
        // checked, not its number.
        QVERIFY_THROWS_EXCEPTION(PlatformError, FileDateTime(QString()));
        QVERIFY_THROWS_EXCEPTION(PlatformError, RemoveFile(path("folder")));
        try {
            ListDirectory(path("notes.pdf"), QStringLiteral("*"), EntryKind::Files);
            QFAIL("no failure");
        } catch (const PlatformError& e) {
            QCOMPARE(e.number(), PlatformError::PathNotFound);
        }
    }

    // A folder with every permission bit cleared must fail to list with PermissionDenied.
    void permissionDeniedIs70() {
        if (::geteuid() == 0)
            QSKIP("root may enter any folder");
        // A folder of its own, so that the shared one lists as the other cases expect.
        QTemporaryDir dir;
        const QString locked = dir.filePath(QStringLiteral("locked"));
        QDir(dir.path()).mkdir(QStringLiteral("locked"));
        QFile::setPermissions(locked, QFileDevice::Permissions());
        // The number is caught into a local so the permissions are given back before QCOMPARE can
        // return early. If nothing is thrown, number stays 0 and the comparison fails.
        int number = 0;
        try {
            ListDirectory(locked, QStringLiteral("*"), EntryKind::Files);
        } catch (const PlatformError& e) {
            number = e.number();
        }
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
        QCOMPARE(number, int(PlatformError::PermissionDenied));
    }

    void openTest_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("opens");
        QTest::newRow("regular file") << "notes.pdf" << true;
        QTest::newRow("link to file") << "link.pdf" << true;
        QTest::newRow("folder") << "folder" << false;
        // The FIFO must come back false rather than leave the test waiting on open.
        QTest::newRow("fifo does not block") << "pipe.pdf" << false;
        QTest::newRow("missing") << "gone.pdf" << false;
        // The empty name is passed as a null QString, not as a path into the shared folder.
        QTest::newRow("empty path") << "" << false;
    }
    void openTest() {
        QFETCH(QString, name);
        QFETCH(bool, opens);
        QCOMPARE(CanOpenForReading(name.isEmpty() ? QString() : path(name)), opens);
    }

    void listing_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("expected");
        const auto files = int(EntryKind::Files);
        // Matching ignores case, so Report.PDF is found. Hidden names, the file link and the FIFO
        // are listed as files, while folder/inside.pdf in the sub-folder is not.
        QTest::newRow("case-blind extension")
            << "*.pdf" << files
            << QStringList{".hidden.pdf", "Report.PDF", "link.pdf", "notes.pdf", "pipe.pdf"};
        // *.* also matches names with no dot, such as noext, so it lists every file.
        QTest::newRow("star-dot-star is every file")
            << "*.*" << files << QStringList{".hidden.pdf", "Report.PDF", "a.txt",   "link.pdf",
                                             "noext",       "notes.pdf",  "pipe.pdf"};
        // ? stands for exactly one character, and .TXT matches a.txt regardless of case.
        QTest::newRow("question mark") << "?.TXT" << files << QStringList{"a.txt"};
        // The folder listing includes the hidden folder and the link to a folder but not
        // folder/inner.
        QTest::newRow("folders only") << "*" << int(EntryKind::Folders)
                                      << QStringList{".hiddenfolder", "folder", "linkfolder"};
    }
    void listing() {
        QFETCH(QString, pattern);
        QFETCH(int, kind);
        QFETCH(QStringList, expected);
        QStringList names = ListDirectory(m_dir.path(), pattern, EntryKind(kind));
        // The list is sorted in code-point order to match the expected lists, where capitals come
        // first; listingIsSorted checks ListDirectory's own order.
        names.sort();
        QCOMPARE(names, expected);
        // A trailing slash on the folder path must give the same number of entries.
        QCOMPARE(ListDirectory(m_dir.path() + QLatin1Char('/'), pattern, EntryKind(kind)).size(),
                 expected.size());
    }

    // The listing made for many files answers as the tests of one file at a time do: the files
    // CanOpenForReading accepts, each with FileAttributes' value, in ListDirectory's order. Run
    // as an ordinary user, read-only and unreadable files take part too.
    void readableFilesAsTheOneFileTestsSee_data() {
        QTest::addColumn<QString>("pattern");
        QTest::newRow("every name") << "*";
        QTest::newRow("extension") << "*.PDF";
    }
    void readableFilesAsTheOneFileTestsSee() {
        QFETCH(QString, pattern);
        QTemporaryDir dir;
        const auto at = [&](const char* name) {
            return dir.filePath(QString::fromLatin1(name));
        };
        // The files are made empty. The permission changes below make one read-only for the owner,
        // one hidden and read-only, and one with no permissions at all.
        for (const char* name :
             {"plain.pdf", ".hidden.pdf", "read-only.pdf", ".hidden-read-only.pdf",
              "unreadable.pdf", "~tilde.pdf", "noext"}) {
            QFile file(at(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QFile::setPermissions(at("read-only.pdf"), QFileDevice::ReadOwner);
        QFile::setPermissions(at(".hidden-read-only.pdf"), QFileDevice::ReadOwner);
        QFile::setPermissions(at("unreadable.pdf"), QFileDevice::Permissions());
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.pdf")));
        QVERIFY(QFile::link(at("plain.pdf"), at("link.pdf")));
        QVERIFY(QFile::link(at(".hidden.pdf"), at(".link-to-hidden.pdf")));
        QVERIFY(QFile::link(at("unreadable.pdf"), at("link-to-unreadable.pdf")));
        // dangling.pdf points at a name never made, and link-to-folder.pdf points at a folder
        // whose name also ends in .pdf.
        QVERIFY(QFile::link(at("gone.pdf"), at("dangling.pdf")));
        QVERIFY(QFile::link(at("folder.pdf"), at("link-to-folder.pdf")));
        QVERIFY(::mkfifo(QFile::encodeName(at("pipe.pdf")).constData(), 0600) == 0);
        // A name the narrow encoding cannot carry: no test of one file accepts it.
        const QByteArray badName = QFile::encodeName(dir.path()) + "/bad\xff.pdf";
        const int bad = ::open(badName.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        // Qt cannot name it when it removes the folder.
        const auto removeBad = qScopeGuard([&] { ::remove(badName.constData()); });
        QVERIFY(bad >= 0);
        ::close(bad);

        QList<ListedFile> expected;
        for (const QString& name : ListDirectory(dir.path(), pattern, EntryKind::Files)) {
            const QString file = dir.filePath(name);
            if (CanOpenForReading(file))
                expected.append({name, FileAttributes(file)});
        }
        const QList<ListedFile> listed = ListReadableFiles(dir.path(), pattern);
        QStringList got;
        QStringList wanted;
        // Both lists are turned into name-and-attributes strings so that a mismatch prints
        // readable rows.
        for (const ListedFile& file : listed)
            got << QStringLiteral("%1 %2").arg(file.name).arg(file.attributes);
        for (const ListedFile& file : expected)
            wanted << QStringLiteral("%1 %2").arg(file.name).arg(file.attributes);
        QCOMPARE(got, wanted);
        // At least five entries must pass, so that two empty lists cannot satisfy the comparison.
        QVERIFY(got.size() >= 5);
        // Owner read and write are given back to the unreadable file before the temporary folder
        // is removed.
        QFile::setPermissions(at("unreadable.pdf"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // The listing of a folder's sub-folders is kept for the listing of its files that follows,
    // which must still see every file added, removed or renamed in between: in a folder left
    // unchanged for a while (whose listing is kept), and in one changed just before the first
    // listing, where a change after it may carry the same coarse time stamp.
    void filesListedAfterTheFoldersSeeChangesInBetween_data() {
        QTest::addColumn<bool>("aged");
        QTest::newRow("folder unchanged for a while") << true;
        QTest::newRow("folder changed just before") << false;
    }
    void filesListedAfterTheFoldersSeeChangesInBetween() {
        QFETCH(bool, aged);
        QTemporaryDir dir;
        const auto make = [&](const char* name) {
            QFile file(dir.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        };
        for (const char* name : {"kept.pdf", "removed.pdf", "renamed.pdf"})
            make(name);
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
        // Sleeping 3100 ms puts the folder's last change more than three seconds back before the
        // first listing.
        if (aged)
            QTest::qSleep(3100);
        // This folder listing is the one whose result the following file listing may reuse.
        QCOMPARE(ListDirectory(dir.path(), QStringLiteral("*"), EntryKind::Folders),
                 QStringList{"sub"});
        // The add, remove and rename all happen between the two listings, so a reused result would
        // show removed.pdf or renamed.pdf.
        make("added.pdf");
        QVERIFY(QFile::remove(dir.filePath(QStringLiteral("removed.pdf"))));
        QVERIFY(QFile::rename(dir.filePath(QStringLiteral("renamed.pdf")),
                              dir.filePath(QStringLiteral("new-name.pdf"))));
        QStringList names;
        for (const ListedFile& file : ListReadableFiles(dir.path(), QStringLiteral("*.pdf")))
            names.append(file.name);
        // The expected order is also the sorted one, and sub is a folder, so it is not among the
        // files.
        QCOMPARE(names, (QStringList{"added.pdf", "kept.pdf", "new-name.pdf"}));
    }

    // Whatever order the file system keeps them in, files and folders alike come sorted
    // case-blind, ties in code-point order.
    void listingIsSorted() {
        QTemporaryDir dir;
        for (const char* name : {"sixty", "Beta", "letter", "10", "landscape", "beta", "Zulu",
                                 "seven", "_x", "one", "9", "alpha", "\xc3\x89t\xc3\xa9",
                                 "z\xc3\xa8"
                                 "bre"}) {
            QFile file(dir.filePath(QString::fromUtf8(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        for (const char* name : {"gamma", "beta-dir", "Alpha-dir", "alpha-dir", "Gamma"})
            QVERIFY(QDir(dir.path()).mkdir(QString::fromLatin1(name)));
        // Names compare character by character after case folding, by code point and not by
        // language rules. So 10 comes before 9, and _x comes before alpha. Beta comes before beta
        // on the tie. zèbre follows Zulu because è is past u, and Été follows zèbre because folded
        // é is past z.
        QCOMPARE(ListDirectory(dir.path(), QStringLiteral("*"), EntryKind::Files),
                 (QStringList{"10", "9", "_x", "alpha", "Beta", "beta", "landscape", "letter",
                              "one", "seven", "sixty", "Zulu", QStringLiteral("zèbre"),
                              QStringLiteral("Été")}));
        // Folders follow the same order, with Alpha-dir ahead of alpha-dir on the tie.
        QCOMPARE(ListDirectory(dir.path(), QStringLiteral("*"), EntryKind::Folders),
                 (QStringList{"Alpha-dir", "alpha-dir", "beta-dir", "Gamma", "gamma"}));
    }

    void wildcards_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("matches");
        // *.* matches any name, even one with no dot.
        QTest::newRow("star-dot-star, no dot") << "*.*"
                                               << "README" << true;
        QTest::newRow("extension case") << "*.pdf"
                                        << "X.PdF" << true;
        QTest::newRow("longer extension") << "*.pdf"
                                          << "x.pdfx" << false;
        // Plus signs and brackets in a pattern match only themselves, so aa(1).pdf fails in the
        // next row.
        QTest::newRow("regex characters are literal") << "a+(1).*"
                                                      << "a+(1).pdf" << true;
        QTest::newRow("regex characters are literal 2") << "a+(1).*"
                                                        << "aa(1).pdf" << false;
        QTest::newRow("question needs one") << "?.pdf"
                                            << ".pdf" << false;
        // The second star has to grow past its first try: xaxab.pdf matches as x, a, xa, then
        // b.pdf.
        QTest::newRow("two stars, found after going back") << "*a*b.pdf"
                                                           << "xaxab.pdf" << true;
        // b must come after a, so xbxa.pdf fails.
        QTest::newRow("two stars, out of order") << "*a*b.pdf"
                                                 << "xbxa.pdf" << false;
        // A star may match nothing, so two trailing stars after a still match a.
        QTest::newRow("trailing stars") << "a**"
                                        << "a" << true;
        // Case folding reaches beyond ASCII, so É in the name matches é in the pattern.
        QTest::newRow("case beyond ASCII")
            << QStringLiteral("*.été") << QStringLiteral("Été.ÉTÉ") << true;
        // A character outside the Basic Multilingual Plane is two UTF-16 units in QString, yet ?
        // takes it as one.
        QTest::newRow("question is one character beyond the BMP")
            << "?.pdf" << QStringLiteral("\U0001F600.pdf") << true;
        // U+212A KELVIN SIGN folds to k, so the pattern matches a plain ASCII K.
        QTest::newRow("a pattern character that folds to ASCII")
            << QStringLiteral("*.\u212A") << "x.K" << true;
    }
    // An ASCII name, matched without decoding, answers as its decoded text does.
    void wildcards() {
        QFETCH(QString, pattern);
        QFETCH(QString, name);
        QFETCH(bool, matches);
        QCOMPARE(Wildcard(pattern).matches(name), matches);
        // Only names that pass QtPrivate::isAscii are also tried through the QLatin1StringView
        // overload of matches.
        if (QtPrivate::isAscii(name))
            QCOMPARE(Wildcard(pattern).matches(QLatin1StringView(name.toLatin1())), matches);
    }

    void removal() {
        touch(QStringLiteral("victim.pdf"));
        // RemoveFile deletes a plain file, and ForceRemoveFile below also deletes one that only
        // its owner may read.
        RemoveFile(path("victim.pdf"));
        QVERIFY(!QFile::exists(path("victim.pdf")));
        touch(QStringLiteral("readonly.pdf"));
        QFile::setPermissions(path("readonly.pdf"), QFileDevice::ReadOwner);
        ForceRemoveFile(path("readonly.pdf"));
        QVERIFY(!QFile::exists(path("readonly.pdf")));
    }

    // Forcing changes no mode: a link goes, its read-only target stays as it was.
    void forcedRemovalOfALink() {
        touch(QStringLiteral("target.pdf"));
        ::chmod(QFile::encodeName(path("target.pdf")).constData(), 0400);
        QVERIFY(QFile::link(path("target.pdf"), path("forced.pdf")));
        ForceRemoveFile(path("forced.pdf"));
        struct stat st {};
        // lstat looks at the link itself, so its failure shows the link is gone rather than its
        // target.
        QVERIFY(::lstat(QFile::encodeName(path("forced.pdf")).constData(), &st) != 0);
        QVERIFY(::stat(QFile::encodeName(path("target.pdf")).constData(), &st) == 0);
        // The target keeps mode 0400, so forcing did not touch the file the link pointed to.
        QCOMPARE(st.st_mode & 07777, mode_t(0400));
    }

    // A folder that forbids removal keeps the file, and the file keeps its mode.
    void forcedRemovalInALockedFolder() {
        if (::geteuid() == 0)
            QSKIP("root may remove from any folder");
        QDir(m_dir.path()).mkdir(QStringLiteral("kept"));
        touch(QStringLiteral("kept/file.pdf"));
        const QByteArray file = QFile::encodeName(path("kept/file.pdf"));
        ::chmod(file.constData(), 0400);
        ::chmod(QFile::encodeName(path("kept")).constData(), 0500);
        // Forcing cannot get past the folder's mode, so it must throw.
        QVERIFY_THROWS_EXCEPTION(PlatformError, ForceRemoveFile(path("kept/file.pdf")));
        ::chmod(QFile::encodeName(path("kept")).constData(), 0700);
        struct stat st {};
        QVERIFY(::stat(file.constData(), &st) == 0);
        // The file keeps mode 0400, so the failed forced removal left its mode unchanged.
        QCOMPARE(st.st_mode & 07777, mode_t(0400));
    }

    void narrowEncoding() {
        // Letters beyond ASCII, an en dash and a CJK character must all be carried.
        QVERIFY(CanCarryInNarrowEncoding(QStringLiteral("Bücher – 書.pdf")));
        // Bytes decoded by QFile::decodeName that do not form valid text cannot be carried back.
        QVERIFY(!CanCarryInNarrowEncoding(QFile::decodeName(QByteArray("bad\xff\xfe.pdf"))));
        // A lone high surrogate is not valid text on its own, so it cannot be carried.
        QVERIFY(!CanCarryInNarrowEncoding(QString(QChar(0xD800))));
    }

    void driveRoot() {
        // Only / is a drive root here; a folder below it and an empty path are not.
        QVERIFY(IsDriveRoot(QStringLiteral("/")));
        QVERIFY(!IsDriveRoot(QStringLiteral("/tmp")));
        QVERIFY(!IsDriveRoot(QString()));
    }
};

QTEST_GUILESS_MAIN(FileSystemTest)
#include "test_filesystem.moc"
