// KILAPO_TEST_NEEDS_DISPLAY: the customer decoration draws its hills through a shader.
#include "DesignSystem/Foundations/KilapoFonts.h"
#include "Features/Rating/RatingViewModel.h"
#include "support/ObjectNames.h"
#include "support/QmlWarningGuard.h"
#include "support/QuickScene.h"
#include "support/SessionFlowFixture.h"

#include <QQuickItem>
#include <QTest>

#include <chrono>
#include <memory>

using namespace std::chrono_literals;

namespace {

// The QML document loaded for every test holds only a RatingView; show() hands the view model in
// as its "model" initial property.
const QByteArray screenQml = R"QML(
import QtQuick
import Kilapo.Features.Rating
RatingView {}
)QML";

namespace Names = ObjectNames::Rating;

// The rating screen on a session at its last step, over a real temporary database and a
// virtual clock.
struct Screen : SessionFlowFixture {
    // The view model is created only after the session has reached the rating step and the log
    // trigger exists, so every rating it sends is counted.
    std::unique_ptr<RatingViewModel> model;
    QuickScene scene;

    // The trigger is created after walkTo, so no rating update made while walking to the step is
    // logged; rating_log counts only what the screen sends.
    Screen() {
        walkTo(SessionStep::rating);
        // Every stored rating leaves a line, so a second write shows.
        db.exec(QStringLiteral("CREATE TABLE rating_log (rating INTEGER)"));
        // The trigger fires once for each updated row whose statement sets rating, so two submits
        // of the same number still leave two lines.
        db.exec(QStringLiteral("CREATE TRIGGER log_rating AFTER UPDATE OF rating ON sessions "
                               "BEGIN INSERT INTO rating_log VALUES (NEW.rating); END"));
        model = std::make_unique<RatingViewModel>(&store);
    }

    // Loads the view with the model as an initial property. If the load fails, the scene's error
    // text is logged so that a failed QVERIFY(s.show()) has a reason, and the method returns
    // false.
    bool show() {
        QQuickItem *view = scene.load(
            screenQml,
            {{QStringLiteral("model"), QVariant::fromValue(static_cast<QObject *>(model.get()))}});
        if (!view)
            qWarning("%s", qPrintable(scene.errorString()));
        return view != nullptr;
    }

    // The number of lines the trigger has added, which is how many times the rating column was
    // updated after setup.
    [[nodiscard]] qint64 ratingWrites() const {
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM rating_log"));
    }
    [[nodiscard]] QQuickItem *button() const {
        return scene.find(QLatin1String(Names::submitRatingButton));
    }
    // The icon name the view gives "Kirim": the tests expect "arrow" while a star is being chosen
    // and "check" after a success.
    [[nodiscard]] QString buttonIcon() const { return button()->property("iconName").toString(); }
    // Stars are found by an object name made from the star prefix and the number, so tapStar(4)
    // clicks the fourth star.
    void tapStar(int number) { scene.click(ObjectNames::numbered(Names::starPrefix, number)); }
    // Moves the virtual clock on, then runs the event loop twice so that events posted while the
    // first round is handled also run before the checks.
    void pass(std::chrono::milliseconds step) {
        clock->advance(step);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    // Waits 300 ms of real time for animations to settle, then saves a screenshot under the given
    // name.
    void settleAndGrab(const QString &name) {
        QTest::qWait(300);
        scene.grab(name);
    }
};

} // namespace

// The rating screen: the stars, "Kirim" in its states, the failure line and the way back to
// standby.
class TestRatingView : public QObject {
    Q_OBJECT

private:
    // Made afresh in init and checked in cleanup, so each test function has its own QML warning
    // guard.
    std::unique_ptr<QmlWarningGuard> m_guard;

private Q_SLOTS:
    // Fonts load once for the whole run, and loading must succeed before any screen is shown.
    void initTestCase() { QVERIFY(KilapoFonts::load()); }
    void init() { m_guard = std::make_unique<QmlWarningGuard>(); }
    void cleanup() { QmlWarningGuard::finish(m_guard); }

    // On a 1366-wide window the 617-wide card is centred with its panel at y 348, the mascot sits
    // at a fixed offset at 290 × 290, and the session's step bar and timer are hidden.
    void showsTheCardOverTheDecoration() {
        Screen s;
        QVERIFY(s.show());
        QCOMPARE(s.scene.find(QLatin1String(ObjectNames::DesignSystem::headline))
                     ->property("text")
                     .toString(),
                 QStringLiteral("Terima kasih telah menggunakan Kilapo"));
        QVERIFY(!s.scene.isShown(QLatin1String(ObjectNames::DesignSystem::stepBar)));
        QVERIFY(!s.scene.isShown(QLatin1String(ObjectNames::DesignSystem::sessionTimer)));
        QQuickItem *card = s.scene.find(QLatin1String(Names::ratingCard));
        QCOMPARE(card->width(), 617.0);
        QCOMPARE(card->property("title").toString(), QStringLiteral("Beri bintang untuk Kilapo"));
        QCOMPARE(card->property("message").toString(),
                 QStringLiteral("Untuk evaluasi layanan kami,\nyuk isi bintang di bawah ini"));
        QQuickItem *panel = s.scene.find(QLatin1String(Names::ratingPanel));
        QCOMPARE(panel->y(), 348.0);
        // Centred, to the whole pixel.
        QVERIFY(qAbs(panel->x() + 617.0 / 2 - 1366.0 / 2) <= 0.5);
        QQuickItem *mascot = s.scene.find(QLatin1String(Names::ratingMascot));
        QCOMPARE(mascot->position(), QPointF(164.8, -283.3));
        QCOMPARE(mascot->size(), QSizeF(290, 290));
        // A disabled item receives no input, so the mascot takes no touches.
        QVERIFY(!mascot->isEnabled());
        QCOMPARE(s.button()->width(), 280.0);
        QVERIFY(!s.scene.isShown(QLatin1String(Names::ratingFailure)));
        s.settleAndGrab(QStringLiteral("customer-rating-choosing.png"));
    }

