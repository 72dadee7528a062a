/*
 * UI tests of the payment screen through PaymentScreenFixture. The fixture holds the scene, the
 * PaymentViewModel (model), a server whose respond() queues the answer to the next POST on a path,
 * a clock the test advances, and the session side (f) with its store and session row. Each test
 * builds a fixture for a purpose, drives it to a Reach state, then checks texts and visibility by
 * object name, clicks through the scene, and checks recorded steps and row columns. init creates a
 * fresh warning guard per test, and cleanup finishes it.
 */
#include "support/PaymentScreenFixture.h"
#include "support/QmlWarningGuard.h"
#include "support/SecretServicePrecondition.h"

#include <QElapsedTimer>
#include <QTest>

using namespace std::chrono_literals;
using Phase = PaymentViewModel::Phase;
using Reach = PaymentScreenFixture::Reach;
namespace Names = ObjectNames::Payment;
namespace Flow = ObjectNames::SessionFlow;

namespace {

// A long press on the hotspot through the window: held `holdMs`, moved by `moveBy` points
// half-way through.
void pressHotspot(PaymentScreenFixture &s, int holdMs, int moveBy) {
    // The press lands on the hotspot's centre, mapped to scene coordinates because mouse events
    // take window positions.
    QQuickItem *hotspot = s.find(Names::skipHotspot);
    const QPoint at = hotspot->mapToScene({hotspot->width() / 2, hotspot->height() / 2}).toPoint();
    QTest::mousePress(s.scene->window(), Qt::LeftButton, {}, at);
    // The hold is split into two waits around an optional move. holdMs - holdMs / 2 keeps the
    // total exact for odd values. For example, 1700 gives 850 + 850.
    QTest::qWait(holdMs / 2);
    // The move goes left by moveBy points, and the release happens at that moved point. With 11,
    // the pointer ends 11 points from where it was pressed.
    if (moveBy != 0)
        QTest::mouseMove(s.scene->window(), at - QPoint(moveBy, 0));
    QTest::qWait(holdMs - holdMs / 2);
    QTest::mouseRelease(s.scene->window(), Qt::LeftButton, {}, at - QPoint(moveBy, 0));
}

} // namespace

// The payment screen over the real payment model and a scripted backend: what each phase and
// failure shows, the cancel, the staff hotspot and the countdown.
class TestPaymentView : public QObject {
    Q_OBJECT

private:
    // Replaced in init and handed to finish in cleanup, so each test function gets its own guard.
    std::unique_ptr<QmlWarningGuard> m_guard;

private Q_SLOTS:
    // A failed font load in initTestCase stops every test in the class before any scene is built.
    void initTestCase() { QVERIFY(KilapoFonts::load()); }
    void init() { m_guard = std::make_unique<QmlWarningGuard>(); }
    void cleanup() { QmlWarningGuard::finish(m_guard); }

