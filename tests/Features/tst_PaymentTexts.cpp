/*
 * Tests PaymentTexts' two pure helpers. orderRows builds the two label/value rows of the order
 * summary from a purpose, an optional session-state pointer and an amount. countdown formats
 * remaining seconds as mm:ss. sessionWith assembles a SessionState with a fixed id, an optional
 * package snapshot and an optional extra-print count. lines flattens the rows to "label=value"
 * strings so a whole list compares in one QCOMPARE.
 */
#include "Features/Payment/PaymentTexts.h"
#include "Features/SessionFlow/SessionState.h"

#include <QTest>

namespace {

SessionState sessionWith(std::optional<SessionConfigSnapshot> package,
                         std::optional<qint64> prints) {
    SessionState state;
    state.id = QStringLiteral("3f0c2b1e-0000-4000-8000-000000000000");
    state.sessionConfig = std::move(package);
    state.extraPrintRequest = prints;
    return state;
}

// Flattening to "label=value" lets a failure message show every row at once.
QStringList lines(const QList<PaymentTexts::OrderRow> &rows) {
    QStringList out;
    for (const PaymentTexts::OrderRow &row : rows)
        out << row.label + QLatin1Char('=') + row.value;
    return out;
}

} // namespace

// The order summary's rows follow the session as it stands, and the QR card's time reads as
// minutes and seconds that never go below zero.
class TestPaymentTexts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void orderRows_data() {
        QTest::addColumn<PaymentPurpose>("purpose");
        // "none" passes a null state pointer, "no package" passes a state without a snapshot, and
        // "package" passes the Santai snapshot.
        QTest::addColumn<QString>("session"); // "none", "no package", "package"
        QTest::addColumn<std::optional<qint64>>("prints");
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<QStringList>("rows");
        using P = PaymentPurpose;
        const std::optional<qint64> none;
        // The snapshot's label becomes the first row's label. Its 450 seconds read as "7 menit 30
        // detik".
        QTest::newRow("session") << P::Session << "package" << none << qint64(35000)
                                 << QStringList{"Santai=Rp 35.000", "Waktu=7 menit 30 detik"};
        // Without a snapshot the row falls back to "Paket" with "-" as the time. A null state
        // gives the same two rows.
        QTest::newRow("session without a package")
            << P::Session << "no package" << none << qint64(0)
            << QStringList{"Paket=Rp 0", "Waktu=-"};
        QTest::newRow("session without a session")
            << P::Session << "none" << none << qint64(0) << QStringList{"Paket=Rp 0", "Waktu=-"};
        QTest::newRow("prints") << P::ExtraPrint << "package" << std::optional<qint64>(3)
                                << qint64(45000)
                                << QStringList{"Cetak tambahan=Rp 45.000", "Jumlah=3 lembar"};
        // A missing print request reads as 0 sheets, both with a session and with a null state.
        QTest::newRow("prints not asked for")
            << P::ExtraPrint << "package" << none << qint64(0)
            << QStringList{"Cetak tambahan=Rp 0", "Jumlah=0 lembar"};
        QTest::newRow("prints without a session")
            << P::ExtraPrint << "none" << none << qint64(0)
            << QStringList{"Cetak tambahan=Rp 0", "Jumlah=0 lembar"};
    }

    void orderRows() {
        QFETCH(PaymentPurpose, purpose);
        QFETCH(QString, session);
        QFETCH(std::optional<qint64>, prints);
        QFETCH(qint64, amount);
        QFETCH(QStringList, rows);
        const SessionConfigSnapshot package{QStringLiteral("p-1"), QStringLiteral("Santai"), 450,
                                            35000, 15000};
        const SessionState state =
            sessionWith(session == "package" ? std::optional(package) : std::nullopt, prints);
        // The null pointer for "none" exercises orderRows' path without any session.
        QCOMPARE(
            lines(PaymentTexts::orderRows(purpose, session == "none" ? nullptr : &state, amount)),
            rows);
    }

    void countdown_data() {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        // The format is two-digit minutes and seconds, so 61 → "01:01". Zero and negative inputs
        // both clamp to "00:00".
        QTest::newRow("a full window") << 300 << "05:00";
        QTest::newRow("a second gone") << 299 << "04:59";
        QTest::newRow("one minute one second") << 61 << "01:01";
        QTest::newRow("the last second") << 1 << "00:01";
        QTest::newRow("the end") << 0 << "00:00";
        QTest::newRow("past the end") << -7 << "00:00";
    }

    void countdown() {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        QCOMPARE(PaymentTexts::countdown(seconds), text);
    }
};

QTEST_MAIN(TestPaymentTexts)
#include "tst_PaymentTexts.moc"
