// KILAPO_TEST_NEEDS_DISPLAY: the customer decoration draws its hills through a shader.
#include "DesignSystem/Foundations/KilapoFonts.h"
#include "Features/FrameSelection/FrameCarouselRules.h"
#include "support/FrameSelectionFixture.h"
#include "support/ObjectNames.h"
#include "support/QmlWarningGuard.h"
#include "support/QuickScene.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QQuickItem>
#include <QTest>

namespace {

// The view under test. scene.load sets its model property from the fixture.
const QByteArray screenQml = R"QML(
import QtQuick
import Kilapo.Features.FrameSelection
FrameSelectionView {}
)QML";

namespace Names = ObjectNames::FrameSelection;

// Newest first, as the carousel lists them.
const QStringList fiveFrames{"Ceria", "Lucu", "Manis", "Retro", "Pantai"};

// One screen per test: the fixture's data and model, the scene with the loaded view, and the ids
// of the two categories that addFrames creates. Its helpers read carousel state through the
// carousel's position and target properties.
struct Screen {
    FrameSelectionFixture f;
    QuickScene scene;
    QQuickItem *view = nullptr;
    QString pastelId;
    QString classicId;

    // `names` newest first, alternating between two categories, each frame with an overlay.
    void addFrames(const QStringList &names) {
        pastelId = f.addCategory(QStringLiteral("Pastel"));
        classicId = f.addCategory(QStringLiteral("Klasik"));
        // Frames are added from the last name to the first, so names[0] is added last; by the
        // order comment above, that makes it the newest. Even indices go to Pastel and odd ones to
        // Klasik, and the third argument cycles 1, 2, 3.
        for (qsizetype i = names.size() - 1; i >= 0; --i) {
            // Each frame gets its own 600 × 900 overlay file.
            const QString overlay = f.writeOverlay(names[i], QSize(600, 900));
            f.addFrame(names[i], i % 2 == 0 ? pastelId : classicId, 1 + int(i % 3), overlay);
        }
    }

    bool show() {
        // atFrame runs before the load, so the view is created against the fixture's state. A
        // failed load logs the scene's error and returns false for the caller's QVERIFY.
        f.atFrame();
        view =
            scene.load(screenQml, {{QStringLiteral("model"),
                                    QVariant::fromValue(static_cast<QObject *>(f.model.get()))}});
        if (!view)
            qWarning("%s", qPrintable(scene.errorString()));
        return view != nullptr;
    }

    // Shown, loaded, previews decoded and the carousel at rest on the selection.
    bool showLoaded() {
        if (!show())
            return false;
        // Each wait gives up after QTest::qWaitFor's default timeout and returns false, rather
        // than failing here.
        if (!QTest::qWaitFor([this] { return f.model->isLoaded(); }))
            return false;
        return QTest::qWaitFor([this] {
            // The thumbnail count matching the frame count means every preview is decoded.
            // std::max clamps a negative selectedIndexValue to 0.
            return f.model->thumbnails().size() == qsizetype(f.model->frames().size()) &&
                   atRest(std::max(0, f.model->selectedIndexValue()));
        });
    }

