/*
 * Tests GetSubDirectories2016, which extends a list of folders in place, level by level, with the
 * sub-folders found below them, and the rules for which folders are entered and which names are
 * accepted. FakeFolders implements FolderSystem in memory, so listing order, attributes and
 * failures can be set exactly. gatherBelow runs the routine on a real TreeFixture tree through its
 * default folder system and fails the test if any dialog was shown. The shared QtEventPump lets
 * queued events run during gathering.
 */
#include "TreeFixture.h"
#include "filelist/SubFolders.h"
#include "platform/PlatformError.h"
#include "support/EventPump.h"
#include "testlib/ScriptedDialogs.h"

#include <QHash>
#include <QTest>

using namespace flintvale;
using flintvale::test::RunningAsRoot;
using flintvale::test::ScriptedDialogs;
using flintvale::test::TreeFixture;

namespace {

// One pump shared by every test in this file.
QtEventPump pump;

// A folder tree described in memory: each folder with its attributes and sub-folder names,
// or the number of the failure its listing gives.
class FakeFolders : public FolderSystem {
public:
    // Defaults are the value the "folder" row treats as a plain folder, no listing failure and
    // readable attributes.
    struct Folder {
        int attributes = 16;
        QStringList children;
        int listingError = 0;
        bool attributesFail = false;
    };

    QHash<QString, Folder> folders;

    // Adds "/a/b/" with its parents, each listing its children in the order added.
    Folder& add(const QString& path, int attributes = 16) {
        // Searching back from the second-last character skips the trailing slash: "/a/b/" gives
        // parent "/a/" and child name "b"; "/" has no parent, which ends the recursion.
        const QString parent = path.left(path.lastIndexOf('/', -2) + 1);
        if (!parent.isEmpty() && !folders.contains(parent))
            add(parent);
        if (!parent.isEmpty())
            folders[parent].children.append(path.mid(parent.size()).chopped(1));
        Folder& folder = folders[path];
        folder.attributes = attributes;
        return folder;
    }

    bool isFolder(const QString& path) const override { return folders.contains(path); }
    int attributes(const QString& path) const override {
        // value() on an unknown path gives a default Folder, so unknown paths read as plain
        // folders.
        if (folders.value(path).attributesFail)
            throw PlatformError(PlatformError::PathFileAccessError, "attributes unreadable");
        return folders.value(path).attributes;
    }
    bool isRoot(const QString& path) const override { return path == "/"; }
    QStringList subFolderNames(const QString& path) const override {
        const Folder& folder = folders[path];
        if (folder.listingError)
            throw PlatformError(folder.listingError, "cannot list " + path);
        return folder.children;
    }
    // The path is its own identity, so no fake folder is a link to another.
    QString identity(const QString& path) const override { return path; }
};

// Copies the given folders, lets the routine extend the copy and returns it.
QStringList gather(const QStringList& given, const FolderSystem& system, ScriptedDialogs& dialogs) {
    QStringList folders = given;
    GetSubDirectories2016(folders, true, dialogs, pump, system);
    return folders;
}

QStringList gatherBelow(const QString& root) {
    ScriptedDialogs dialogs;
    QStringList folders{root + '/'};
    GetSubDirectories2016(folders, true, dialogs, pump);
    // QVERIFY2 returns from the function it is in, so it runs in a lambda to fail the test without
    // gatherBelow having to return void.
    [&] {
        QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.messages().join('\n')));
    }();
    // Strips the root and its slash, so the root itself becomes "".
    for (QString& folder : folders)
        folder = folder.mid(root.size() + 1);
    return folders;
}

} // namespace

class SubFoldersTest : public QObject {
    Q_OBJECT

private slots:
    void breadthFirstInListingOrder() {
        FakeFolders fake;
        fake.add("/t/b/b2/deep/");
        fake.add("/t/b/b1/");
        fake.add("/t/a/a1/");
        fake.add("/t/c/");
        fake.add("/u/x/");
        ScriptedDialogs dialogs;
        // Given folders come first, then each level across both roots in listing order: b, a, c
        // and x, then b2, b1, a1, and last deep.
        QCOMPARE(gather({"/t/", "/u/"}, fake, dialogs),
                 (QStringList{"/t/", "/u/", "/t/b/", "/t/a/", "/t/c/", "/u/x/", "/t/b/b2/",
                              "/t/b/b1/", "/t/a/a1/", "/t/b/b2/deep/"}));
        QVERIFY(dialogs.shown.isEmpty());
    }

