// KILAPO_TEST_NEEDS_DISPLAY: the customer decoration draws its hills through a shader.
#include "DesignSystem/Foundations/KilapoFonts.h"
#include "Features/ExtraPrint/ExtraPrintViewModel.h"
#include "support/ObjectNames.h"
#include "support/QmlWarningGuard.h"
#include "support/QuickScene.h"
#include "support/SessionFlowFixture.h"

#include <QQuickItem>
#include <QTest>

#include <memory>

namespace {

// Inline QML that creates ExtraPrintView on its own; show() passes the view model in as its model
// property.
const QByteArray screenQml = R"QML(
import QtQuick
import Kilapo.Features.ExtraPrint
ExtraPrintView {}
)QML";

namespace Names = ObjectNames::ExtraPrint;
namespace Kit = ObjectNames::DesignSystem;

// How the package and the database stand when "Lanjut cetak" is pressed.
enum class Offer { priced, free, freeButRefused };

// The extra-print screen on a session at that step, over a real temporary database.
struct Screen : SessionFlowFixture {
    // Created after walkTo in the constructor, so the model starts over a store already at the
    // extra-print step.
    std::unique_ptr<ExtraPrintViewModel> model;
    QuickScene scene;

    Screen() {
        walkTo(SessionStep::extraPrint);
        model = std::make_unique<ExtraPrintViewModel>(&store);
    }

    // Logs the scene's error text and returns false when the QML does not load, so each test can
    // QVERIFY on it.
    bool show() {
        QQuickItem *view = scene.load(
            screenQml,
            {{QStringLiteral("model"), QVariant::fromValue(static_cast<QObject *>(model.get()))}});
        if (!view)
            qWarning("%s", qPrintable(scene.errorString()));
        return view != nullptr;
    }

    // Looks a part up by object name among the stepper's children rather than in the whole scene.
    [[nodiscard]] QQuickItem *stepperPart(const char *name) const {
        return scene.find(QLatin1String(Names::extraPrintStepper))
            ->findChild<QQuickItem *>(QLatin1String(name));
    }
    // Sends a real mouse click to the window at the part's centre, so each tap goes through the
    // QML buttons rather than calling the model.
    void tapStepper(const char *button) {
        QQuickItem *item = stepperPart(button);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(scene.window(), Qt::LeftButton, {}, centre.toPoint());
    }
    [[nodiscard]] QString shownNumber() const {
        return stepperPart(Kit::currentNumber)->property("text").toString();
    }
    [[nodiscard]] bool submitEnabled() const {
        return scene.find(QLatin1String(Names::submitCountButton))->isEnabled();
    }
    // The count dialog up and settled.
    bool openCount() {
        // Waits until the count dialog is shown and the question dialog is hidden, so a test does
        // not act while one is replacing the other.
        scene.click(QLatin1String(Names::acceptExtraPrintButton));
        return QTest::qWaitFor([this] {
            return scene.isShown(QLatin1String(Names::countDialog)) &&
                   !scene.find(QLatin1String(Names::askDialog))->isVisible();
        });
    }
    void settleAndGrab(const QString &name) {
        // A fixed 300 ms pause before each screenshot, giving the screen time to settle before the
        // grab.
        QTest::qWait(300);
        scene.grab(name);
    }
};

using Steps = QList<SessionStep>;

// The path the fixture walks to reach this screen; the expected paths below either append a step
// to it or drop its last step.
const Steps toExtraPrint{SessionStep::userInfo, SessionStep::duration,  SessionStep::payment,
                         SessionStep::frame,    SessionStep::capture,   SessionStep::review,
                         SessionStep::result,   SessionStep::extraPrint};

} // namespace

// The extra-print screen: the question, the count with its stepper, and where each answer
// leads.
class TestExtraPrintView : public QObject {
    Q_OBJECT

private:
    // A fresh guard for each test function, created in init and passed to finish in cleanup.
    std::unique_ptr<QmlWarningGuard> m_guard;

private Q_SLOTS:
    // Fonts are loaded once for the whole run, before any screen is shown.
    void initTestCase() { QVERIFY(KilapoFonts::load()); }
    void init() { m_guard = std::make_unique<QmlWarningGuard>(); }
    void cleanup() { QmlWarningGuard::finish(m_guard); }