    [[nodiscard]] QQuickItem *carousel() const {
        return scene.find(QLatin1String(Names::frameCarousel));
    }
    [[nodiscard]] double position() const { return carousel()->property("position").toDouble(); }
    [[nodiscard]] bool springing() const {
        // qFuzzyCompare is relative, so both sides get 1 added to keep a position near 0
        // comparable. The result is true while the position has not reached the target.
        return !qFuzzyCompare(1 + position(), 1 + carousel()->property("target").toDouble());
    }
    // A position within 1e-6 of the index counts as settled on it.
    [[nodiscard]] bool atRest(int index) const { return std::abs(position() - index) < 1e-6; }
    // A point of the carousel `dx` points right of its centre, in the window.
    [[nodiscard]] QPoint carouselPoint(double dx) const {
        QQuickItem *c = carousel();
        // The point is mapped to scene coordinates and rounded, as QTest mouse events take whole
        // window points.
        return c->mapToScene({c->width() / 2 + dx, c->height() / 2}).toPoint();
    }
    [[nodiscard]] QQuickItem *item(int index) const {
        // The numbered items are loaders; builtItems checks whether each has made its item.
        return scene.find(ObjectNames::numbered(Names::frameItemPrefix, index));
    }
    // The frame items that exist (their loader made them).
    [[nodiscard]] QList<int> builtItems() const {
        QList<int> built;
        // Counts over the carousel's list, which a category filter shortens.
        for (int i = 0; i < f.model->carouselFrames()->count(); ++i) {
            QQuickItem *loader = item(i);
            if (loader && loader->property("item").value<QQuickItem *>())
                built << i;
        }
        return built;
    }
    [[nodiscard]] QStringList chipTitles() const {
        QStringList titles;
        // Chips are read in order from 0, and the first missing name ends the list. A checked
        // chip's title gets a "*".
        for (int i = 0;; ++i) {
            QQuickItem *chip = scene.find(ObjectNames::numbered(Names::categoryChipPrefix, i));
            if (!chip)
                return titles;
            titles << chip->property("text").toString() +
                          (chip->property("checked").toBool() ? QStringLiteral("*") : QString());
        }
    }
    [[nodiscard]] bool continueEnabled() const {
        // There is no null check: the button must exist, which holds once the view is shown.
        return scene.find(QLatin1String(Names::continueButton))->isEnabled();
    }

    // The mouse pressed at `from`, moved `dx` in `steps` with `gapMs` between moves and
    // released. A held drag creeps three more points over `holdMs` first, so the pointer is
    // all but still when it lets go.
    void drag(QPoint from, int dx, int steps, int gapMs, int holdMs) {
        QWindow *window = scene.window();
        QTest::mousePress(window, Qt::LeftButton, {}, from);
        // Integer division lands the last step exactly on from + dx: -377 in 20 steps moves -18,
        // -37 and so on down to -377. Each move waits gapMs first.
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(window, from + QPoint(dx * i / steps, 0), gapMs);
        QPoint end = from + QPoint(dx, 0);
        // Each creep waits holdMs / 3, which is 100 ms for a hold of 300, so the pointer's last
        // moves are slow. A holdMs of 0 skips them.
        for (int creep = 0; holdMs > 0 && creep < 3; ++creep) {
            end += QPoint(dx < 0 ? -1 : 1, 0);
            QTest::mouseMove(window, end, holdMs / 3);
        }
        // The release comes 1 ms later at the last creep point, not at from + dx.
        QTest::mouseRelease(window, Qt::LeftButton, {}, end, 1);
    }
};

} // namespace

// The frame screen: chips, the carousel under a real pointer, "Lanjut..." with its error
// line, the alerts and the time-up panel.
class TestFrameSelectionView : public QObject {
    Q_OBJECT

private:
    // Made fresh in init and handed to QmlWarningGuard::finish in cleanup, around every test.
    std::unique_ptr<QmlWarningGuard> m_guard;

private Q_SLOTS:
    // The fonts load once, before any test.
    void initTestCase() { QVERIFY(KilapoFonts::load()); }
    void init() { m_guard = std::make_unique<QmlWarningGuard>(); }
    void cleanup() { QmlWarningGuard::finish(m_guard); }

    void beforeTheLoadOnlySemuaAndADisabledButton() {
        Screen s;
        s.addFrames(fiveFrames);
        QVERIFY(s.show());
        // The reads run off the GUI thread: nothing has come back before the loop turns.
        QVERIFY(!s.f.model->isLoaded());
        // Before loading, only the Semua chip exists, and it is checked.
        QCOMPARE(s.chipTitles(), QStringList{QStringLiteral("Semua*")});
        QVERIFY(!s.continueEnabled());
        QVERIFY(!s.scene.isShown(QLatin1String(Names::frameAlert)));
        QVERIFY(s.scene.isShown(QLatin1String(Names::frameCarousel)));
        QVERIFY(s.builtItems().isEmpty());
        s.scene.grab(QStringLiteral("customer-frames-loading.png"));

        // Once loaded, the chips follow: Semua still checked, then Klasik and Pastel. The
        // selection starts on Ceria, the newest frame.
        QTRY_VERIFY(s.f.model->isLoaded());
        QTRY_COMPARE(s.chipTitles(),
                     (QStringList{"Semua*", QStringLiteral("Klasik"), QStringLiteral("Pastel")}));
        QTRY_VERIFY(s.continueEnabled());
        QCOMPARE(s.f.selectedName(), QStringLiteral("Ceria"));
    }