    void recurseFalseGathersOneLevel() {
        FakeFolders fake;
        fake.add("/t/a/a1/");
        ScriptedDialogs dialogs;
        QStringList folders{"/t/"};
        // Without recursion only the given folder's children are added, not a1.
        GetSubDirectories2016(folders, false, dialogs, pump, fake);
        QCOMPARE(folders, (QStringList{"/t/", "/t/a/"}));
    }

    void attributeRule_data() {
        QTest::addColumn<int>("attributes");
        QTest::addColumn<bool>("enterable");
        QTest::newRow("folder") << 16 << true;
        QTest::newRow("hidden folder") << 18 << true;
        QTest::newRow("hidden read-only folder") << 19 << true;
        QTest::newRow("link to a folder") << 1040 << true;
        QTest::newRow("hidden system folder") << 22 << false;
        QTest::newRow("hidden system link") << 1046 << false;
        QTest::newRow("archived hidden system folder") << 54 << true;
    }
    void attributeRule() {
        QFETCH(int, attributes);
        QFETCH(bool, enterable);
        QCOMPARE(IsEnterableFolder(attributes, false), enterable);
        // With the flag set every attribute value is enterable.
        QVERIFY(IsEnterableFolder(attributes, true));
    }

    // Such a folder below is neither gathered nor entered; given itself, it stays (its own
    // files count) but is not entered; a root is entered whatever its attributes.
    void hiddenSystemFolders() {
        FakeFolders fake;
        // Attribute values of the "hidden system folder" and "hidden system link" rows; neither is
        // gathered below /t/.
        fake.add("/t/sys/", 22).children = {"inner"};
        fake.add("/t/sys/inner/");
        fake.add("/t/junction/", 1046);
        fake.add("/t/.hidden/x/");
        fake.folders["/t/.hidden/"].attributes = 18;
        ScriptedDialogs dialogs;
        QCOMPARE(gather({"/t/"}, fake, dialogs),
                 (QStringList{"/t/", "/t/.hidden/", "/t/.hidden/x/"}));
        // Given directly, the folder stays in the list but is not entered.
        QCOMPARE(gather({"/t/sys/"}, fake, dialogs), QStringList{"/t/sys/"});
        // The root gets the same attributes yet is still entered, because isRoot answers true.
        fake.add("/", 22).children = {"t"};
        QCOMPARE(gather({"/"}, fake, dialogs),
                 (QStringList{"/", "/t/", "/t/.hidden/", "/t/.hidden/x/"}));
    }

