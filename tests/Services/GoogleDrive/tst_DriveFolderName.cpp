/*
 * Checks that DriveUploadService::folderName builds "name - HH:mm dd-MM-yyyy" from a customer name
 * and a UTC instant, shown in local time. folderName_data supplies each case, and folderName sets
 * that row's default locale before comparing. The rows show the name is kept as typed, except that
 * control and direction characters are dropped while joiners and combining accents stay.
 */
#include "Services/GoogleDrive/DriveUploadService.h"
#include "support/TimeZoneRuns.h"

#include <QLocale>
#include <QTest>

// Session folders are named after the customer and the session's local creation time.
class TestDriveFolderName : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Resets the default locale after each row, so that one row's locale cannot leak into later
    // rows or other tests.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void folderName_data() {
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QDateTime>("localTime");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("morning") << QStringLiteral("Ayu")
                                 << QDateTime(QDate(2026, 3, 7), QTime(9, 5), Qt::LocalTime)
                                 << QStringLiteral("en_US")
                                 << QStringLiteral("Ayu - 09:05 07-03-2026");
        // Arabic in Egypt still yields Latin digits and a day-first date, so the format does not
        // follow the locale; the seconds (23:59:59) are dropped, giving 23:59.
        QTest::newRow("last minute of the year, another language")
            << QStringLiteral("Budi")
            << QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59), Qt::LocalTime)
            << QStringLiteral("ar_EG") << QStringLiteral("Budi - 23:59 31-12-2025");
        // Leading and trailing spaces, the slash and the quotes all stay: the two trailing spaces
        // come right before " - ".
        QTest::newRow("name kept as typed")
            << QStringLiteral("  Citra O'Neil / \"CJ\"  ")
            << QDateTime(QDate(2026, 7, 1), QTime(0, 0), Qt::LocalTime) << QStringLiteral("id_ID")
            << QStringLiteral("  Citra O'Neil / \"CJ\"   - 00:00 01-07-2026");
        // A name typed with controls or direction marks names the folder without them.
        const QDateTime noon(QDate(2026, 7, 1), QTime(12, 0), Qt::LocalTime);
        QTest::newRow("line break, tab and escape")
            << QStringLiteral("Dewi\n\tSari\u001B[2J\r") << noon << QStringLiteral("en_US")
            << QStringLiteral("DewiSari[2J - 12:00 01-07-2026");
        QTest::newRow("C1 control and delete")
            << QStringLiteral("Eka\u0085\u007F") << noon << QStringLiteral("en_US")
            << QStringLiteral("Eka - 12:00 01-07-2026");
        QTest::newRow("right-to-left override disguising the name")
            << QStringLiteral("Fajar\u202Egnp.exe\u202C") << noon << QStringLiteral("en_US")
            << QStringLiteral("Fajargnp.exe - 12:00 01-07-2026");
        QTest::newRow("isolates and direction marks")
            << QStringLiteral("\u2067Gita\u2069\u200E\u200F\u061C\u2066\u2068") << noon
            << QStringLiteral("en_US") << QStringLiteral("Gita - 12:00 01-07-2026");
        // The zero-width joiner U+200D and the combining acute accent survive, so not every
        // invisible format character is removed.
        QTest::newRow("joined emoji and accents kept")
            << QStringLiteral("Hana \U0001F468\u200D\U0001F469 e\u0301") << noon
            << QStringLiteral("en_US")
            << QStringLiteral("Hana \U0001F468\u200D\U0001F469 e\u0301 - 12:00 01-07-2026");
    }

    void folderName() {
        QFETCH(QString, customer);
        QFETCH(QDateTime, localTime);
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        // Set before the call, so folderName runs under the row's locale.
        QLocale::setDefault(QLocale(locale));
        // Stored creation times are UTC; the name shows the booth's own clock.
        QCOMPARE(DriveUploadService::folderName(customer, localTime.toUTC()), expected);
    }
};

KILAPO_TEST_MAIN_IN_TIME_ZONES(TestDriveFolderName)
#include "tst_DriveFolderName.moc"