    void settledScreenLaysOutTheParts() {
        Screen s;
        s.addFrames(fiveFrames);
        QVERIFY(s.showLoaded());
        QVERIFY(s.atRest(0));
        // Items within three and a half places exist: the first four of five.
        QCOMPARE(s.builtItems(), (QList<int>{0, 1, 2, 3}));
        QQuickItem *centre = s.item(0);
        QCOMPARE(centre->width(), FrameCarouselRules::previewWidth);
        QCOMPARE(centre->scale(), 1.0);
        // Scale drops by 0.25 per place from the centre. Item 2 is still opaque, item 3 exists but
        // is transparent, and the centre item sits above its neighbour.
        QCOMPARE(s.item(1)->scale(), 0.75);
        QCOMPARE(s.item(2)->scale(), 0.5);
        QCOMPARE(s.item(2)->opacity(), 1.0);
        QCOMPARE(s.item(3)->opacity(), 0.0);
        QVERIFY(s.item(0)->z() > s.item(1)->z());
        // The neighbour's centre 188.7 to the right of the middle one's.
        const QPointF middle = centre->mapToScene({centre->width() / 2, centre->height() / 2});
        QQuickItem *next = s.item(1);
        const QPointF right = next->mapToScene({next->width() / 2, next->height() / 2});
        QVERIFY(std::abs(right.x() - middle.x() - FrameCarouselRules::itemPitch) < 0.01);
        // The carousel and the chip row share the 755-point width.
        QCOMPARE(s.carousel()->width(), 755.0);
        QVERIFY(std::abs(s.carousel()->height() - 289.2) < 1e-9);
        QCOMPARE(s.scene.find(QLatin1String(Names::categoryChipRow))->width(), 755.0);
        // The chip at 0.675 of its 48-pt height.
        QQuickItem *semua = s.scene.find(ObjectNames::numbered(Names::categoryChipPrefix, 0));
        QVERIFY(std::abs(semua->parentItem()->parentItem()->height() - 32.4) < 1e-9);
        QCOMPARE(s.scene.find(QLatin1String(Names::continueButton))->width(), 401.0);
        QCOMPARE(s.scene.find(QLatin1String(ObjectNames::DesignSystem::headline))
                     ->property("text")
                     .toString(),
                 QStringLiteral("Cari frame yang kamu banget"));
        QVERIFY(s.scene.isShown(QLatin1String(ObjectNames::DesignSystem::sessionTimer)));
        s.scene.grab(QStringLiteral("customer-frames-settled.png"));
    }

    void pointerMovesTheSelection_data() {
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("startAt");
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("gapMs");
        QTest::addColumn<int>("holdMs");
        QTest::addColumn<int>("expected");
        // Held still before the release: 377 / 188.7 rounds to 2.
        QTest::newRow("held drag two frames left") << 5 << 0 << -377 << 20 << 20 << 300 << 2;
        // From frame 2, 190 points to the right is just over one pitch, which lands back on frame
        // 1.
        QTest::newRow("held drag back one") << 5 << 2 << 190 << 20 << 20 << 300 << 1;
        // Still moving when let go: the speed carries it one frame further.
        QTest::newRow("moving drag") << 5 << 0 << -377 << 40 << 30 << 0 << 3;
        // Fast: 150 points alone would settle one frame on; the flick carries it to the end.
        QTest::newRow("flick to the last") << 5 << 0 << -150 << 5 << 4 << 0 << 4;
        // Dragging right from the first frame has nowhere to go, so the carousel settles back on
        // 0.
        QTest::newRow("past the start stays on the first") << 5 << 0 << 300 << 30 << 30 << 0 << 0;
        // With one frame, any drag returns to it.
        QTest::newRow("one frame returns to itself") << 1 << 0 << -377 << 30 << 30 << 0 << 0;
    }