    void namesThatAreNotGathered_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("plain") << "Folder" << true;
        // 259 characters are accepted and 260 are not.
        QTest::newRow("259 characters") << QString(259, 'n') << true;
        QTest::newRow("260 characters") << QString(260, 'n') << false;
        QTest::newRow("question mark") << "a?" << false;
        QTest::newRow("control character") << "a\x01" << false;
        QTest::newRow("undecodable") << QStringLiteral("a\ufffd") << false;
        // "." and ".." are refused, so the walk never turns back on itself or goes up.
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dot dot") << ".." << false;
    }
    void namesThatAreNotGathered() {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        QCOMPARE(AcceptsSubFolderName(name), accepted);
    }

    // A path of 260 characters or more is kept but not entered.
    void longPathsAreNotEntered() {
        // "/t/", 256 characters and a slash make 260, so this folder is kept but its inner folder
        // is not gathered.
        const QString longFolder = "/t/" + QString(256, 'n') + '/';
        FakeFolders fake;
        fake.add(longFolder + "inner/");
        fake.add("/t/short/inner/");
        ScriptedDialogs dialogs;
        QCOMPARE(gather({"/t/"}, fake, dialogs),
                 (QStringList{"/t/", longFolder, "/t/short/", "/t/short/inner/"}));
    }

    // Permission denied and path not found drop the folder silently; other listing failures
    // keep it. Folders found before the failure stay found.
    void listingFailures() {
        // The denied and gone folders disappear with everything under them. The odd one stays, but
        // its inner folder is not found. Gathering goes on to fine.
        FakeFolders fake;
        fake.add("/t/denied/inner/");
        fake.add("/t/gone/");
        fake.add("/t/odd/inner/");
        fake.add("/t/fine/inner/");
        fake.folders["/t/denied/"].listingError = PlatformError::PermissionDenied;
        fake.folders["/t/gone/"].listingError = PlatformError::PathNotFound;
        fake.folders["/t/odd/"].listingError = PlatformError::PathFileAccessError;
        ScriptedDialogs dialogs;
        QCOMPARE(gather({"/t/"}, fake, dialogs),
                 (QStringList{"/t/", "/t/odd/", "/t/fine/", "/t/fine/inner/"}));
        QVERIFY(dialogs.shown.isEmpty());

        // A given folder that cannot be listed is dropped too, leaving nothing.
        fake.folders["/t/"].listingError = PlatformError::PermissionDenied;
        QCOMPARE(gather({"/t/"}, fake, dialogs), QStringList{});
    }

    // Other failures are reported with this routine's own location, and it goes on.
    void unreadableAttributesAreReported() {
        FakeFolders fake;
        fake.add("/t/a/");
        // Reading the given folder's attributes throws; it is reported once with the routine's
        // location text, and /t/a/ is still found.
        fake.folders["/t/"].attributesFail = true;
        ScriptedDialogs dialogs;
        QCOMPARE(gather({"/t/"}, fake, dialogs), (QStringList{"/t/", "/t/a/"}));
        QCOMPARE(dialogs.messages().size(), 1);
        QVERIFY(dialogs.messages()[0].contains(
            "in Wrenfield2021/08/31.AddFolder.GetSubDirectories2016 at line 116"));
    }

    void realTreeWithHiddenFolderAndBadName() {
        TreeFixture tree;
        tree.folder("a/a1");
        // The hidden folder is entered; the non-UTF-8 folder under a is not gathered, and no
        // dialog is shown.
        tree.folder(".x/x1");
        tree.badName("a", true);
        QStringList folders = gatherBelow(tree.root());
        QCOMPARE(folders.mid(0, 1), QStringList{""});
        // A real listing has no fixed order, so each level is compared as a set.
        QCOMPARE((QSet<QString>(folders.begin() + 1, folders.begin() + 3)),
                 (QSet<QString>{"a/", ".x/"}));
        QCOMPARE((QSet<QString>(folders.begin() + 3, folders.end())),
                 (QSet<QString>{"a/a1/", ".x/x1/"}));
    }

    // A link back up the tree, or across to a folder already gathered, is not followed.
    void linksAreGatheredOnce() {
        TreeFixture tree;
        tree.folder("a/a1");
        tree.folder("b");
        // A link up to the root, a link across to a, which is already gathered, and a dangling
        // link; none adds a folder.
        tree.link(tree.root(), "a/a1/loop");
        tree.link(tree.path("a"), "b/again");
        tree.link(tree.path("elsewhere"), "b/dangling");
        QStringList folders = gatherBelow(tree.root());
        folders.sort();
        QCOMPARE(folders, (QStringList{"", "a/", "a/a1/", "b/"}));
    }

    void linkedFolderIsEntered() {
        TreeFixture outside;
        outside.folder("target/inner");
        TreeFixture tree;
        // A link to a folder outside the tree is entered, and what is found keeps the path through
        // the link.
        tree.link(outside.path("target"), "link");
        QCOMPARE(gatherBelow(tree.root()), (QStringList{"", "link/", "link/inner/"}));
    }

    void unreadableFolderIsDropped() {
        if (RunningAsRoot())
            QSKIP("root may list every folder");
        TreeFixture tree;
        tree.folder("locked/inner");
        tree.folder("open");
        // Mode 0 makes listing fail with permission denied, so the folder is dropped silently.
        tree.lock("locked");
        QCOMPARE(gatherBelow(tree.root()), (QStringList{"", "open/"}));
    }

    void eventsRunWhileGathering() {
        TreeFixture tree;
        tree.folder("a/b/c");
        bool ran = false;
        // The queued lambda runs only if gathering pumps events.
        QMetaObject::invokeMethod(
            this, [&] { ran = true; }, Qt::QueuedConnection);
        gatherBelow(tree.root());
        QVERIFY(ran);
    }
};

QTEST_GUILESS_MAIN(SubFoldersTest)
#include "test_subfolders.moc"