    // Headline, message and the panel's buttons for every failure of both payments, and what
    // the buttons do.
    void failurePanel_data() {
        QTest::addColumn<PaymentPurpose>("purpose");
        QTest::addColumn<Reach>("reached");
        QTest::addColumn<QString>("headline");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("retry"); // empty: no retry button
        QTest::addColumn<QString>("restart");
        using P = PaymentPurpose;
        const QString again = QStringLiteral("Coba lagi");
        const QString toStart = QStringLiteral("Kembali ke awal");
        const QString toPhoto = QStringLiteral("Kembali ke foto");
        const QString offline = QStringLiteral(
            "Cek koneksi internet, lalu coba lagi. Kalau masih gagal, panggil petugas.");
        const QString received =
            QStringLiteral("Pembayaran sudah diterima. Coba lagi, atau panggil petugas.");
        // Cancelled and expired rows have no retry. Rejected, unavailable and save-failure rows
        // offer one. The restart label depends only on the purpose.
        QTest::newRow("session cancelled")
            << P::Session << Reach::Cancelled << "Pembayaran dibatalkan"
            << "Kalau mau foto lagi, mulai dari awal ya." << QString() << toStart;
        QTest::newRow("session expired")
            << P::Session << Reach::Expired << "Waktu pembayaran habis"
            << "Kode QRIS sudah tidak berlaku. Mulai lagi dari awal ya." << QString() << toStart;
        QTest::newRow("session rejected")
            << P::Session << Reach::Rejected << "Pembayaran gagal"
            << "Pembayaranmu tidak berhasil. Coba lagi atau mulai dari awal." << again << toStart;
        QTest::newRow("session unavailable")
            << P::Session << Reach::Unavailable << "Pembayaran belum bisa dibuat" << offline
            << again << toStart;
        // The save-failure message is the same for both purposes, since the payment itself was
        // already received.
        QTest::newRow("session not saved")
            << P::Session << Reach::SaveFailed << "Sesi belum tersimpan" << received << again
            << toStart;
        QTest::newRow("prints cancelled")
            << P::ExtraPrint << Reach::Cancelled << "Pembayaran dibatalkan"
            << "Cetak tambahan dibatalkan. Fotomu tetap aman." << QString() << toPhoto;
        QTest::newRow("prints expired")
            << P::ExtraPrint << Reach::Expired << "Waktu pembayaran habis"
            << "Kode QRIS sudah tidak berlaku. Kembali ke fotomu untuk mencoba lagi." << QString()
            << toPhoto;
        QTest::newRow("prints rejected")
            << P::ExtraPrint << Reach::Rejected << "Pembayaran gagal"
            << "Pembayaranmu tidak berhasil. Coba lagi atau kembali ke fotomu." << again << toPhoto;
        QTest::newRow("prints unavailable")
            << P::ExtraPrint << Reach::Unavailable << "Pembayaran belum bisa dibuat" << offline
            << again << toPhoto;
        QTest::newRow("prints not saved") << P::ExtraPrint << Reach::SaveFailed
                                          << "Sesi belum tersimpan" << received << again << toPhoto;
    }

    void failurePanel() {
        QFETCH(PaymentPurpose, purpose);
        QFETCH(Reach, reached);
        QFETCH(QString, headline);
        QFETCH(QString, message);
        QFETCH(QString, retry);
        QFETCH(QString, restart);
        PaymentScreenFixture s(purpose);
        QVERIFY(s.reach(reached));
        QCOMPARE(s.headline(), headline);
        QCOMPARE(s.failureMessage(), message);
        // Polled because the payment content may hide after the phase has already changed.
        QTRY_VERIFY(!s.find(Names::paymentContent)->isVisible());
        // The retry button's presence must match whether the row names a retry label.
        QCOMPARE(s.shows(Flow::retryButton), !retry.isEmpty());
        if (!retry.isEmpty())
            QCOMPARE(s.find(Flow::retryButton)->property("text").toString(), retry);
        QCOMPARE(s.find(Flow::restartButton)->property("text").toString(), restart);
    }

    // The retry asks for a new payment, or records the held one; nothing is charged twice.
    void retryButton_data() {
        QTest::addColumn<PaymentPurpose>("purpose");
        QTest::addColumn<Reach>("reached");
        QTest::addColumn<qsizetype>("creates");
        QTest::addColumn<SessionStep>("step");
        using P = PaymentPurpose;
        // A creates count of 2 means the retry posted a second payment. A count of 1 means the
        // retry only wrote the already-received payment, and the session moves past payment to
        // frame or result.
        QTest::newRow("session rejected: a new payment")
            << P::Session << Reach::Rejected << qsizetype(2) << SessionStep::payment;
        QTest::newRow("session unavailable: a new payment")
            << P::Session << Reach::Unavailable << qsizetype(2) << SessionStep::payment;
        QTest::newRow("session not saved: recorded")
            << P::Session << Reach::SaveFailed << qsizetype(1) << SessionStep::frame;
        QTest::newRow("prints rejected: a new payment")
            << P::ExtraPrint << Reach::Rejected << qsizetype(2) << SessionStep::extraPayment;
        QTest::newRow("prints not saved: recorded")
            << P::ExtraPrint << Reach::SaveFailed << qsizetype(1) << SessionStep::result;
    }