    void pointerMovesTheSelection() {
        QFETCH(int, frames);
        QFETCH(int, startAt);
        QFETCH(int, dx);
        QFETCH(int, steps);
        QFETCH(int, gapMs);
        QFETCH(int, holdMs);
        QFETCH(int, expected);
        Screen s;
        s.addFrames(fiveFrames.mid(0, frames));
        QVERIFY(s.showLoaded());
        // The selection is made through the model first, and the test waits until the carousel
        // rests there so the drag starts from a still position.
        if (startAt > 0) {
            s.f.model->select(startAt);
            QTRY_VERIFY(s.atRest(startAt));
        }
        // The drag starts at the carousel's centre.
        s.drag(s.carouselPoint(0), dx, steps, gapMs, holdMs);
        // Both the selection and the rest position are polled, because settling after the release
        // takes time.
        QTRY_COMPARE(s.f.model->selectedIndexValue(), expected);
        QTRY_VERIFY(s.atRest(expected));
        // fiveFrames is in the carousel's order, so the expected index names the frame.
        QCOMPARE(s.f.selectedName(), fiveFrames[expected]);
    }

    void dragFollowsTheFingerDampedPastTheEnds() {
        Screen s;
        s.addFrames(fiveFrames.mid(0, 3));
        QVERIFY(s.showLoaded());
        QWindow *window = s.scene.window();
        const QPoint from = s.carouselPoint(0);
        QTest::mousePress(window, Qt::LeftButton, {}, from);
        // Twenty moves of 10 points, 10 ms apart, end 200 points left of the press.
        for (int dx = -10; dx >= -200; dx -= 10)
            QTest::mouseMove(window, from + QPoint(dx, 0), 10);
        // No animation while the finger is down: the position is the rules' at once.
        const double held = s.position();
        // 200 / 188.7 ≈ 1.06 frames, which lies inside 0.9 to 1.1.
        QVERIFY2(held > 0.9 && held < 1.1, qPrintable(QString::number(held)));
        // The pointer then goes back right, in 20-point steps, to 300 points past the press.
        for (int dx = -180; dx <= 300; dx += 20)
            QTest::mouseMove(window, from + QPoint(dx, 0), 10);
        // 300 points right of the start: −1.59 frames, a third of it shown.
        const double past = s.position();
        // -1.59 / 3 ≈ -0.53, which lies inside the checked range.
        QVERIFY2(past < -0.4 && past > -0.6, qPrintable(QString::number(past)));
        // Held still for 300 ms, so the release carries no speed; the carousel then springs back
        // to the first frame.
        QTest::qWait(300);
        QTest::mouseRelease(window, Qt::LeftButton, {}, from + QPoint(300, 0), 10);
        QTRY_VERIFY(s.atRest(0));
    }

    void tapOnTheRightNeighbourSelectsItAndClearsTheError() {
        Screen s;
        s.addFrames(fiveFrames);
        QVERIFY(s.showLoaded());
        // refuseSessionWrites makes the Continue press fail, which shows the save error.
        s.f.refuseSessionWrites();
        s.scene.click(QLatin1String(Names::continueButton));
        QTRY_VERIFY(s.scene.isShown(QLatin1String(Names::saveError)));
        QCOMPARE(s.scene.find(QLatin1String(Names::saveError))->property("text").toString(),
                 QStringLiteral("Frame belum tersimpan. Coba lagi."));
        // The button comes back enabled after the failure.
        QTRY_VERIFY(s.continueEnabled());
        QTest::qWait(200);
        s.scene.grab(QStringLiteral("customer-frames-save-error.png"));

        QQuickItem *neighbour = s.item(1);
        QTest::mouseClick(
            s.scene.window(), Qt::LeftButton, {},
            neighbour->mapToScene({neighbour->width() / 2, neighbour->height() / 2}).toPoint());
        // Checked at once, without waiting: the tap sets the selection and hides the error before
        // any animation runs.
        QCOMPARE(s.f.model->selectedIndexValue(), 1);
        QVERIFY(!s.scene.isShown(QLatin1String(Names::saveError)));
        // It springs to the centre rather than jumping there.
        QVERIFY(s.springing());
        QTest::qWait(90);
        // 90 ms in, the position lies between start and target; the upper bound of 1.2 allows for
        // overshoot.
        QVERIFY(s.position() > 0.05 && s.position() < 1.2);
        s.scene.grab(QStringLiteral("customer-frames-mid-spring.png"));
        QTRY_VERIFY(s.atRest(1));
        QCOMPARE(s.f.selectedName(), QStringLiteral("Lucu"));

        // A later press that succeeds moves on to the camera.
        s.f.allowSessionWrites();
        // After allowSessionWrites, this press succeeds, and the store then holds Lucu's id.
        s.scene.click(QLatin1String(Names::continueButton));
        QTRY_VERIFY(s.f.isAt(SessionStep::capture));
        QCOMPARE(s.f.store.state()->frameId, s.f.frameId(QStringLiteral("Lucu")));
    }

