/*
 * Tests the staff pages' formatting of file sizes and date-times against fixed locales. File sizes
 * use units of 1000. Zero and negative sizes read "Zero KB", and sizes under 1000 count bytes in
 * the singular or plural. Kilobytes round to whole numbers, and rounding can carry into the next
 * unit. Megabytes show one decimal and larger units up to two, with the locale's decimal sign.
 * Dates join the locale's date to its short time, with the C locale as the exception.
 */
#include "Shared/Formatting.h"

#include <QTest>

// Dates and file sizes as the staff pages show them.
class TestStaffFormatting : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fileSizes_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "Zero KB";
        QTest::newRow("negative") << qint64(-5) << "Zero KB";
        QTest::newRow("one byte") << qint64(1) << "1 byte";
        QTest::newRow("999 bytes") << qint64(999) << "999 bytes";
        QTest::newRow("1000") << qint64(1000) << "1 KB";
        QTest::newRow("1499") << qint64(1499) << "1 KB";
        QTest::newRow("1500") << qint64(1500) << "2 KB";
        QTest::newRow("999499") << qint64(999499) << "999 KB";
        // 999500 bytes rounds to 1000 KB, which is shown as 1 MB.
        QTest::newRow("999500 rounds up a unit") << qint64(999500) << "1 MB";
        QTest::newRow("1.5 MB") << qint64(1500000) << "1.5 MB";
        QTest::newRow("2.34 MB") << qint64(2340000) << "2.3 MB";
        // Gigabytes keep two decimals here, while 2.34 MB above is cut to one.
        QTest::newRow("1.25 GB") << qint64(1250000000) << "1.25 GB";
        QTest::newRow("3 TB") << qint64(3000000000000) << "3 TB";
    }

    void fileSizes() {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        // The locale is fixed so the expected text does not depend on the machine's locale.
        QCOMPARE(formatFileSize(bytes, QLocale(QLocale::English, QLocale::UnitedStates)), text);
    }

    void fileSizeUsesTheLocalesDecimalSign() {
        // Indonesian writes the decimal with a comma.
        QCOMPARE(formatFileSize(1500000, QLocale(QLocale::Indonesian, QLocale::Indonesia)),
                 "1,5 MB");
    }

    void dates_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("abbreviated");
        QTest::addColumn<QString>("full");
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        const QLocale indonesia(QLocale::Indonesian, QLocale::Indonesia);
        const QTime time(14, 30);
        // The time part comes from the same locale's short format, so these rows do not fix how
        // that locale writes a time.
        QTest::newRow("en_US") << us << "Mar 5, 2024, " + us.toString(time, QLocale::ShortFormat)
                               << "March 5, 2024, " + us.toString(time, QLocale::ShortFormat);
        QTest::newRow("id_ID") << indonesia
                               << "05 Mar 2024, " + indonesia.toString(time, QLocale::ShortFormat)
                               << "05 Maret 2024, " +
                                      indonesia.toString(time, QLocale::ShortFormat);
        // The C locale's short time has seconds; staff see hours and minutes only.
        QTest::newRow("C") << QLocale::c() << "5 Mar 2024, 14:30"
                           << "5 March 2024, 14:30";
    }

    // In the system's time zone, whatever zone the moment was made in.
    void dates() {
        QFETCH(QLocale, locale);
        QFETCH(QString, abbreviated);
        QFETCH(QString, full);
        // The moment is built at 14:30 local time and then turned into UTC, so the expected 14:30
        // on 5 March appears only if the formatters convert back to the system's zone.
        const QDateTime moment = QDateTime(QDate(2024, 3, 5), QTime(14, 30), Qt::LocalTime).toUTC();
        QCOMPARE(formatAbbreviatedDateTime(moment, locale), abbreviated);
        QCOMPARE(formatLongDateTime(moment, locale), full);
    }
};

QTEST_GUILESS_MAIN(TestStaffFormatting)
#include "tst_StaffFormatting.moc"