    void asksFirst() {
        Screen s;
        QVERIFY(s.show());
        // Polled, because the question dialog may appear only after the view has loaded.
        QTRY_VERIFY(s.scene.isShown(QLatin1String(Names::askDialog)));
        QVERIFY(!s.scene.find(QLatin1String(Names::countDialog))->isVisible());
        QVERIFY(s.scene.isShown(QLatin1String(Names::askMascot)));
        QVERIFY(!s.scene.find(QLatin1String(Names::countMascot))->isVisible());
        QVERIFY(!s.scene.find(QLatin1String(Names::extraPrintMascots))->isEnabled());
        QVERIFY(s.scene.isShown(QLatin1String(Kit::stepBar)));
        QVERIFY(!s.scene.isShown(QLatin1String(Kit::headline)));
        QVERIFY(!s.scene.isShown(QLatin1String(Kit::sessionTimer)));
        // Three quarters of 600 × 224, 77 pt in from the right edge.
        QQuickItem *ask = s.scene.find(QLatin1String(Names::askDialog));
        QCOMPARE(ask->size(), QSizeF(450, 168));
        QCOMPARE(ask->x() + ask->width(), 1366.0 - 77);
        QCOMPARE(
            ask->findChild<QQuickItem *>(QLatin1String(Kit::title))->property("text").toString(),
            QStringLiteral("Mau cetak foto\ntambahan?"));
        QCOMPARE(s.scene.find(QLatin1String(Names::declineExtraPrintButton))->width(), 240.0);
        QCOMPARE(s.scene.find(QLatin1String(Names::acceptExtraPrintButton))->width(), 280.0);
        s.settleAndGrab(QStringLiteral("customer-extra-print-ask.png"));
    }

    void declineMovesOnToTheRating() {
        Screen s;
        QVERIFY(s.show());
        // Declining needs no count dialog: one click appends the rating step and records no
        // prints.
        s.scene.click(QLatin1String(Names::declineExtraPrintButton));
        QCOMPARE(s.store.path(), Steps(toExtraPrint) << SessionStep::rating);
        QCOMPARE(s.store.state()->extraPrintCount, qint64(0));
    }

    void stepperRunsFromZeroToNine() {
        Screen s;
        QVERIFY(s.show());
        // The count dialog opens at 0, with both submit and decrease disabled.
        QVERIFY(s.openCount());
        QCOMPARE(s.shownNumber(), QStringLiteral("0"));
        QVERIFY(!s.submitEnabled());
        QVERIFY(!s.stepperPart(Kit::decreaseButton)->isEnabled());
        QQuickItem *count = s.scene.find(QLatin1String(Names::countDialog));
        QCOMPARE(count->width(), 450.0);
        // Three quarters of 305.3, which is 228.975.
        QCOMPARE(count->height(), 305.3 * 0.75);
        s.settleAndGrab(QStringLiteral("customer-extra-print-count-zero.png"));

        // Ten more taps after the first would make 11, but the count stops at 9 and increase is
        // disabled there; the ten decreases that follow bring it back to exactly 0.
        s.tapStepper(Kit::increaseButton);
        QCOMPARE(s.model->count(), 1);
        QVERIFY(s.submitEnabled());
        for (int tap = 0; tap < 10; ++tap)
            s.tapStepper(Kit::increaseButton);
        QCOMPARE(s.model->count(), 9);
        QVERIFY(!s.stepperPart(Kit::increaseButton)->isEnabled());
        // The label is polled, as it may trail the model's count.
        QTRY_COMPARE(s.shownNumber(), QStringLiteral("9"));
        s.settleAndGrab(QStringLiteral("customer-extra-print-count-nine.png"));
        for (int tap = 0; tap < 10; ++tap)
            s.tapStepper(Kit::decreaseButton);
        QCOMPARE(s.model->count(), 0);
        QVERIFY(!s.submitEnabled());
    }

    void cancelAsksAgainWithZero() {
        Screen s;
        QVERIFY(s.show());
        QVERIFY(s.openCount());
        s.tapStepper(Kit::increaseButton);
        s.tapStepper(Kit::increaseButton);
        // Cancel returns to the question; reopening must show 0, not the 2 picked before.
        s.scene.click(QLatin1String(Names::cancelCountButton));
        QTRY_VERIFY(s.scene.isShown(QLatin1String(Names::askDialog)));
        QVERIFY(s.openCount());
        QCOMPARE(s.model->count(), 0);
        QTRY_COMPARE(s.shownNumber(), QStringLiteral("0"));
        QVERIFY(!s.submitEnabled());
    }