    void retryButton() {
        QFETCH(PaymentPurpose, purpose);
        QFETCH(Reach, reached);
        QFETCH(qsizetype, creates);
        QFETCH(SessionStep, step);
        PaymentScreenFixture s(purpose);
        QVERIFY(s.reach(reached));
        // These answers are queued before the click, so a retry that creates a payment gets a
        // created answer for the model's amount and a pending status.
        s.server.respond("POST", s.payPath, s.created(s.model->amount()));
        s.server.respond("POST", s.checkPath, s.status("PENDING"));
        // The fixture reaches a save failure by refusing session writes. Allowing them lets the
        // retry's write succeed.
        if (reached == Reach::SaveFailed)
            s.f.allowSessionWrites();
        s.scene->click(QLatin1String(Flow::retryButton));
        QTRY_COMPARE(s.f.step(), step);
        QTRY_COMPARE(s.creates(), creates);
        if (creates > 1) {
            // The new payment's QR card replaces the panel.
            QTRY_COMPARE(s.model->phase(), Phase::Waiting);
            QTRY_VERIFY(s.shows(Names::qrPayment));
            QVERIFY(!s.find(Flow::customerFailureView)->isVisible());
            QCOMPARE(s.headline(), QStringLiteral("Selangkah lagi menuju seru!"));
        }
    }

    // The restart leaves the payment: a session back to standby, extra prints back to the
    // photos. A payment received but not recorded waits for staff first.
    void restartButton_data() {
        QTest::addColumn<PaymentPurpose>("purpose");
        QTest::addColumn<Reach>("reached");
        QTest::addColumn<bool>("asksStaff");
        using P = PaymentPurpose;
        QTest::newRow("session cancelled") << P::Session << Reach::Cancelled << false;
        QTest::newRow("session not saved") << P::Session << Reach::SaveFailed << true;
        QTest::newRow("prints expired") << P::ExtraPrint << Reach::Expired << false;
        QTest::newRow("prints not saved") << P::ExtraPrint << Reach::SaveFailed << true;
    }

    void restartButton() {
        QFETCH(PaymentPurpose, purpose);
        QFETCH(Reach, reached);
        QFETCH(bool, asksStaff);
        PaymentScreenFixture s(purpose);
        QVERIFY(s.reach(reached));
        // The path is kept so the test can show that opening the staff guard leaves every step
        // untouched.
        const QList<SessionStep> before = s.f.store.path();
        s.scene->click(QLatin1String(Flow::restartButton));
        if (asksStaff) {
            QTRY_VERIFY(s.shows(Names::paymentGuardLayer));
            QVERIFY(s.find(ObjectNames::AdminGuard::adminGuardOverlay));
            QCOMPARE(s.f.store.path(), before);
            return;
        }
        if (purpose == PaymentPurpose::Session) {
            // A session restart clears the whole path and state. A prints restart returns to the
            // result step and clears only the print request.
            QVERIFY(s.f.store.path().isEmpty());
            QVERIFY(!s.f.store.state());
        } else {
            QCOMPARE(s.f.step(), SessionStep::result);
            QVERIFY(!s.f.store.state()->extraPrintRequest);
        }
    }

    // A paid answer arrives after the cancel: the failure panel fades out, and a tap on its
    // restart meanwhile neither resets the session nor drops the payment.
    void aFadingPanelTakesNoTaps_data() {
        QTest::addColumn<PaymentPurpose>("purpose");
        QTest::newRow("session") << PaymentPurpose::Session;
        QTest::newRow("prints") << PaymentPurpose::ExtraPrint;
    }

