// KILAPO_TEST_NEEDS_DISPLAY: the customer decoration draws its hills through a shader.
#include "support/PaymentScreenFixture.h"
#include "support/QmlWarningGuard.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using Reach = PaymentScreenFixture::Reach;
namespace Names = ObjectNames::Payment;

namespace {

// Reads the QR codes in a screenshot with zbar, as a customer's phone reads the screen.
QString readCodes(const QImage &shot, const QTemporaryDir &dir) {
    const QString path = dir.filePath(QStringLiteral("screen.png"));
    if (!shot.save(path))
        return QStringLiteral("<not saved>");
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"),
               {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sbinary"), path});
    // A save or run failure returns a non-empty marker, so it can never pass as the empty string
    // expected when no code should show.
    if (!zbar.waitForFinished(10000))
        return QStringLiteral("<zbarimg did not finish>");
    // With --raw and -q, zbarimg prints only the decoded data, so the output compares directly
    // with the payload and is empty when no code is found.
    return QString::fromUtf8(zbar.readAllStandardOutput());
}

} // namespace

// Every state of the payment screen at 1366 × 1024, saved for a look; the QR code on screen
// carries the payment's payload.
class TestPaymentViewScreens : public QObject {
    Q_OBJECT

private:
    // A fresh guard is made in init() and handed to finish() in cleanup(), so each data row is
    // checked for QML warnings on its own.
    std::unique_ptr<QmlWarningGuard> m_guard;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(KilapoFonts::load());
        // The run fails outright rather than skipping, because without zbarimg no row could check
        // its code.
        if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
            QFAIL("zbarimg (Debian zbar-tools) is needed to read the code on screen");
    }
    void init() { m_guard = std::make_unique<QmlWarningGuard>(); }
    void cleanup() { QmlWarningGuard::finish(m_guard); }

    void eachState_data() {
        QTest::addColumn<PaymentPurpose>("purpose");
        QTest::addColumn<Reach>("reached");
        QTest::addColumn<bool>("unlock");
        QTest::addColumn<QString>("shot");
        using P = PaymentPurpose;
        // Each state is paired with the name used in its screenshot file.
        const QList<std::pair<Reach, const char *>> states{
            {Reach::Creating, "creating"},
            {Reach::Waiting, "waiting"},
            {Reach::Paid, "paid"},
            {Reach::CancelDialog, "cancel-dialog"},
            {Reach::Cancelled, "cancelled"},
            {Reach::Expired, "expired"},
            {Reach::Rejected, "rejected"},
            {Reach::Unavailable, "unavailable"},
            {Reach::SaveFailed, "save-failed"},
        };
        // Two purposes times nine states plus one unlock row each give 20 rows, for example
        // "payment-session-waiting.png" and "payment-prints-unlock.png".
        for (const auto &[purpose, name] :
             {std::pair(P::Session, "session"), std::pair(P::ExtraPrint, "prints")}) {
            for (const auto &[reached, state] : states) {
                const QString shot = QStringLiteral("payment-%1-%2.png")
                                         .arg(QLatin1String(name), QLatin1String(state));
                QTest::newRow(qPrintable(shot)) << purpose << reached << false << shot;
            }
            const QString shot = QStringLiteral("payment-%1-unlock.png").arg(QLatin1String(name));
            // The unlock row reaches Waiting and then covers the screen with the staff guard.
            QTest::newRow(qPrintable(shot)) << purpose << Reach::Waiting << true << shot;
        }
    }

    void eachState() {
        QFETCH(PaymentPurpose, purpose);
        QFETCH(Reach, reached);
        QFETCH(bool, unlock);
        QFETCH(QString, shot);
        PaymentScreenFixture s(purpose);
        QVERIFY(s.reach(reached));
        if (unlock) {
            s.model->askStaffUnlock();
            // The guard layer appears asynchronously, so the test polls until it shows before the
            // grab.
            QTRY_VERIFY(s.shows(Names::paymentGuardLayer));
        }
        QTest::qWait(400);
        const QImage image = s.scene->grab(shot);
        QCOMPARE(image.size(), QSize(1366, 1024));
        QTemporaryDir dir;
        const QString codes = readCodes(image, dir);
        // The code shows, whole and legible, while the payment waits or is paid and nothing
        // covers it.
        const bool showsCode = (reached == Reach::Waiting && !unlock) || reached == Reach::Paid;
        // For example, the session-unlock row reaches Waiting but has unlock set, so it expects no
        // code at all.
        QCOMPARE(codes, showsCode ? s.payload : QString());
    }
};

// QTEST_MAIN sets up a GUI application, which the scene needs in order to render and grab.
QTEST_MAIN(TestPaymentViewScreens)
#include "tst_PaymentViewScreens.moc"
