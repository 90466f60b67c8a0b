/*
 * Checks the settings store against a throwaway folder: each test roots one or more stores in a
 * QTemporaryDir, so the store's file, Kelvaro.ini, lives there and goes away with it. Values are
 * written with save or SaveSetting and read back with get or GetSetting through the same store, a
 * second store on the same folder, or a fresh one after the first is gone. Numeric defaults come
 * back as text, a damaged file or a root that is a file must not crash, and SettingToBool and
 * BoolToSetting convert between text and truth values.
 */
#include "support/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace flintvale;

class SettingsStoreTest : public QObject {
    Q_OBJECT

private slots:
    void defaultsComeBackAsText() {
        QTemporaryDir root;
        const SettingsStore store(root.path());
        // A number given as the default comes back in its text form, so 1 reads as "1".
        QCOMPARE(store.get(QStringLiteral("Option1"), 1), QStringLiteral("1"));
        QCOMPARE(store.get(QStringLiteral("Option2"), 0), QStringLiteral("0"));
        QCOMPARE(store.get(QStringLiteral("Extension"), QStringLiteral("pdf")),
                 QStringLiteral("pdf"));
        // With no default, a key that was never saved gives an empty string.
        QCOMPARE(store.get(QStringLiteral("LastFolder")), QString());
    }

    void valuesPersistAndStayApart() {
        QTemporaryDir root;
        {
            SettingsStore store(root.path());
            store.save(QStringLiteral("Text2"), QStringLiteral("/home/u/Out/"));
            // The same key under two other name pairs must keep its own value, untouched by the
            // saves to Text2 around it.
            store.SaveSetting(QStringLiteral("Kelvaro"), QStringLiteral("Other"),
                              QStringLiteral("Text2"), QStringLiteral("elsewhere"));
            store.SaveSetting(QStringLiteral("Someone"), QStringLiteral("Flintvale"),
                              QStringLiteral("Text2"), QStringLiteral("another app"));
            // Overwrites the folder with an empty value; after reopening, get returns that empty
            // value rather than "default", so an empty value counts as stored.
            store.save(QStringLiteral("Text2"), QString());
        }
        // A new store on the same folder, after the first went out of scope, can only see what
        // reached the file.
        const SettingsStore reopened(root.path());
        QCOMPARE(reopened.get(QStringLiteral("Text2"), QStringLiteral("default")), QString());
        QCOMPARE(reopened.GetSetting(QStringLiteral("Kelvaro"), QStringLiteral("Other"),
                                     QStringLiteral("Text2")),
                 QStringLiteral("elsewhere"));
        QCOMPARE(reopened.GetSetting(QStringLiteral("Someone"), QStringLiteral("Flintvale"),
                                     QStringLiteral("Text2")),
                 QStringLiteral("another app"));
    }

    void everyCodeFrom1To255RoundTrips() {
        QTemporaryDir root;
        QString text;
        // Code 0 is left out; a ushort can hold 256, so the loop ends after 255.
        for (ushort code = 1; code <= 255; ++code)
            text += QChar(code);
        // Adds characters that INI files give meaning to, each of which must come back unchanged.
        text += QStringLiteral(" ; = [x] \\ / \" # ,");
        SettingsStore(root.path()).save(QStringLiteral("Snapshot"), text);
        QCOMPARE(SettingsStore(root.path()).get(QStringLiteral("Snapshot")), text);
    }

    // Another running copy sees each write at once; the last write wins.
    void copiesShareValues() {
        QTemporaryDir root;
        SettingsStore first(root.path());
        SettingsStore second(root.path());
        first.save(QStringLiteral("Extension"), QStringLiteral("txt"));
        QCOMPARE(second.get(QStringLiteral("Extension"), QStringLiteral("pdf")),
                 QStringLiteral("txt"));
        // After the second store overwrites Extension, the first must read "doc", not its own
        // earlier "txt".
        second.save(QStringLiteral("Extension"), QStringLiteral("doc"));
        first.save(QStringLiteral("Option1"), QStringLiteral("False"));
        QCOMPARE(first.get(QStringLiteral("Extension")), QStringLiteral("doc"));
        QCOMPARE(second.get(QStringLiteral("Option1")), QStringLiteral("False"));
    }

    void writeIsOnDiskBeforeReturning() {
        QTemporaryDir root;
        SettingsStore(root.path()).save(QStringLiteral("LastFolder"), QStringLiteral("/srv/pdfs"));
        // Reads the raw file rather than going through a store.
        QFile file(root.filePath(QStringLiteral("Kelvaro.ini")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("/srv/pdfs"));
    }

    void damagedStoresDoNotCrash() {
        QTemporaryDir root;
        QFile garbage(root.filePath(QStringLiteral("Kelvaro.ini")));
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        // The length is given because the data starts with a NUL, which would make a plain string
        // literal empty.
        garbage.write(QByteArray("\0\xff[[[=\n\x01\x02=\x03[Flintvale\n=\n", 24));
        garbage.close();
        SettingsStore store(root.path());
        // The unreadable file still yields the default, and a save over it then reads back.
        QCOMPARE(store.get(QStringLiteral("Option3"), 1), QStringLiteral("1"));
        store.save(QStringLiteral("Option3"), QStringLiteral("True"));
        QCOMPARE(store.get(QStringLiteral("Option3"), 1), QStringLiteral("True"));

        // A root that is a file: nothing can be stored, and saying so is the only outcome.
        SettingsStore unusable(root.filePath(QStringLiteral("Kelvaro.ini")));
        // Reading from the unusable root still falls back to the default; only saving throws
        // SettingsError.
        QCOMPARE(unusable.get(QStringLiteral("Option3"), 1), QStringLiteral("1"));
        QVERIFY_THROWS_EXCEPTION(SettingsError,
                                 unusable.save(QStringLiteral("Option3"), QStringLiteral("x")));
    }

    void truthValues_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected"); // 1 true, 0 false, -1 fails
        QTest::newRow("True") << "True" << 1;
        QTest::newRow("False") << "False" << 0;
        QTest::newRow("lower case") << "true" << 1;
        QTest::newRow("one") << "1" << 1;
        // Any nonzero number counts as true, including -1 and 0.5; only 0 is false, while "Yes"
        // and the empty string throw.
        QTest::newRow("minus one") << "-1" << 1;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("fraction") << "0.5" << 1;
        QTest::newRow("word") << "Yes" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void truthValues() {
        QFETCH(QString, text);
        QFETCH(int, expected);
        if (expected < 0) {
            QVERIFY_THROWS_EXCEPTION(SettingsError, SettingToBool(text));
        } else {
            QCOMPARE(SettingToBool(text), expected == 1);
        }
        // Checked in every row: the written forms are capitalised, matching the "True" and "False"
        // rows that SettingToBool accepts.
        QCOMPARE(BoolToSetting(true), QStringLiteral("True"));
        QCOMPARE(BoolToSetting(false), QStringLiteral("False"));
    }
};

// Runs the tests with a QCoreApplication, so no GUI is needed.
QTEST_GUILESS_MAIN(SettingsStoreTest)
#include "test_settingsstore.moc"