    void aFadingPanelTakesNoTaps() {
        QFETCH(PaymentPurpose, purpose);
        const bool extra = purpose == PaymentPurpose::ExtraPrint;
        PaymentScreenFixture s(purpose);
        QVERIFY(s.reach(Reach::Waiting));
        // The PAID answer is delayed 1.5 s, so the cancel lands while the status check is still in
        // flight.
        s.server.respond("POST", s.checkPath, s.status("PAID").withDelay(1500ms));
        // Three one-second clock steps lead to the first status ask, as in loopFollowsTheScreen.
        for (int i = 0; i < 3; ++i)
            s.f.clock->advance(1s);
        QTRY_COMPARE(s.asks(), 1);
        s.cancelAndConfirm();
        QTRY_VERIFY(s.shows(Flow::customerFailureView));
        QTRY_COMPARE(s.model->phase(), Phase::Paid);
        // The panel is still on screen, fading.
        QVERIFY(s.find(Flow::customerFailureView)->isVisible());
        // The restart refuses taps while the panel fades. The click that follows proves it by
        // leaving the step on the payment.
        QVERIFY(!s.takesTaps(Flow::restartButton));
        s.scene->click(QLatin1String(Flow::restartButton));
        QCOMPARE(s.f.step(), extra ? SessionStep::extraPayment : SessionStep::payment);
        QTRY_VERIFY(!s.find(Flow::customerFailureView)->isVisible());
        // The paid answer is recorded only after the paid pause: a session moves to frame with
        // 35000 paid, and prints move to result with 30000 paid.
        s.f.clock->advance(PaymentViewModel::paidPause);
        QTRY_COMPARE(s.f.step(), extra ? SessionStep::result : SessionStep::frame);
        QCOMPARE(
            s.f.column(extra ? QStringLiteral("extra_print_paid") : QStringLiteral("base_paid")),
            extra ? QStringLiteral("30000") : QStringLiteral("35000"));
    }

    // What the order column and the QR card show before, during and after the payment.
    void orderAndCard_data() {
        QTest::addColumn<PaymentPurpose>("purpose");
        QTest::addColumn<Reach>("reached");
        QTest::addColumn<QString>("summaryTitle");
        QTest::addColumn<QStringList>("rows"); // label=value
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("cardTitle");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("remaining");
        QTest::addColumn<bool>("hasCode");
        QTest::addColumn<QString>("link"); // "enabled", "disabled" or "hidden"
        using P = PaymentPurpose;
        // Both lists are in "label=value" form. The session package is labelled "Paket 5 menit",
        // and the prints are two sheets for Rp 30.000.
        const QStringList session{"Paket 5 menit=Rp 35.000", "Waktu=5 menit"};
        const QStringList prints{"Cetak tambahan=Rp 30.000", "Jumlah=2 lembar"};
        // While creating, there is no QR code yet and the cancel link is visible but disabled.
        QTest::newRow("session creating") << P::Session << Reach::Creating << "Menunggu pembayaran"
                                          << session << "Total  Rp 35.000"
                                          << "Pembayaran sesi"
                                          << "Menyiapkan kode QRIS..."
                                          << "05:00" << false << "disabled";
        QTest::newRow("session waiting") << P::Session << Reach::Waiting << "Menunggu pembayaran"
                                         << session << "Total  Rp 35.000"
                                         << "Pembayaran sesi"
                                         << "Menunggu pembayaran"
                                         << "05:00" << true << "enabled";
        // After payment the countdown has already moved to 04:57 and the cancel link is hidden at
        // opacity 0.
        QTest::newRow("session paid")
            << P::Session << Reach::Paid << "Pembayaran berhasil" << session << "Total  Rp 35.000"
            << "Pembayaran sesi"
            << "Pembayaran berhasil!"
            << "04:57" << true << "hidden";
        QTest::newRow("prints waiting") << P::ExtraPrint << Reach::Waiting << "Menunggu pembayaran"
                                        << prints << "Total  Rp 30.000"
                                        << "Pembayaran cetak"
                                        << "Menunggu pembayaran"
                                        << "05:00" << true << "enabled";
    }