    void aCategoryChipFiltersTheCarousel() {
        Screen s;
        s.addFrames(fiveFrames);
        QVERIFY(s.showLoaded());
        // Retro is index 3, a Klasik frame, so the Pastel filter removes it.
        s.f.model->select(3);
        QTRY_VERIFY(s.atRest(3));
        // "Pastel": Ceria, Manis, Pantai; the carousel springs to its newest.
        s.scene.click(ObjectNames::numbered(Names::categoryChipPrefix, 2));
        QCOMPARE(s.f.model->categoryId(), std::optional<QString>(s.pastelId));
        QCOMPARE(s.f.model->carouselFrames()->count(), 3);
        QTRY_VERIFY(s.atRest(0));
        QCOMPARE(s.f.selectedName(), QStringLiteral("Ceria"));
        QCOMPARE(s.chipTitles(), (QStringList{"Semua", "Klasik", "Pastel*"}));
        // A tap on the chosen chip leaves it on.
        s.scene.click(ObjectNames::numbered(Names::categoryChipPrefix, 2));
        QCOMPARE(s.chipTitles(), (QStringList{"Semua", "Klasik", "Pastel*"}));
        QCOMPARE(s.f.model->categoryId(), std::optional<QString>(s.pastelId));
        QTest::qWait(200);
        s.scene.grab(QStringLiteral("customer-frames-category.png"));
        // Chip 0, Semua, clears the category and brings back all five frames.
        s.scene.click(ObjectNames::numbered(Names::categoryChipPrefix, 0));
        QCOMPARE(s.f.model->categoryId(), std::nullopt);
        QCOMPARE(s.f.model->carouselFrames()->count(), 5);
    }

    void screenReaderStepsThroughTheFrames() {
        Screen s;
        s.addFrames(fiveFrames);
        QVERIFY(s.showLoaded());
        QAccessibleInterface *carousel = QAccessible::queryAccessibleInterface(s.carousel());
        QVERIFY(carousel && carousel->actionInterface());
        // increaseAction moves the selection by one at once, and the carousel then springs to it.
        carousel->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
        QCOMPARE(s.f.model->selectedIndexValue(), 1);
        QTRY_VERIFY(s.atRest(1));
        carousel->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
        QCOMPARE(s.f.model->selectedIndexValue(), 0);
        QTRY_VERIFY(s.atRest(0));

        // The loader's item, not the loader itself, carries the accessible name, role and selected
        // state.
        QQuickItem *chosen = s.item(0)->property("item").value<QQuickItem *>();
        QAccessibleInterface *item = QAccessible::queryAccessibleInterface(chosen);
        QVERIFY(item);
        QCOMPARE(item->text(QAccessible::Name), QStringLiteral("Ceria, 1 foto"));
        QCOMPARE(item->role(), QAccessible::Button);
        QVERIFY(item->state().selected);
    }

    void withoutFramesOnlyTheAlert_data() {
        QTest::addColumn<bool>("readFails");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("tone");
        QTest::addColumn<QString>("shot");
        QTest::newRow("no frames") << false << "Belum ada frame" << int(KilapoTones::Tone::Warning)
                                   << "customer-frames-none.png";
        QTest::newRow("read fails")
            << true << "Frame tidak bisa dimuat" << int(KilapoTones::Tone::Error)
            << "customer-frames-failed.png";
    }