    // Priced prints append the extra-payment step and record nothing. Free prints record 3 and
    // drop extraPrint from the path, back to result. A refused write leaves the path as it was and
    // shows the failure line.
    void countLeadsOn_data() {
        QTest::addColumn<Offer>("offer");
        QTest::addColumn<Steps>("path");
        QTest::addColumn<qint64>("recorded");
        QTest::addColumn<bool>("failureShown");
        QTest::newRow("priced: on to their payment")
            << Offer::priced << (Steps(toExtraPrint) << SessionStep::extraPayment) << qint64(0)
            << false;
        QTest::newRow("free: recorded, back to the result")
            << Offer::free << Steps(toExtraPrint.begin(), toExtraPrint.end() - 1) << qint64(3)
            << false;
        QTest::newRow("refused recording: the failure line")
            << Offer::freeButRefused << toExtraPrint << qint64(0) << true;
    }

    void countLeadsOn() {
        QFETCH(Offer, offer);
        QFETCH(Steps, path);
        QFETCH(qint64, recorded);
        QFETCH(bool, failureShown);
        Screen s;
        // The offer and the write refusal are set before show(), so the screen starts with them
        // already in place.
        if (offer != Offer::priced)
            s.makeExtraPrintsFree();
        if (offer == Offer::freeButRefused)
            s.refuseSessionWrites();
        QVERIFY(s.show());
        QVERIFY(s.openCount());
        for (int tap = 0; tap < 3; ++tap)
            s.tapStepper(Kit::increaseButton);
        s.scene.click(QLatin1String(Names::submitCountButton));
        // Waits for the asynchronous save to finish before reading the store.
        QTRY_VERIFY(!s.model->isSaving());
        QCOMPARE(s.store.path(), path);
        QCOMPARE(s.store.state()->extraPrintCount, recorded);
        QCOMPARE(s.scene.isShown(QLatin1String(Names::extraPrintFailure)), failureShown);
        if (!failureShown)
            return;
        QCOMPARE(s.scene.find(QLatin1String(Names::extraPrintFailure))->property("text").toString(),
                 QStringLiteral("Belum tersimpan. Coba lagi."));
        // After a failure the count stays at 3, ready for the retry.
        QCOMPARE(s.model->count(), 3);
        s.settleAndGrab(QStringLiteral("customer-extra-print-failed.png"));
        // A second press that succeeds clears the line.
        s.allowSessionWrites();
        s.scene.click(QLatin1String(Names::submitCountButton));
        QTRY_VERIFY(!s.model->isSaving());
        QVERIFY(!s.scene.isShown(QLatin1String(Names::extraPrintFailure)));
        QCOMPARE(s.store.state()->extraPrintCount, qint64(3));
        QCOMPARE(s.store.path(), Steps(toExtraPrint.begin(), toExtraPrint.end() - 1));
    }

    void savingShowsLoadingAndTakesOnePress() {
        Screen s;
        s.makeExtraPrintsFree();
        QVERIFY(s.show());
        QVERIFY(s.openCount());
        s.tapStepper(Kit::increaseButton);
        {
            // While the hold is in scope the save stays pending, so the button is seen enabled
            // with its loading flag, and a second click lands during the save.
            WriterHold hold(s.db.pool());
            s.scene.click(QLatin1String(Names::submitCountButton));
            QVERIFY(s.model->isSaving());
            QQuickItem *button = s.scene.find(QLatin1String(Names::submitCountButton));
            QVERIFY(button->isEnabled());
            QVERIFY(button->property("loading").toBool());
            s.scene.click(QLatin1String(Names::submitCountButton));
        }
        // Once the hold ends, the save completes and the recorded count is the single print
        // chosen.
        QTRY_VERIFY(!s.model->isSaving());
        QCOMPARE(s.store.state()->extraPrintCount, qint64(1));
    }
};

QTEST_MAIN(TestExtraPrintView)
#include "tst_ExtraPrintView.moc"