    void orderAndCard() {
        QFETCH(PaymentPurpose, purpose);
        QFETCH(Reach, reached);
        QFETCH(QString, summaryTitle);
        QFETCH(QStringList, rows);
        QFETCH(QString, total);
        QFETCH(QString, cardTitle);
        QFETCH(QString, status);
        QFETCH(QString, remaining);
        QFETCH(bool, hasCode);
        QFETCH(QString, link);
        PaymentScreenFixture s(purpose);
        QVERIFY(s.reach(reached));
        QTRY_COMPARE(s.remaining(), remaining);
        QCOMPARE(s.headline(), QStringLiteral("Selangkah lagi menuju seru!"));
        QCOMPARE(s.text(Names::orderSummary, ObjectNames::DesignSystem::title), summaryTitle);
        // The reference is "KLP-", then the first four characters of the session id uppercased,
        // then the package label.
        QString reference = QStringLiteral("KLP-") + s.f.sessionId().left(4).toUpper() +
                            QStringLiteral(" / Paket 5 menit");
        QCOMPARE(s.text(Names::orderSummary, "reference"), reference);
        QStringList shown;
        // The rows are found by numbered names, row0 and row1, each with a label and a value
        // child.
        for (int i = 0; i < 2; ++i) {
            QQuickItem *row =
                s.descendant(s.find(Names::orderSummary), ObjectNames::numbered("row", i));
            QVERIFY(row);
            shown << s.descendant(row, QStringLiteral("label"))->property("text").toString() +
                         QLatin1Char('=') +
                         s.descendant(row, QStringLiteral("value"))->property("text").toString();
        }
        QCOMPARE(shown, rows);
        QCOMPARE(s.text(Names::orderSummary, "total"), total);
        QCOMPARE(s.text(Names::qrPayment, ObjectNames::DesignSystem::title), cardTitle);
        QCOMPARE(s.text(Names::qrPayment, "status"), status);
        QCOMPARE(s.text(Names::qrPayment, "instructions"),
                 QStringLiteral("Scan QRIS dengan aplikasi\ne-wallet atau m-banking."));
        QCOMPARE(s.find(Names::qrPayment)->findChild<QQuickItem *>("code")->isVisible(), hasCode);
        QQuickItem *cancel = s.find(Names::cancelPaymentLink);
        QCOMPARE(cancel->isEnabled(), link == "enabled");
        QCOMPARE(cancel->opacity(), link == "hidden" ? 0.0 : 1.0);
        // The bar is full at 05:00. Otherwise it must equal the model's current progress.
        QCOMPARE(s.barShare(), remaining == "05:00" ? 1.0 : s.model->progressNow());
        // A tap on a link that is not enabled opens nothing.
        s.scene->click(QLatin1String(Names::cancelPaymentLink));
        QCOMPARE(s.model->asksCancel(), link == "enabled");
    }

    // The cancel asks first; "Lanjut bayar" goes back to the same QR code.
    void cancelDialog_data() {
        QTest::addColumn<PaymentPurpose>("purpose");
        QTest::addColumn<QString>("message");
        QTest::newRow("session") << PaymentPurpose::Session
                                 << "Kode QRIS ini tidak bisa dipakai lagi dan kamu harus mulai "
                                    "dari awal.";
        QTest::newRow("prints") << PaymentPurpose::ExtraPrint
                                << "Kode QRIS ini tidak bisa dipakai lagi.";
    }

    void cancelDialog() {
        QFETCH(PaymentPurpose, purpose);
        QFETCH(QString, message);
        PaymentScreenFixture s(purpose);
        QVERIFY(s.reach(Reach::CancelDialog));
        QCOMPARE(s.text(Names::cancelDialog, ObjectNames::DesignSystem::title),
                 QStringLiteral("Batalkan pembayaran?"));
        QCOMPARE(s.text(Names::cancelDialog, "message"), message);
        QCOMPARE(s.find(Names::keepPayingButton)->property("text").toString(),
                 QStringLiteral("Lanjut bayar"));
        QCOMPARE(s.find(Names::confirmCancelButton)->property("text").toString(),
                 QStringLiteral("Ya, batalkan"));
        // "Lanjut bayar" closes the dialog without any failure, so the phase stays Waiting with
        // the same code.
        s.scene->click(QLatin1String(Names::keepPayingButton));
        QVERIFY(!s.model->asksCancel());
        QTRY_VERIFY(!s.find(Names::cancelDialogLayer)->isVisible());
        QCOMPARE(s.model->phase(), Phase::Waiting);
        // The cancel takes effect at once: the phase and failure are compared without polling.
        s.cancelAndConfirm();
        QCOMPARE(s.model->phase(), Phase::Failed);
        QCOMPARE(s.model->failure(), std::optional(PaymentFailure::Cancelled));
        QTRY_VERIFY(!s.find(Names::cancelDialogLayer)->isVisible());
    }

