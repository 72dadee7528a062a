/*
 * Checks BackendDate::parse against one table of accepted timestamps and one of refused ones. The
 * accepted rows pin a single textual form: date, upper-case T, hours, minutes and seconds, an
 * optional dot fraction, then upper-case Z or a signed four-digit offset. Each accepted row must
 * come back as the same instant, marked UTC. The refused rows each change one detail of that form,
 * and every one must give an error made of a fixed prefix followed by the input.
 */
#include "Services/Backend/BackendDate.h"

#include <QTest>

class TestBackendDate : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsTheBackendForm_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        const QDate day(2030, 5, 1);
        QTest::newRow("Z") << "2030-05-01T09:30:00Z" << QDateTime(day, QTime(9, 30), Qt::UTC);
        QTest::newRow("milliseconds")
            << "2030-05-01T09:30:00.250Z" << QDateTime(day, QTime(9, 30, 0, 250), Qt::UTC);
        QTest::newRow("one fraction digit")
            << "2030-05-01T09:30:00.5Z" << QDateTime(day, QTime(9, 30, 0, 500), Qt::UTC);
        // Extra fraction digits are truncated, not rounded: .123999 becomes 123 ms, not 124.
        QTest::newRow("microseconds cut to milliseconds")
            << "2030-05-01T09:30:00.123999Z" << QDateTime(day, QTime(9, 30, 0, 123), Qt::UTC);
        // The offset is subtracted to reach UTC: 16:30 at +0700 is 16:30 − 7:00 = 09:30 UTC.
        QTest::newRow("offset east")
            << "2030-05-01T16:30:00+0700" << QDateTime(day, QTime(9, 30), Qt::UTC);
        // 23:30 at −0200 adds two hours and carries past midnight to 01:30, so the day must roll
        // over as well as the time.
        QTest::newRow("offset west across midnight")
            << "2030-04-30T23:30:00-0200" << QDateTime(day, QTime(1, 30), Qt::UTC);
        QTest::newRow("leap day") << "2028-02-29T00:00:00Z"
                                  << QDateTime(QDate(2028, 2, 29), QTime(0, 0), Qt::UTC);
        QTest::newRow("last second of a day")
            << "2030-05-01T23:59:59Z" << QDateTime(day, QTime(23, 59, 59), Qt::UTC);
    }

    void readsTheBackendForm() {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const auto parsed = BackendDate::parse(text);
        // Checked before dereferencing, so a refused row fails here and not by reading an empty
        // result.
        QVERIFY(parsed.has_value());
        QCOMPARE(*parsed, expected);
        // Two equal QDateTime values can still differ in time spec, so the spec is compared on its
        // own: the result must be UTC, not a local or offset time for the same instant.
        QCOMPARE(parsed->timeSpec(), Qt::UTC);
    }

    void refusesEverythingElse_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("junk") << "next tuesday";
        QTest::newRow("no zone") << "2030-05-01T09:30:00";
        QTest::newRow("date only") << "2030-05-01";
        QTest::newRow("no seconds") << "2030-05-01T09:30Z";
        QTest::newRow("space for T") << "2030-05-01 09:30:00Z";
        QTest::newRow("lower-case t") << "2030-05-01t09:30:00Z";
        QTest::newRow("lower-case z") << "2030-05-01T09:30:00z";
        // Only the compact four-digit offset is accepted; both the colon form and the hour-only
        // form below are refused.
        QTest::newRow("colon in offset") << "2030-05-01T16:30:00+07:00";
        QTest::newRow("hour-only offset") << "2030-05-01T16:30:00+07";
        QTest::newRow("compact date") << "20300501T093000Z";
        QTest::newRow("dot without fraction") << "2030-05-01T09:30:00.Z";
        QTest::newRow("comma fraction") << "2030-05-01T09:30:00,250Z";
        QTest::newRow("month 13") << "2030-13-01T09:30:00Z";
        QTest::newRow("30 February") << "2030-02-30T09:30:00Z";
        // These are the same digits as the accepted leap-day row but in a non-leap year, so
        // calendar validity alone decides.
        QTest::newRow("29 February, no leap year") << "2030-02-29T09:30:00Z";
        QTest::newRow("hour 24") << "2030-05-01T24:00:00Z";
        QTest::newRow("minute 60") << "2030-05-01T09:60:00Z";
        QTest::newRow("leap second") << "2030-06-30T23:59:60Z";
        QTest::newRow("offset minutes 60") << "2030-05-01T09:30:00+0060";
        QTest::newRow("leading space") << " 2030-05-01T09:30:00Z";
        QTest::newRow("trailing text") << "2030-05-01T09:30:00Z and more";
        // Numerals from another script are refused, so parsing must demand ASCII digits.
        QTest::newRow("other script digits") << QString::fromUtf8("٢٠٣٠-05-01T09:30:00Z");
        QTest::newRow("number text") << "1903851000";
    }

    void refusesEverythingElse() {
        QFETCH(QString, text);
        const auto parsed = BackendDate::parse(text);
        QVERIFY(!parsed.has_value());
        QCOMPARE(parsed.error(), QStringLiteral("Unknown date ") + text);
    }
};

QTEST_GUILESS_MAIN(TestBackendDate)
#include "tst_BackendDate.moc"
