#include "Features/Rating/RatingViewModel.h"
#include "support/SessionFlowFixture.h"

#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <memory>

using namespace std::chrono_literals;

namespace {

// How the store stands when "Kirim" is pressed.
enum class Standing { atRating, writesRefused, noSession, notAtRating };

// The rating screen over a real temporary database and a virtual clock.
struct RatingFixture : SessionFlowFixture {
    std::unique_ptr<RatingViewModel> model;

    RatingFixture() {
        walkTo(SessionStep::rating);
        model = std::make_unique<RatingViewModel>(&store);
        // Every stored rating leaves a line, so a second write shows.
        db.exec(QStringLiteral("CREATE TABLE rating_log (rating INTEGER)"));
        db.exec(QStringLiteral("CREATE TRIGGER log_rating AFTER UPDATE OF rating ON sessions "
                               "BEGIN INSERT INTO rating_log VALUES (NEW.rating); END"));
    }

    [[nodiscard]] qint64 ratingWrites() const {
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM rating_log"));
    }
    [[nodiscard]] QString storedRating(const QString &session) const {
        return db.text(QStringLiteral("SELECT rating FROM sessions WHERE id = '%1'").arg(session));
    }
    // Presses "Kirim" and waits for the store's answer; the pause after a success is left
    // to the clock.
    void submit() {
        model->startSubmit();
        if (!QTest::qWaitFor([this] { return !model->isSubmitting() || model->submitted(); }))
            qFatal("the rating's write did not end");
    }
    // Moves the virtual clock on and lets the woken tasks run.
    void pass(std::chrono::milliseconds step) {
        clock->advance(step);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
};

} // namespace

class TestRatingViewModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startsWithNothingChosen() {
        RatingFixture f;
        QCOMPARE(f.model->rating(), 0);
        QVERIFY(!f.model->isSubmitting());
        QVERIFY(!f.model->submitted());
        QVERIFY(!f.model->submitFailed());
        QVERIFY(!f.model->canSubmit());
        QCOMPARE(f.model->buttonTitle(), QStringLiteral("Kirim"));
        QCOMPARE(f.model->stepTitle(), QStringLiteral("Terima kasih telah menggunakan Kilapo"));
        QCOMPARE(f.model->heading(), QStringLiteral("Beri bintang untuk Kilapo"));
        QCOMPARE(f.model->message(),
                 QStringLiteral("Untuk evaluasi layanan kami,\nyuk isi bintang di bawah ini"));
        QCOMPARE(f.model->maximumRating(), 5);
    }

    void starsChooseTheRating_data() {
        QTest::addColumn<QList<int>>("taps");
        QTest::addColumn<int>("rating");
        QTest::addColumn<bool>("canSubmit");
        QTest::newRow("no star: nothing to send") << QList<int>{} << 0 << false;
        QTest::newRow("any star enables it") << QList<int>{4} << 4 << true;
        QTest::newRow("star 3 then star 1: the last tap wins") << QList<int>{3, 1} << 1 << true;
        QTest::newRow("five is the top") << QList<int>{5} << 5 << true;
        QTest::newRow("a sixth star is no star") << QList<int>{2, 6} << 2 << true;
        QTest::newRow("0 never clears a choice") << QList<int>{3, 0} << 3 << true;
        QTest::newRow("below 0 is no star") << QList<int>{-1} << 0 << false;
    }

    void starsChooseTheRating() {
        QFETCH(QList<int>, taps);
        QFETCH(int, rating);
        QFETCH(bool, canSubmit);
        RatingFixture f;
        QSignalSpy ratings(f.model.get(), &RatingViewModel::ratingChanged);
        for (const int tap : taps)
            f.model->setRating(tap);
        QCOMPARE(f.model->rating(), rating);
        QCOMPARE(f.model->canSubmit(), canSubmit);
        f.submit();
        // The rating sent is the one on screen; none is sent without a star.
        QCOMPARE(f.ratingWrites(), canSubmit ? 1 : 0);
        if (canSubmit)
            QCOMPARE(f.storedRating(f.sessionId()), QString::number(rating));
        QVERIFY(ratings.count() <= taps.size());
    }

    void submissionOutcomes_data() {
        QTest::addColumn<Standing>("standing");
        QTest::addColumn<bool>("submitted");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<bool>("resetAfterPause");
        QTest::addColumn<qint64>("writes");
        QTest::newRow("accepted: thanks, then standby")
            << Standing::atRating << true << false << true << qint64(1);
        QTest::newRow("refused write: message, session stays")
            << Standing::writesRefused << false << true << false << qint64(0);
        QTest::newRow("no session: taken as accepted")
            << Standing::noSession << true << false << true << qint64(0);
        QTest::newRow("rating not on top: taken as accepted")
            << Standing::notAtRating << true << false << true << qint64(0);
    }