    // The hidden hotspot opens the unlock card after a 1.5-second press that stays within
    // 10 points, in every phase but paid, and closes an open cancel dialog.
    void staffHotspot_data() {
        QTest::addColumn<Reach>("reached");
        QTest::addColumn<int>("holdMs");
        QTest::addColumn<int>("moveBy");
        QTest::addColumn<bool>("opens");
        // The "1.5 s" row holds for 1700 ms to leave a margin over the threshold. The moves of 9
        // and 11 points sit on either side of the 10-point limit.
        QTest::newRow("1.4 s") << Reach::Waiting << 1400 << 0 << false;
        QTest::newRow("1.5 s") << Reach::Waiting << 1700 << 0 << true;
        QTest::newRow("9 pt of movement") << Reach::Waiting << 1700 << 9 << true;
        QTest::newRow("11 pt of movement") << Reach::Waiting << 1700 << 11 << false;
        QTest::newRow("while creating") << Reach::Creating << 1700 << 0 << true;
        QTest::newRow("on the failure panel") << Reach::Unavailable << 1700 << 0 << true;
        QTest::newRow("over the cancel dialog") << Reach::CancelDialog << 1700 << 0 << true;
        QTest::newRow("while paid") << Reach::Paid << 1700 << 0 << false;
    }

    void staffHotspot() {
        QFETCH(Reach, reached);
        QFETCH(int, holdMs);
        QFETCH(int, moveBy);
        QFETCH(bool, opens);
        PaymentScreenFixture s(PaymentPurpose::Session);
        QVERIFY(s.reach(reached));
        // The hotspot's size is fixed, and its far corner maps to scene point (1366, 1024).
        QCOMPARE(s.find(Names::skipHotspot)->size(), QSizeF(222.424, 88));
        QCOMPARE(s.find(Names::skipHotspot)->mapToScene({222.424, 88}), QPointF(1366, 1024));
        QElapsedTimer pressed;
        pressed.start();
        qint64 openedAt = -1;
        // The elapsed time at the first showsAdminGuardChanged is kept so the test can prove the
        // card never opened before 1500 ms of holding.
        QObject::connect(s.model.get(), &PaymentViewModel::showsAdminGuardChanged, s.model.get(),
                         [&] {
                             if (openedAt < 0)
                                 openedAt = pressed.elapsed();
                         });
        pressHotspot(s, holdMs, moveBy);
        // This short wait lets a change that follows the release arrive before the checks.
        QTest::qWait(200);
        // The check passes only if the card never opened, or opened at or after 1500 ms.
        QVERIFY2(openedAt < 0 || openedAt >= 1500, qPrintable(QString::number(openedAt)));
        QCOMPARE(s.model->showsAdminGuard(), opens);
        if (!opens) {
            QVERIFY(!s.find(Names::paymentGuardLayer)->isVisible());
            return;
        }
        QTRY_VERIFY(s.shows(Names::paymentGuardLayer));
        QVERIFY(s.find(ObjectNames::AdminGuard::adminGuardOverlay));
        // The dialog under it closed.
        QVERIFY(!s.model->asksCancel());
        QTRY_VERIFY(!s.find(Names::cancelDialogLayer)->isVisible());
        // Its backdrop cancels; nothing was recorded.
        QTest::mouseClick(s.scene->window(), Qt::LeftButton, {}, QPoint(40, 40));
        QVERIFY(!s.model->showsAdminGuard());
        QTRY_VERIFY(!s.find(Names::paymentGuardLayer)->isVisible());
        QCOMPARE(s.f.rowCount(), 0);
    }