    void withoutFramesOnlyTheAlert() {
        QFETCH(bool, readFails);
        QFETCH(QString, title);
        QFETCH(int, tone);
        QFETCH(QString, shot);
        Screen s;
        // A category but no frames. With readFails, the frame_slots table is dropped so that the
        // read itself fails.
        s.f.addCategory(QStringLiteral("Kosong"));
        if (readFails)
            s.f.db.exec(QStringLiteral("DROP TABLE frame_slots"));
        QVERIFY(s.show());
        // The alert appears once the read finishes.
        QTRY_VERIFY(s.scene.isShown(QLatin1String(Names::frameAlert)));
        QQuickItem *alert = s.scene.find(QLatin1String(Names::frameAlert));
        QCOMPARE(alert->property("title").toString(), title);
        QCOMPARE(alert->property("message").toString(),
                 QStringLiteral("Minta bantuan admin untuk menyiapkan frame."));
        QCOMPARE(alert->property("tone").toInt(), tone);
        QCOMPARE(alert->width(), 520.0);
        // Chips, carousel and button all stay hidden; a failure reports the name of the part that
        // is shown.
        for (const char *name :
             {Names::categoryChipRow, Names::frameCarousel, Names::continueButton})
            QVERIFY2(!s.scene.isShown(QLatin1String(name)), name);
        QTest::qWait(200);
        s.scene.grab(shot);
    }

    void timeUpShowsThePanelThatLeadsToStandby() {
        Screen s;
        s.addFrames(fiveFrames);
        QVERIFY(s.showLoaded());
        QVERIFY(!s.scene.isShown(QLatin1String(ObjectNames::SessionFlow::customerFailureView)));
        // The fixture's clock jumps by the time left to the session deadline, so the model reports
        // timed out at once, without waiting on real time.
        s.f.clock->advance(std::chrono::duration_cast<std::chrono::milliseconds>(
            *s.f.store.state()->deadline - s.f.clock->now()));
        QVERIFY(s.f.model->timedOut());
        // The panel may take up to a second to show.
        QTRY_VERIFY_WITH_TIMEOUT(
            s.scene.isShown(QLatin1String(ObjectNames::SessionFlow::customerFailureView)), 1000);
        QTRY_VERIFY(!s.scene.find(QLatin1String(Names::frameChoiceState))->isVisible());
        QCOMPARE(s.scene.find(QLatin1String(ObjectNames::SessionFlow::failureMessage))
                     ->property("text")
                     .toString(),
                 QStringLiteral("Kamu belum memilih frame. Mulai lagi dari awal untuk bayar dan "
                                "foto lagi ya."));
        QQuickItem *timeUp = s.scene.find(QLatin1String(Names::frameTimeUpState));
        // The headline is looked up inside the time-up state, since the screen's own headline uses
        // the same object name.
        QCOMPARE(timeUp->findChild<QQuickItem *>(QLatin1String(ObjectNames::DesignSystem::headline))
                     ->property("text")
                     .toString(),
                 QStringLiteral("Waktu sesi habis"));
        QVERIFY(!s.scene.isShown(QLatin1String(ObjectNames::DesignSystem::sessionTimer)));
        QVERIFY(!s.scene.isShown(QLatin1String(ObjectNames::SessionFlow::retryButton)));
        QCOMPARE(s.scene.find(QLatin1String(ObjectNames::SessionFlow::restartButton))
                     ->property("text")
                     .toString(),
                 QStringLiteral("Mulai dari awal"));
        s.scene.grab(QStringLiteral("customer-frames-time-up.png"));

        // Restart clears the session store, leaving no path and no state.
        s.scene.click(QLatin1String(ObjectNames::SessionFlow::restartButton));
        QVERIFY(s.f.store.path().isEmpty());
        QVERIFY(!s.f.store.state());
    }
};

// Creates the application object the scene needs and runs every private slot as a test.
QTEST_MAIN(TestFrameSelectionView)
#include "tst_FrameSelectionView.moc"
