/*
 * Tests ExtraPrintViewModel without QML, calling its methods directly over a SessionFlowFixture
 * walked to the extra-print step. The model moves from the Ask phase to Count on accept() and
 * keeps its count within 0 to 9. On submit it hands the count to the store as an extra-print
 * request, records it as free prints, or leaves the path alone and sets saveFailed. submit() is
 * awaited, while startSubmit() is used under a WriterHold to check a pending save against a second
 * press and against the model being destroyed.
 */
#include "Features/ExtraPrint/ExtraPrintViewModel.h"
#include "support/SessionFlowFixture.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// The package's price for one extra print, and whether the store may write.
enum class Offer { priced, free, freeButRefused, notOnTop };

// The extra-print step over a real temporary database.
struct ExtraPrintFixture : SessionFlowFixture {
    // Created after walkTo, so the model starts over a store at the extra-print step; a test may
    // reset it while a save is pending.
    std::unique_ptr<ExtraPrintViewModel> model;

    ExtraPrintFixture() {
        walkTo(SessionStep::extraPrint);
        model = std::make_unique<ExtraPrintViewModel>(&store);
    }

    void submit() { await(model->submit()); }
    // Reads extra_print_count from the database rather than from store.state(), so tests can
    // compare the two.
    [[nodiscard]] qint64 storedPrints() const {
        return column(QStringLiteral("extra_print_count")).toLongLong();
    }
};

using Steps = QList<SessionStep>;

const Steps toExtraPrint{SessionStep::userInfo, SessionStep::duration,  SessionStep::payment,
                         SessionStep::frame,    SessionStep::capture,   SessionStep::review,
                         SessionStep::result,   SessionStep::extraPrint};

// Takes steps by value, so toExtraPrint itself is left unchanged.
Steps plus(Steps steps, SessionStep step) {
    steps.append(step);
    return steps;
}

} // namespace

class TestExtraPrintViewModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startsAtTheQuestion() {
        ExtraPrintFixture f;
        QCOMPARE(f.model->phase(), ExtraPrintViewModel::Phase::Ask);
        QCOMPARE(f.model->count(), 0);
        QVERIFY(!f.model->isSaving());
        QVERIFY(!f.model->saveFailed());
        QVERIFY(!f.model->canSubmit());
        QCOMPARE(f.model->askTitle(), QStringLiteral("Mau cetak foto\ntambahan?"));
        QCOMPARE(f.model->countTitle(), QStringLiteral("Mau berapa?"));
        QCOMPARE(f.model->failureText(), QStringLiteral("Belum tersimpan. Coba lagi."));
    }

    // Each row feeds its values to setCount in order after accept(). Values are clamped to 0..9,
    // and countChanged fires only when the clamped value differs: -1 clamps to the current 0 and
    // sends nothing, while 9 then 10 sends one signal because 10 clamps back to 9.
    void stepperStaysWithinZeroToNine_data() {
        QTest::addColumn<QList<int>>("values");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("countSignals");
        QTest::addColumn<bool>("canSubmit");
        QTest::newRow("one increase enables the button") << QList<int>{1} << 1 << 1 << true;
        QTest::newRow("not below 0") << QList<int>{-1} << 0 << 0 << false;
        QTest::newRow("not above 9") << QList<int>{9, 10} << 9 << 1 << true;
        QTest::newRow("far above stops at 9") << QList<int>{42} << 9 << 1 << true;
        QTest::newRow("back to 0 disables it") << QList<int>{2, 1, 0} << 0 << 3 << false;
        QTest::newRow("the same count tells nothing") << QList<int>{4, 4} << 4 << 1 << true;
    }

    void stepperStaysWithinZeroToNine() {
        QFETCH(QList<int>, values);
        QFETCH(int, count);
        QFETCH(int, countSignals);
        QFETCH(bool, canSubmit);
        ExtraPrintFixture f;
        // The spy is attached after accept(), so it counts only the signals from setCount.
        f.model->accept();
        QSignalSpy counts(f.model.get(), &ExtraPrintViewModel::countChanged);
        for (const int value : values)
            f.model->setCount(value);
        QCOMPARE(f.model->count(), count);
        QCOMPARE(counts.count(), countSignals);
        QCOMPARE(f.model->canSubmit(), canSubmit);
    }

    void cancelThenAcceptShowsTheCountAtZero() {
        ExtraPrintFixture f;
        // setCount already works in the Ask phase, and accept() keeps the value.
        f.model->setCount(2);
        f.model->accept();
        // The question keeps the count it had.
        QCOMPARE(f.model->phase(), ExtraPrintViewModel::Phase::Count);
        QCOMPARE(f.model->count(), 2);
        f.model->setCount(5);
        f.refuseSessionWrites();
        f.makeExtraPrintsFree();
        // A free offer with writes refused produces a failed save, so the test can see whether
        // cancelCount clears it.
        f.submit();
        QVERIFY(f.model->saveFailed());
        QSignalSpy phases(f.model.get(), &ExtraPrintViewModel::phaseChanged);
        // cancelCount returns to Ask, resets the count to 0, clears the failure and emits
        // phaseChanged once.
        f.model->cancelCount();
        QCOMPARE(f.model->phase(), ExtraPrintViewModel::Phase::Ask);
        QCOMPARE(f.model->count(), 0);
        QVERIFY(!f.model->saveFailed());
        QCOMPARE(phases.count(), 1);
        f.model->accept();
        QCOMPARE(f.model->phase(), ExtraPrintViewModel::Phase::Count);
        QCOMPARE(f.model->count(), 0);
        QVERIFY(!f.model->canSubmit());
        // Nothing was asked of the store on the way.
        QVERIFY(f.isAt(SessionStep::extraPrint));
    }

    void declineMovesOnToTheRating() {
        ExtraPrintFixture f;
        f.model->decline();
        QCOMPARE(f.store.path(), plus(toExtraPrint, SessionStep::rating));
        QCOMPARE(f.storedPrints(), 0);
    }

    // priced stores nothing, sets extraPrintRequest to the count and appends extraPayment; free
    // writes the count and returns to result; a count of 0 asks nothing of the store; notOnTop
    // declines first, so rating sits above extraPrint and submit changes nothing and reports no
    // failure.
    void submitHandsTheCountToTheStore_data() {
        QTest::addColumn<Offer>("offer");
        QTest::addColumn<int>("count");
        QTest::addColumn<Steps>("path");
        QTest::addColumn<qint64>("storedPrints");
        QTest::addColumn<std::optional<qint64>>("request");
        QTest::addColumn<bool>("failed");
        QTest::newRow("priced prints go to their payment")
            << Offer::priced << 2 << plus(toExtraPrint, SessionStep::extraPayment) << qint64(0)
            << std::optional<qint64>(2) << false;
        QTest::newRow("free prints are recorded and go back to the result")
            << Offer::free << 3 << Steps{toExtraPrint.begin(), toExtraPrint.end() - 1} << qint64(3)
            << std::optional<qint64>() << false;
        QTest::newRow("a refused recording stays with the failure line")
            << Offer::freeButRefused << 3 << toExtraPrint << qint64(0) << std::optional<qint64>()
            << true;
        QTest::newRow("no prints: nothing is asked")
            << Offer::priced << 0 << toExtraPrint << qint64(0) << std::optional<qint64>() << false;
        QTest::newRow("another step on top: ignored, no failure")
            << Offer::notOnTop << 2 << plus(toExtraPrint, SessionStep::rating) << qint64(0)
            << std::optional<qint64>() << false;
    }

    void submitHandsTheCountToTheStore() {
        QFETCH(Offer, offer);
        QFETCH(int, count);
        QFETCH(Steps, path);
        QFETCH(qint64, storedPrints);
        QFETCH(std::optional<qint64>, request);
        QFETCH(bool, failed);
        ExtraPrintFixture f;
        f.model->accept();
        f.model->setCount(count);
        switch (offer) {
        case Offer::priced:
            break;
        case Offer::free:
            f.makeExtraPrintsFree();
            break;
        case Offer::freeButRefused:
            f.makeExtraPrintsFree();
            f.refuseSessionWrites();
            break;
        case Offer::notOnTop:
            // Pushes rating on top, so extra-print is no longer the current step when submit runs.
            f.store.declineExtraPrint();
            break;
        }
        f.submit();
        QCOMPARE(f.store.path(), path);
        QCOMPARE(f.storedPrints(), storedPrints);
        QCOMPARE(f.store.state()->extraPrintCount, storedPrints);
        QCOMPARE(f.store.state()->extraPrintRequest, request);
        QCOMPARE(f.model->saveFailed(), failed);
        QVERIFY(!f.model->isSaving());
        // The count stays for a retry.
        QCOMPARE(f.model->count(), count);
        QCOMPARE(f.model->phase(), ExtraPrintViewModel::Phase::Count);
    }

    void aRetryThatSucceedsClearsTheFailure() {
        ExtraPrintFixture f;
        f.makeExtraPrintsFree();
        f.model->accept();
        f.model->setCount(3);
        f.refuseSessionWrites();
        f.submit();
        QVERIFY(f.model->saveFailed());
        f.allowSessionWrites();
        f.submit();
        QVERIFY(!f.model->saveFailed());
        QVERIFY(f.isAt(SessionStep::result));
        QCOMPARE(f.storedPrints(), 3);
    }

    void twoQuickPressesRecordOnce() {
        ExtraPrintFixture f;
        f.makeExtraPrintsFree();
        f.model->accept();
        f.model->setCount(2);
        {
            // The hold keeps the write pending, so the second startSubmit arrives while isSaving
            // is true and canSubmit is false; only one write follows, storing 2.
            WriterHold hold(f.db.pool());
            f.model->startSubmit();
            QVERIFY(f.model->isSaving());
            QVERIFY(!f.model->canSubmit());
            f.model->startSubmit();
        }
        QTRY_VERIFY(!f.model->isSaving());
        QVERIFY(f.isAt(SessionStep::result));
        QCOMPARE(f.storedPrints(), 2);
        QCOMPARE(f.store.state()->extraPrintCount, 2);
    }

    void aRequestOutlivesItsScreen() {
        ExtraPrintFixture f;
        f.makeExtraPrintsFree();
        f.model->accept();
        f.model->setCount(4);
        {
            WriterHold hold(f.db.pool());
            f.model->startSubmit();
            // The model is destroyed while its write is still held; once the hold is released, the
            // store still reaches result and the database holds 4.
            f.model.reset();
        }
        QTRY_VERIFY(f.isAt(SessionStep::result));
        QCOMPARE(f.storedPrints(), 4);
    }
};

QTEST_GUILESS_MAIN(TestExtraPrintViewModel)
#include "tst_ExtraPrintViewModel.moc"