    // Staff unlock the card with the admin password and the payment is skipped: the step is
    // recorded with nothing paid. A payment received but not recorded is recorded as paid by
    // the skip; its restart, once unlocked, leaves it.
    void staffUnlock_data() {
        QTest::addColumn<PaymentPurpose>("purpose");
        QTest::addColumn<Reach>("reached");
        QTest::addColumn<bool>("byRestart"); // else by the hotspot
        QTest::addColumn<QString>("row");    // columns of the session row after; empty: none
        QTest::addColumn<QList<SessionStep>>("path");
        using P = PaymentPurpose;
        using S = SessionStep;
        // The full path for the prints rows, whose session already reached the result step.
        const QList<S> toResult{S::userInfo, S::duration, S::payment, S::frame,
                                S::capture,  S::review,   S::result};
        // A skipped session is recorded with nothing paid and the skip flag set. A skipped print
        // request keeps the earlier 35000 base and records 2 prints with 0 paid.
        QTest::newRow("session skipped")
            << P::Session << Reach::Waiting << false << "base=0 skipped=1 prints=0/0"
            << QList<S>{S::userInfo, S::duration, S::payment, S::frame};
        QTest::newRow("prints skipped") << P::ExtraPrint << Reach::Rejected << false
                                        << "base=35000 skipped=0 prints=2/0" << toResult;
        QTest::newRow("received payment recorded by the skip")
            << P::Session << Reach::SaveFailed << false << "base=35000 skipped=0 prints=0/0"
            << QList<S>{S::userInfo, S::duration, S::payment, S::frame};
        // Unlocking through the restart leaves without recording the received payment, so there is
        // no path and no row.
        QTest::newRow("received payment left by the restart")
            << P::Session << Reach::SaveFailed << true << QString() << QList<S>();
    }

    void staffUnlock() {
        // The admin password is stored before the screen is reached, because the guard checks the
        // typed text against it.
        KILAPO_REQUIRE_SECRET_SERVICE();
        QFETCH(PaymentPurpose, purpose);
        QFETCH(Reach, reached);
        QFETCH(bool, byRestart);
        QFETCH(QString, row);
        QFETCH(QList<SessionStep>, path);
        const QString password = QStringLiteral("Kilapo-Admin-2024!");
        PaymentScreenFixture s(purpose);
        QVERIFY(s.admin.storeQuickRecord(password));
        QVERIFY(s.reach(reached));
        if (reached == Reach::SaveFailed)
            s.f.allowSessionWrites();
        if (byRestart)
            s.scene->click(QLatin1String(Flow::restartButton));
        else
            pressHotspot(s, 1700, 0);
        QTRY_VERIFY(s.shows(Names::paymentGuardLayer));
        QQuickItem *field = s.find(ObjectNames::AdminGuard::guardPasswordField);
        // The password field's inner input takes focus on its own, so the typing goes there
        // without a click.
        QTRY_VERIFY(
            s.descendant(field, QLatin1String(ObjectNames::DesignSystem::input))->hasActiveFocus());
        s.scene->type(password);
        // Return submits the password. The path and row are then checked against the table.
        QTest::keyClick(s.scene->window(), Qt::Key_Return);
        QTRY_COMPARE(s.f.store.path(), path);
        QTRY_VERIFY(!s.model->showsAdminGuard());
        if (row.isEmpty()) {
            QCOMPARE(s.f.rowCount(), 0);
            return;
        }
        // The four row columns are joined in the same format as the table's row column.
        QCOMPARE(QStringLiteral("base=%1 skipped=%2 prints=%3/%4")
                     .arg(s.f.column(QStringLiteral("base_paid")),
                          s.f.column(QStringLiteral("payment_skipped")),
                          s.f.column(QStringLiteral("extra_print_count")),
                          s.f.column(QStringLiteral("extra_print_paid"))),
                 row);
    }