    // Each row gives the stars tapped in order, the rating the model should then hold, and how
    // many rating writes one press on "Kirim" should cause.
    void starsAndTheButton_data() {
        QTest::addColumn<QList<int>>("taps");
        QTest::addColumn<int>("rating");
        QTest::addColumn<qint64>("writes");
        QTest::newRow("no star: greyed, a press does nothing") << QList<int>{} << 0 << qint64(0);
        QTest::newRow("any star enables it") << QList<int>{4} << 4 << qint64(1);
        QTest::newRow("star 3 then star 1 sends 1") << QList<int>{3, 1} << 1 << qint64(1);
    }

    // With no star the button is disabled, so the click must cause no write and leave the model
    // not submitting. Otherwise exactly one write stores the last star tapped.
    void starsAndTheButton() {
        QFETCH(QList<int>, taps);
        QFETCH(int, rating);
        QFETCH(qint64, writes);
        Screen s;
        QVERIFY(s.show());
        for (const int star : taps)
            s.tapStar(star);
        QCOMPARE(s.model->rating(), rating);
        QCOMPARE(s.button()->isEnabled(), rating > 0);
        QCOMPARE(s.button()->property("text").toString(), QStringLiteral("Kirim"));
        QCOMPARE(s.buttonIcon(), QStringLiteral("arrow"));
        s.scene.click(QLatin1String(Names::submitRatingButton));
        // QTRY_COMPARE waits for the asynchronous write. When 0 writes are expected it passes at
        // once, which is why the else branch also checks that no submit is running.
        QTRY_COMPARE(s.ratingWrites(), writes);
        if (writes > 0)
            QCOMPARE(s.db.text(QStringLiteral("SELECT rating FROM sessions WHERE id = '%1'")
                                   .arg(s.sessionId())),
                     QString::number(rating));
        else
            QVERIFY(!s.model->isSubmitting());
    }

    // The database writer is held, so the first submit is still pending when the second press
    // comes. The later count shows that the second press added no write.
    void twoQuickPressesStoreOnce() {
        Screen s;
        QVERIFY(s.show());
        s.tapStar(5);
        {
            // The first write waits behind the held writer while the second press comes.
            WriterHold hold(s.db.pool());
            s.scene.click(QLatin1String(Names::submitRatingButton));
            QVERIFY(s.model->isSubmitting());
            QVERIFY(s.button()->property("loading").toBool());
            s.scene.click(QLatin1String(Names::submitRatingButton));
        }
        QTRY_VERIFY(s.model->submitted());
        // After success, a short real wait leaves room for a queued second write to land before
        // the count is read.
        QTest::qWait(50);
        QCOMPARE(s.ratingWrites(), qint64(1));
    }

    // Refused writes show the failure line and leave "Kirim" usable. A later success turns it into
    // a loading "Terima kasih!" with the check icon and locks the stars, and the store is reset
    // exactly 2000 ms after that.
    void failureThenThanksThenStandby() {
        Screen s;
        QVERIFY(s.show());
        s.tapStar(2);
        s.refuseSessionWrites();
        s.scene.click(QLatin1String(Names::submitRatingButton));
        QTRY_VERIFY(s.scene.isShown(QLatin1String(Names::ratingFailure)));
        QCOMPARE(s.scene.find(QLatin1String(Names::ratingFailure))->property("text").toString(),
                 QStringLiteral("Rating belum terkirim. Coba lagi."));
        QVERIFY(s.button()->isEnabled());
        QVERIFY(!s.button()->property("loading").toBool());
        s.settleAndGrab(QStringLiteral("customer-rating-failed.png"));

        // The stars still change; the line stays until a success.
        s.tapStar(4);
        QCOMPARE(s.model->rating(), 4);
        QVERIFY(s.scene.isShown(QLatin1String(Names::ratingFailure)));
        s.allowSessionWrites();
        s.scene.click(QLatin1String(Names::submitRatingButton));
        QTRY_VERIFY(s.model->submitted());
        QVERIFY(!s.scene.isShown(QLatin1String(Names::ratingFailure)));
        QCOMPARE(s.button()->property("text").toString(), QStringLiteral("Terima kasih!"));
        QCOMPARE(s.buttonIcon(), QStringLiteral("check"));
        QVERIFY(s.button()->property("loading").toBool());
        QVERIFY(!s.scene.find(QLatin1String(Names::ratingStars))->isEnabled());
        // A tap on a star in the pause changes nothing.
        s.tapStar(1);
        QCOMPARE(s.model->rating(), 4);
        s.settleAndGrab(QStringLiteral("customer-rating-thanks.png"));

        // At 1999 ms the session is still at rating. The further 1 ms reaches 2000 ms and clears
        // the store's path and state.
        s.pass(1999ms);
        QVERIFY(s.isAt(SessionStep::rating));
        s.pass(1ms);
        QVERIFY(s.store.path().isEmpty());
        QVERIFY(!s.store.state());
        // Only the successful submit wrote; the refused one left no line.
        QCOMPARE(s.ratingWrites(), qint64(1));
    }
};

// A full GUI application main, since the scene needs a window.
QTEST_MAIN(TestRatingView)
#include "tst_RatingView.moc"