    void submissionOutcomes() {
        QFETCH(Standing, standing);
        QFETCH(bool, submitted);
        QFETCH(bool, failed);
        QFETCH(bool, resetAfterPause);
        QFETCH(qint64, writes);
        RatingFixture f;
        f.model->setRating(4);
        switch (standing) {
        case Standing::atRating:
            break;
        case Standing::writesRefused:
            f.refuseSessionWrites();
            break;
        case Standing::noSession:
            f.store.reset();
            break;
        case Standing::notAtRating:
            f.store.setPath({SessionStep::userInfo});
            break;
        }
        f.submit();
        QCOMPARE(f.model->submitted(), submitted);
        QCOMPARE(f.model->submitFailed(), failed);
        QCOMPARE(f.ratingWrites(), writes);
        QCOMPARE(f.model->buttonTitle(),
                 submitted ? QStringLiteral("Terima kasih!") : QStringLiteral("Kirim"));
        // Thanks, or back to a retry: the button takes no touches during the pause.
        QCOMPARE(f.model->isSubmitting(), submitted);
        QCOMPARE(f.model->canSubmit(), failed);
        f.pass(2s);
        QCOMPARE(f.model->isSubmitting(), false);
        QCOMPARE(f.store.path().isEmpty(), resetAfterPause);
        QCOMPARE(!f.store.state().has_value(), resetAfterPause);
        QCOMPARE(f.model->rating(), 4);
    }

    void failureThenSuccessResetsTwoSecondsLater() {
        RatingFixture f;
        const QString session = f.sessionId();
        f.model->setRating(2);
        f.refuseSessionWrites();
        f.submit();
        QVERIFY(f.model->submitFailed());
        QVERIFY(!f.model->isSubmitting());
        QVERIFY(f.model->canSubmit());
        // The stars can change after a failure; the message stays until a success.
        f.model->setRating(5);
        QVERIFY(f.model->submitFailed());
        f.allowSessionWrites();
        f.submit();
        QVERIFY(!f.model->submitFailed());
        QVERIFY(f.model->submitted());
        QCOMPARE(f.model->buttonTitle(), QStringLiteral("Terima kasih!"));
        QCOMPARE(f.storedRating(session), QStringLiteral("5"));
        QVERIFY(!f.column(QStringLiteral("completed_at")).isEmpty());
        // During the pause the stars are fixed and the session is still there.
        f.model->setRating(1);
        QCOMPARE(f.model->rating(), 5);
        f.pass(1999ms);
        QVERIFY(f.isAt(SessionStep::rating));
        QVERIFY(f.model->isSubmitting());
        f.pass(1ms);
        QVERIFY(f.store.path().isEmpty());
        QVERIFY(!f.store.state());
        QVERIFY(!f.model->isSubmitting());
        QVERIFY(f.model->submitted());
    }

    void twoQuickPressesStoreOnce() {
        RatingFixture f;
        f.model->setRating(3);
        std::optional<QCoro::Task<>> first;
        {
            // The first write waits behind the held writer while the second press comes.
            WriterHold hold(f.db.pool());
            f.model->startSubmit();
            QVERIFY(f.model->isSubmitting());
            QVERIFY(!f.model->canSubmit());
            f.model->startSubmit();
        }
        QTRY_VERIFY(f.model->submitted());
        f.pass(2s);
        QTRY_VERIFY(f.store.path().isEmpty());
        QCOMPARE(f.ratingWrites(), 1);
        // Once accepted, "Kirim" does nothing more.
        f.submit();
        QCOMPARE(f.ratingWrites(), 1);
    }

    void theResetComesAlsoWhenTheScreenIsGone() {
        RatingFixture f;
        f.model->setRating(5);
        f.submit();
        QVERIFY(f.model->submitted());
        f.model.reset();
        f.pass(2s);
        QVERIFY(f.store.path().isEmpty());
        QVERIFY(!f.store.state());
    }

    // The store moved on during the pause (the next customer began, or a walk-away ended the
    // session first and the next one began): the next customer's screen is theirs, also at
    // their details step before they make a session.
    void aSessionBegunDuringThePauseIsKept_data() {
        QTest::addColumn<bool>("detailsGiven");
        QTest::newRow("past its details") << true;
        QTest::newRow("still at its details") << false;
    }

    void aSessionBegunDuringThePauseIsKept() {
        QFETCH(bool, detailsGiven);
        RatingFixture f;
        f.model->setRating(5);
        f.submit();
        f.store.beginSession();
        if (detailsGiven)
            f.store.submitUserInfo(QStringLiteral("Budi"), QStringLiteral("budi@example.com"));
        const QString next = f.sessionId();
        f.pass(2s);
        QCOMPARE(f.sessionId(), next);
        QVERIFY(f.isAt(detailsGiven ? SessionStep::duration : SessionStep::userInfo));
        QCOMPARE(f.store.path().size(), detailsGiven ? 2 : 1);
        QVERIFY(!f.model->isSubmitting());
    }
};

QTEST_GUILESS_MAIN(TestRatingViewModel)
#include "tst_RatingViewModel.moc"