    // The countdown runs with the clock, reaches 00:00 at the window's end and never shows a
    // negative time; the next tick ends the payment.
    void countdownNeverNegative() {
        PaymentScreenFixture s(PaymentPurpose::Session);
        QVERIFY(s.reach(Reach::Waiting));
        QTRY_COMPARE(s.remaining(), QStringLiteral("05:00"));
        QCOMPARE(s.barShare(), 1.0);
        // Each tick moves the countdown one second, so 61 ticks from 05:00 reach 03:59.
        s.tick();
        QTRY_COMPARE(s.remaining(), QStringLiteral("04:59"));
        for (int i = 0; i < 60; ++i)
            s.tick();
        QTRY_COMPARE(s.remaining(), QStringLiteral("03:59"));
        // The last ask at the window's end is answered slowly: the card waits at its end.
        s.server.respond("POST", s.checkPath, s.status("PENDING").withDelay(1500ms));
        // With 239 s left, advancing 240 s goes one second past the end, yet the display stops at
        // 00:00 and the bar at 0.
        s.f.clock->advance(240s);
        QTRY_COMPARE(s.remaining(), QStringLiteral("00:00"));
        QCOMPARE(s.model->phase(), Phase::Waiting);
        QCOMPARE(s.barShare(), 0.0);
        s.f.clock->advance(30s);
        QTest::qWait(1100);
        // If the slow answer has not yet ended the payment, the display must still hold at zero.
        if (s.model->phase() == Phase::Waiting) {
            QCOMPARE(s.remaining(), QStringLiteral("00:00"));
            QCOMPARE(s.barShare(), 0.0);
        }
        // The end of the window becomes an Expired failure and shows the failure panel.
        QTRY_COMPARE(s.model->failure(), std::optional(PaymentFailure::Expired));
        QTRY_VERIFY(s.shows(Flow::customerFailureView));
    }

    // The loop runs only while the screen is on top: covered, it stops asking; shown again,
    // it asks about the same payment; gone, it asks nothing more.
    void loopFollowsTheScreen() {
        PaymentScreenFixture s(PaymentPurpose::Session);
        QVERIFY(s.reach(Reach::Waiting));
        for (int i = 0; i < 3; ++i)
            s.tick();
        QTRY_COMPARE(s.asks(), 1);
        // While hidden, six ticks bring no further asks.
        s.view->setVisible(false);
        for (int i = 0; i < 6; ++i)
            s.tick();
        QTest::qWait(100);
        QCOMPARE(s.asks(), 1);
        s.view->setVisible(true);
        for (int i = 0; i < 3; ++i)
            s.tick();
        // Shown again, the polling resumes. creates stays 1 because it asks about the same payment
        // instead of creating a new one.
        QTRY_COMPARE(s.asks(), 2);
        QCOMPARE(s.creates(), 1);
        // Destroying the scene ends polling for good: six more ticks leave the count at 2.
        s.scene.reset();
        for (int i = 0; i < 6; ++i)
            s.tick();
        QTest::qWait(100);
        QCOMPARE(s.asks(), 2);
    }

    // The screen and its model gone during the pause after a paid answer: the payment is
    // recorded all the same.
    void paidIsRecordedAfterTheScreenGoes() {
        PaymentScreenFixture s(PaymentPurpose::Session);
        QVERIFY(s.reach(Reach::Paid));
        // The scene goes first, then the model. The write still reaches the store with 35000 paid
        // and no skip flag.
        s.scene.reset();
        s.model.reset();
        QTRY_COMPARE(s.f.step(), SessionStep::frame);
        QCOMPARE(s.f.column(QStringLiteral("base_paid")), QStringLiteral("35000"));
        QCOMPARE(s.f.column(QStringLiteral("payment_skipped")), QStringLiteral("0"));
    }

    // A paid payment is recorded after its pause and the session moves on; the screen shows
    // no failure on the way.
    void paidMovesTheSessionOn() {
        PaymentScreenFixture s(PaymentPurpose::Session);
        QVERIFY(s.reach(Reach::Paid));
        QCOMPARE(s.text(Names::qrPayment, "status"), QStringLiteral("Pembayaran berhasil!"));
        // The paid pause must pass on the test's clock before the write and the move to frame
        // happen.
        s.f.clock->advance(PaymentViewModel::paidPause);
        QTRY_COMPARE(s.f.step(), SessionStep::frame);
        QCOMPARE(s.f.column(QStringLiteral("base_paid")), QStringLiteral("35000"));
        QVERIFY(!s.find(Flow::customerFailureView)->isVisible());
    }
};

QTEST_MAIN(TestPaymentView)
#include "tst_PaymentView.moc"
