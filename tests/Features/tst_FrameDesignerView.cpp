/*
 * Drives the QML FrameDesignerView end to end in a QuickScene window over a real stored frame, by
 * clicking, dragging, typing and picking files as staff would. Designer bundles the fixture, the
 * scene and the loaded view. Its helpers find items by object name, scroll the side panel so an
 * item is in view before a click, type into number fields, and work the in-window file choosers
 * through FileDialogPick. Tests then check what the view shows against what the model and database
 * hold. SharedPoolHold occupies the global thread pool so overlay decoding can be held back, and
 * each test function gets its own QmlWarningGuard.
 */
#include "support/FileDialogPick.h"
#include "support/FrameDesignerFixture.h"
#include "support/ObjectNames.h"
#include "support/QmlWarningGuard.h"
#include "support/QuickScene.h"
#include "support/SessionFlowFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <memory>

namespace {
namespace Names = ObjectNames::FrameDesigner;
namespace Kit = ObjectNames::AdminShell;

// The wrapper counts dismissed signals in a dismissals property, so tests can tell whether the
// designer closed and how often.
const QByteArray designerQml = R"QML(
import QtQuick
import Kilapo.Features.FrameDesigner
FrameDesignerView {
    property int dismissals: 0
    onDismissed: dismissals += 1
}
)QML";

// A one-entry category list carrying the opened frame's categoryId, given to the view as its
// categories.
QVariantList wedding(const QString &id) {
    return {QVariantMap{{"id", id}, {"name", "Wedding"}, {"entryTitle", "Wedding"}}};
}

// Keeps every thread of the shared pool busy, so work handed to it waits until release().
class SharedPoolHold {
public:
    // Starts one blocking task per pool thread and waits until all of them are running; only then
    // is every thread taken, so later pool work queues behind them. With an 8-thread pool,
    // m_started must be released 8 times before acquire(8) returns.
    SharedPoolHold() : m_threads(QThreadPool::globalInstance()->maxThreadCount()) {
        for (int i = 0; i < m_threads; ++i) {
            // The tasks share the gates: they may still be leaving acquire() when this goes.
            QThreadPool::globalInstance()->start([started = m_started, gate = m_gate] {
                started->release();
                gate->acquire();
            });
        }
        m_started->acquire(m_threads);
    }
    SharedPoolHold(const SharedPoolHold &) = delete;
    SharedPoolHold &operator=(const SharedPoolHold &) = delete;
    ~SharedPoolHold() { release(); }

    // Releasing only once lets an explicit release() and the destructor both run without freeing
    // the waiting tasks twice.
    void release() {
        if (m_released)
            return;
        m_released = true;
        m_gate->release(m_threads);
    }

private:
    // The pool's thread count read at construction; release() frees exactly this many waiting
    // tasks.
    int m_threads;
    std::shared_ptr<QSemaphore> m_started = std::make_shared<QSemaphore>();
    std::shared_ptr<QSemaphore> m_gate = std::make_shared<QSemaphore>();
    bool m_released = false;
};

// The designer over a frame stored in a real database and storage folder.
struct Designer {
    FrameDesignerFixture f;
    QuickScene scene;
    QQuickItem *view = nullptr;

    explicit Designer(std::vector<FrameSlotLayout> slots = {}, bool withOverlay = false)
        : f(std::move(slots), withOverlay) {}

    // The model and categories are passed as initial properties. The first grab runs a layout
    // pass, so sizes, and the first fit that depends on them, are settled before any test
    // measures.
    bool open() {
        view = scene.load(designerQml, {{"model", QVariant::fromValue(f.model.get())},
                                        {"categories", wedding(f.opened.record.categoryId)}});
        if (view)
            scene.grab(); // lays the window out once
        return view != nullptr;
    }

    [[nodiscard]] int dismissals() const { return view->property("dismissals").toInt(); }

    // Anywhere in the window, popups included.
    [[nodiscard]] QQuickItem *find(const QString &name) const { return scene.findInWindow(name); }
    [[nodiscard]] QQuickItem *find(const char *name) const { return find(QLatin1String(name)); }

    [[nodiscard]] bool shown(const QString &name) const { return scene.isShownInWindow(name); }
    [[nodiscard]] bool shown(const char *name) const { return shown(QLatin1String(name)); }

    [[nodiscard]] QString text(const char *name) const {
        QQuickItem *item = find(name);
        return item ? item->property("text").toString() : QString();
    }

    // The text of `name` inside the item `within`.
    [[nodiscard]] QString textIn(const QString &within, const char *name) const {
        return textUnder(find(within), name);
    }

    // The text of `name` shown by the popup `popupName`.
    [[nodiscard]] QString popupText(const char *popupName, const char *name) const {
        QObject *p = popup(popupName);
        return p ? textUnder(p->property("contentItem").value<QQuickItem *>(), name) : QString();
    }

    // Searches only root's visual subtree, so a name that also appears elsewhere in the window is
    // not picked up; a missing item gives an empty string.
    [[nodiscard]] static QString textUnder(QQuickItem *root, const char *name) {
        QQuickItem *item = findVisual(root, QLatin1String(name));
        return item ? item->property("text").toString() : QString();
    }

    // Scrolls the side panel so that `item`, when it lies in it, is in view.
    void reveal(QQuickItem *item) {
        // Items outside the panel, or already wholly in view, are left alone. Otherwise the item
        // is centred vertically, clamped to the scroll range. For example, a 600-high panel with
        // contentHeight 1000 and an item centred at 900 gets contentY min(900 − 300, 400) = 400.
        QQuickItem *panel = find(Names::designerSidePanel);
        auto *content = panel ? panel->property("contentItem").value<QQuickItem *>() : nullptr;
        if (!content || !content->isAncestorOf(item))
            return;
        const QRectF box =
            item->mapRectToItem(content, QRectF(0, 0, item->width(), item->height()));
        const double top = panel->property("contentY").toDouble();
        if (box.top() >= top && box.bottom() <= top + panel->height())
            return;
        const double most =
            std::max(0.0, panel->property("contentHeight").toDouble() - panel->height());
        panel->setProperty("contentY",
                           std::clamp(box.center().y() - panel->height() / 2, 0.0, most));
        scene.grab();
    }

    // Grabs first so pending layout is applied before the item's position is read, then clicks its
    // centre in window coordinates. A missing item fails the test and skips the click.
    void click(const QString &name) {
        scene.grab();
        QQuickItem *item = find(name);
        QVERIFY2(item, qPrintable(name));
        reveal(item);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(scene.window(), Qt::LeftButton, {}, centre.toPoint());
    }
    void click(const char *name) { click(QLatin1String(name)); }

    // Popups and dialogs are looked up among the view's object children rather than in the
    // window's item tree.
    [[nodiscard]] QObject *popup(const char *name) const {
        return view->findChild<QObject *>(QLatin1String(name));
    }
    [[nodiscard]] bool isOpen(const char *name) const {
        QObject *p = popup(name);
        return p && p->property("opened").toBool();
    }

    // The inner input of a number field.
    [[nodiscard]] QQuickItem *input(const char *field) const {
        // A number field exposes its editable text item through input; typing and reading go
        // through that item.
        QQuickItem *item = find(field);
        return item ? item->property("input").value<QQuickItem *>() : nullptr;
    }
    [[nodiscard]] QString fieldText(const char *field) const {
        QQuickItem *in = input(field);
        return in ? in->property("text").toString() : QString();
    }
    // Focuses the field and types over its text, without ending the edit.
    void typeInto(const char *field, const QString &text) {
        // Setting text directly, without key events, leaves the field focused and uncommitted. The
        // value reaches the model only on Return or when another action such as Back or Ctrl+S
        // commits it.
        QQuickItem *in = input(field);
        QVERIFY2(in, field);
        in->forceActiveFocus();
        QVERIFY(in->hasActiveFocus());
        in->setProperty("text", text);
    }
    void pressReturn() { QTest::keyClick(scene.window(), Qt::Key_Return); }

    // Turns positions in the model's current slot list into ids: slot indexes slots(), and clone
    // indexes that slot's clones. Both must be in range.
    [[nodiscard]] SlotRef ref(int slot, std::optional<int> clone = std::nullopt) const {
        const FrameSlotLayout &s = f.model->slots()[static_cast<std::size_t>(slot)];
        if (!clone)
            return {s.id, std::nullopt};
        return {s.id, s.clones[static_cast<std::size_t>(*clone)].id};
    }

    // A fixed 250 ms pause lets popup transitions and animations end before screenshots or taps on
    // popups.
    void settle() { QTest::qWait(250); }

    // A point of the frame, in frame pixels, as a window point.
    [[nodiscard]] QPoint at(QPointF pixels) const {
        // Frame pixels are scaled by the current zoom before mapping out of the canvas, so a frame
        // point means the same spot at any zoom. At zoom 0.5, frame pixel (300, 300) is (150, 150)
        // inside the canvas.
        QQuickItem *sheet = find(Names::frameCanvas);
        return sheet->mapToScene(pixels * f.model->zoom()).toPoint();
    }

    // Presses, moves in eight equal steps, then releases, so drag handlers see continuous motion
    // rather than one jump.
    void drag(QPoint from, QPoint to) {
        QWindow *window = scene.window();
        QTest::mousePress(window, Qt::LeftButton, {}, from);
        for (int i = 1; i <= 8; ++i)
            QTest::mouseMove(window, from + (to - from) * i / 8);
        QTest::mouseRelease(window, Qt::LeftButton, {}, to);
    }

    // Ctrl+S reaches the designer only while the scene's window is active, so callers activate it
    // first.
    void pressSave() { QTest::keyClick(scene.window(), Qt::Key_S, Qt::ControlModifier); }

    // Picks the file at `path` the way staff do: the button opens the dialog (here in the
    // file's folder), a tap chooses the file's row, "Open" accepts.
    void pick(const char *button, const char *dialogName, const QString &path) {
        QObject *dialog = view->findChild<QObject *>(QLatin1String(dialogName));
        QVERIFY2(dialog, dialogName);
        FileDialogPick::startIn(dialog, path);
        click(button);
        FileDialogPick::choose(scene, dialog, path);
    }
};

} // namespace

class TestFrameDesignerView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A fixed en_US default makes number fields format with a decimal point. The field test
    // switches the locale per row and puts this default back.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }
    // Created before each test function and finished after it through QmlWarningGuard::finish, so
    // each guard covers exactly one test.
    void init() { m_warnings = std::make_unique<QmlWarningGuard>(); }
    void cleanup() { QmlWarningGuard::finish(m_warnings); }

    // The fixture's frame is 1200 × 1800 px with no slots; clearing the name shows the "Untitled
    // frame" fallback.
    void anEmptyFrameShowsItsOutline() {
        Designer d;
        d.f.model->setName(QString());
        QVERIFY2(d.open(), qPrintable(d.scene.errorString()));
        QCOMPARE(d.text(Names::designerTitle), QStringLiteral("Untitled frame"));
        QCOMPARE(d.text(Names::designerSizeLine),
                 QStringLiteral("1200 \u00D7 1800 px \u00B7 0 slots"));
        QVERIFY(d.shown(Names::noSlotsText));
        QVERIFY(!d.shown(Names::slotInspector));
        d.settle();
        d.scene.grab(QStringLiteral("frame-designer-empty.png"));
    }

    // The size line counts slots, never clones: "one slot with clones" still reads "1 slot",
    // singular for one. A name of spaces is shown as typed rather than falling back to "Untitled
    // frame".
    void theTitleAndSizeLineFollowTheFrame_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("slots");
        QTest::addColumn<int>("clones");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("sizeLine");
        QTest::newRow("empty name") << "" << 0 << 0 << "Untitled frame"
                                    << "1200 \u00D7 1800 px \u00B7 0 slots";
        QTest::newRow("spaces shown as they are") << "   " << 1 << 0 << "   "
                                                  << "1200 \u00D7 1800 px \u00B7 1 slot";
        QTest::newRow("one slot with clones") << "Strip" << 1 << 2 << "Strip"
                                              << "1200 \u00D7 1800 px \u00B7 1 slot";
        QTest::newRow("two slots") << "Strip" << 2 << 1 << "Strip"
                                   << "1200 \u00D7 1800 px \u00B7 2 slots";
    }

    void theTitleAndSizeLineFollowTheFrame() {
        QFETCH(QString, name);
        QFETCH(int, slots);
        QFETCH(int, clones);
        QFETCH(QString, title);
        QFETCH(QString, sizeLine);
        Designer d;
        QVERIFY2(d.open(), qPrintable(d.scene.errorString()));
        d.f.model->setName(name);
        // Slots are added through the on-screen button and clones straight from the model, each
        // clone multiplying the first slot.
        for (int i = 0; i < slots; ++i)
            d.click(Names::addSlotButton);
        for (int i = 0; i < clones; ++i)
            d.f.model->multiply(d.f.model->slots().front().id);
        QCOMPARE(d.text(Names::designerTitle), title);
        QCOMPARE(d.text(Names::designerSizeLine), sizeLine);
        QCOMPARE(d.text(Names::slotCountText), QString::number(slots));
        QCOMPARE(d.shown(Names::noSlotsText), slots == 0);
    }

    // The buttons step zoom by ten percentage points (40 → 30 → 50). Eight clicks out from 50%
    // pass 10% and stop at the 5% floor, where zoom-out is disabled. Twenty-five clicks in reach
    // 200% and stop there.
    void zoomStepsAndStopsAtItsLimits() {
        Designer d;
        QVERIFY2(d.open(), qPrintable(d.scene.errorString()));
        d.f.model->setZoom(0.4);
        QTRY_COMPARE(d.text(Names::zoomValue), QStringLiteral("40%"));
        d.click(Names::zoomOutButton);
        QCOMPARE(d.text(Names::zoomValue), QStringLiteral("30%"));
        d.click(Names::zoomInButton);
        d.click(Names::zoomInButton);
        QCOMPARE(d.text(Names::zoomValue), QStringLiteral("50%"));

        for (int i = 0; i < 8; ++i)
            d.click(Names::zoomOutButton);
        QCOMPARE(d.f.model->zoom(), 0.05);
        QCOMPARE(d.text(Names::zoomValue), QStringLiteral("5%"));
        QVERIFY(!d.find(Names::zoomOutButton)->isEnabled());
        // A disabled symbol takes the border colour, an enabled one the ink.
        const auto symbolColour = [&d](const char *button) {
            return d.find(button)->findChild<QQuickItem *>("zoomSymbol")->property("color");
        };
        // The zoom symbol's colour follows its button's enabled state: the disabled zoom-out
        // differs from the enabled zoom-in, which matches the enabled fit button.
        QVERIFY(symbolColour(Names::zoomOutButton) != symbolColour(Names::zoomInButton));
        QCOMPARE(symbolColour(Names::zoomInButton), symbolColour(Names::fitButton));
        QVERIFY(d.find(Names::zoomInButton)->isEnabled());
        for (int i = 0; i < 25; ++i)
            d.click(Names::zoomInButton);
        QCOMPARE(d.f.model->zoom(), 2.0);
        QCOMPARE(d.text(Names::zoomValue), QStringLiteral("200%"));
        QVERIFY(!d.find(Names::zoomInButton)->isEnabled());
        QVERIFY(d.find(Names::zoomOutButton)->isEnabled());
        QVERIFY(d.find(Names::fitButton)->isEnabled());
    }

    void theFirstFitUsesTheLaidOutCanvasAndFitBringsTheFrameBack() {
        Designer d({FrameDesignerFixture::slot(SlotGeometry{0.1, 0.1, 0.3, 0.2, 0})});
        QVERIFY2(d.open(), qPrintable(d.scene.errorString()));
        QQuickItem *area = d.find(Names::canvasArea);
        // The view starts at 0 × 0 and is then sized: the fit takes the area as laid out.
        const double expected = std::min((area->width() - 48) / 1200, (area->height() - 48) / 1800);
        // The first fit leaves 48 px of the canvas area unused in each direction. For an area of
        // 1048 × 848 it gives min(1000/1200, 800/1800) ≈ 0.444, limited by the height.
        QVERIFY(qAbs(d.f.model->zoom() - expected) < 1e-9);

        // Frame pixel (−100, 900) lies left of the sheet on bare canvas, so the following drag
        // pans the view instead of moving the slot.
        d.f.model->setZoom(0.3);
        // Pan by dragging the canvas beside the frame.
        d.drag(d.at({-100, 900}), d.at({-100, 900}) + QPoint(200, 120));
        QQuickItem *sheet = d.find(Names::frameCanvas);
        // Centred means x = (area width − sheet width) / 2. After the pan x must differ, and Fit
        // must bring it back.
        QVERIFY(sheet->x() != (area->width() - sheet->width()) / 2);
        d.click(Names::fitButton);
        QVERIFY(qAbs(d.f.model->zoom() - expected) < 1e-9);
        QTRY_COMPARE(sheet->x(), (area->width() - sheet->width()) / 2);
        QCOMPARE(sheet->y(), (area->height() - sheet->height()) / 2);
        // Fitting is no edit of the frame.
        QVERIFY(!d.f.model->hasChanges());

        // A later size of the canvas area keeps the zoom.
        d.f.model->setZoom(0.6);
        // Only the first layout fits. A later resize of the view keeps the zoom the user set, 0.6.
        d.view->setSize(QSizeF(1194, 834));
        d.scene.grab();
        QCOMPARE(d.f.model->zoom(), 0.6);
    }

    void theHintLetsDragsThroughToTheCanvas() {
        Designer d;
        QVERIFY2(d.open(), qPrintable(d.scene.errorString()));
        // The hint sits over the canvas, yet a drag that starts on it must still pan the sheet the
        // full 120 px.
        QQuickItem *hint = d.find(Names::canvasHint);
        QVERIFY(d.shown(Names::canvasHint));
        QQuickItem *sheet = d.find(Names::frameCanvas);
        const double before = sheet->x();
        const QPoint from =
            hint->mapToScene(QPointF(hint->width() / 2, hint->height() / 2)).toPoint();
        d.drag(from, from + QPoint(120, -60));
        QTRY_COMPARE(sheet->x(), before + 120);
    }

    void theSaveButtonShowsItsLoadingStateWhileSaving() {
        Designer d;
        QVERIFY2(d.open(), qPrintable(d.scene.errorString()));
        d.f.model->setName(QStringLiteral("Busy"));
        QQuickItem *save = d.find(Names::designerSaveButton);
        QVERIFY(!save->property("loading").toBool());
        // What the button shows at each change of the model's saving state.
        QList<bool> shown;
        // Samples the button's loading binding at each isSavingChanged. The button is the
        // connection's context, so the lambda goes away with it.
        connect(d.f.model.get(), &FrameDesignerViewModel::isSavingChanged, save,
                [&shown, save] { shown << save->property("loading").toBool(); });
        d.click(Names::designerSaveButton);
        QTRY_COMPARE(d.dismissals(), 1);
        // Exactly two samples: loading on while the save runs, then off once it ends.
        QCOMPARE(shown, QList<bool>({true, false}));
    }

    void backWithoutEditsCloses() {
        Designer d({FrameDesignerFixture::slot(SlotGeometry{0.1, 0.1, 0.3, 0.2, 0})});
        QVERIFY2(d.open(), qPrintable(d.scene.errorString()));
        // With nothing changed, Back dismisses at once, without the discard question.
        d.click(Names::designerBackButton);
        QCOMPARE(d.dismissals(), 1);
        QVERIFY(!d.isOpen(Names::discardAlert));
    }

    void backAfterADragAsksAndKeepEditingKeepsAll() {
        Designer d({FrameDesignerFixture::slot(SlotGeometry{0.1, 0.1, 0.3, 0.2, 0})});
        QVERIFY2(d.open(), qPrintable(d.scene.errorString()));
        // Frame pixel (300, 300) lies inside the slot, which spans 120–480 by 180–540 px of the
        // 1200 × 1800 frame. Dragging 200 px right moves x by 200 / 1200 ≈ 0.167, to about 0.267,
        // above the asserted 0.2.
        d.drag(d.at({300, 300}), d.at({500, 500}));
        const SlotGeometry dragged = *d.f.model->geometry(d.ref(0));
        QVERIFY(dragged.x > 0.2);
        d.click(Names::designerBackButton);
        QTRY_VERIFY(d.isOpen(Names::discardAlert));
        QCOMPARE(d.popupText(Names::discardAlert, "alertTitle"),
                 QStringLiteral("Discard changes?"));
        QCOMPARE(d.popupText(Names::discardAlert, "alertMessage"),
                 QStringLiteral("Changes to this frame haven't been saved."));
        QCOMPARE(d.text(Names::keepEditingButton), QStringLiteral("Keep editing"));
        QCOMPARE(d.text(Names::discardChangesButton), QStringLiteral("Discard changes"));
        d.settle();
        d.scene.grab(QStringLiteral("frame-designer-discard.png"));
        // Keep editing closes only the alert: the designer stays open, and the dragged geometry
        // stays in place, still unsaved.
        d.click(Names::keepEditingButton);
        QTRY_VERIFY(!d.isOpen(Names::discardAlert));
        QCOMPARE(d.dismissals(), 0);
        QCOMPARE(*d.f.model->geometry(d.ref(0)), dragged);
        QVERIFY(d.f.model->hasChanges());

        d.click(Names::designerBackButton);
        QTRY_VERIFY(d.isOpen(Names::discardAlert));
        d.settle();
        d.click(Names::discardChangesButton);
        QTRY_COMPARE(d.dismissals(), 1);
        // Nothing was stored.
        QCOMPARE(d.f.stored().slots.front().geometry, d.f.opened.slots.front().geometry);
    }

    void backRightAfterTypingAsks() {
        Designer d;
        QVERIFY2(d.open(), qPrintable(d.scene.errorString()));
        // typeInto leaves the width uncommitted, still 1200. Tapping Back first commits 1500, and
        // that change is what makes Back ask instead of closing.
        d.typeInto(Names::frameWidthField, QStringLiteral("1500"));
        // The field still has the focus: nothing is written yet.
        QCOMPARE(d.f.model->width(), 1200);
        d.click(Names::designerBackButton);
        QCOMPARE(d.f.model->width(), 1500);
        QTRY_VERIFY(d.isOpen(Names::discardAlert));
        QCOMPARE(d.dismissals(), 0);
    }

    void aWidthTypedThenSavedByKeyIsStored() {
        Designer d;
        QVERIFY2(d.open(), qPrintable(d.scene.errorString()));
        // Ctrl+S is a window shortcut, so the window is activated. The key must both commit the
        // focused field's 1500 and save it.
        d.scene.window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(d.scene.window()));
        d.typeInto(Names::frameWidthField, QStringLiteral("1500"));
        QSignalSpy saved(d.f.model.get(), &FrameDesignerViewModel::saved);
        d.pressSave();
        QTRY_COMPARE(saved.count(), 1);
        QCOMPARE(d.f.stored().record.width, 1500);
        QTRY_COMPARE(d.dismissals(), 1);
    }

    void theSaveButtonSavesAndCloses() {
        Designer d;
        QVERIFY2(d.open(), qPrintable(d.scene.errorString()));
        d.f.model->setName(QStringLiteral("Party"));
        d.click(Names::designerSaveButton);
        QTRY_COMPARE(d.dismissals(), 1);
        QCOMPARE(d.f.stored().record.name, QStringLiteral("Party"));
    }

    // A picked overlay is read and decoded off the GUI thread. Until it is in, Save (button
    // or Ctrl+S) stores nothing and the designer stays open; the save after it holds it.
    void aSaveWaitsForAPickedOverlay() {
        Designer d;
        QVERIFY2(d.open(), qPrintable(d.scene.errorString()));
        QTemporaryDir dir;
        const QString path = dir.filePath("wide.png");
        QVERIFY(FrameDesignerFixture::writeFile(
            path, FrameDesignerFixture::imageBytes({2400, 1000}, "png", true)));
        // Ctrl+S reaches the designer only in the active window.
        d.scene.window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(d.scene.window()));
        QQuickItem *save = d.find(Names::designerSaveButton);
        {
            // While the hold lives the decode cannot run, so the overlay stays loading. The save
            // button is disabled, a click and Ctrl+S are both ignored, and the stored record stays
            // as opened.
            SharedPoolHold hold;
            d.f.model->pickOverlay(QUrl::fromLocalFile(path),
                                   FrameDesignerViewModel::OverlaySource::Files);
            QVERIFY(d.f.model->isLoadingOverlay());
            QVERIFY(!save->isEnabled());
            d.click(Names::designerSaveButton);
            d.pressSave();
            QTest::qWait(100);
            QCOMPARE(d.dismissals(), 0);
            QVERIFY(!d.f.model->isSaving());
            QCOMPARE(d.f.stored().record, d.f.opened.record);
        }
        // Leaving the block destroys the hold and frees the pool; the decode then finishes. The
        // next save writes the 2400 × 1000 size, an image path, and the overlay file.
        QTRY_VERIFY(!d.f.model->isLoadingOverlay());
        QTRY_VERIFY(save->isEnabled());
        d.click(Names::designerSaveButton);
        QTRY_COMPARE(d.dismissals(), 1);
        const FrameRecord stored = d.f.stored().record;
        QCOMPARE(QSize(int(stored.width), int(stored.height)), QSize(2400, 1000));
        QVERIFY(stored.frameImagePath);
        QCOMPARE(QImage(d.f.overlayFile()).size(), QSize(2400, 1000));
    }

    // While a save runs, Back takes no taps: leaving then would let the frames page reload
    // before the save is written. The designer closes once the save has stored the frame.
    void backIsRefusedWhileSaving() {
        Designer d;
        QVERIFY2(d.open(), qPrintable(d.scene.errorString()));
        d.f.model->setName(QStringLiteral("Party"));
        {
            // The save must stay unfinished while the hold is in scope: isSaving is true, Back is
            // disabled, and there is no dismissal. The designer closes only after the block ends.
            WriterHold hold(d.f.db.pool());
            d.click(Names::designerSaveButton);
            QTRY_VERIFY(d.f.model->isSaving());
            QVERIFY(!d.find(Names::designerBackButton)->isEnabled());
            d.settle();
            d.scene.grab(QStringLiteral("frame-designer-saving.png"));
            d.click(Names::designerBackButton);
            d.settle();
            QVERIFY(!d.isOpen(Names::discardAlert));
            // What staff would tap next, were the question asked.
            if (d.isOpen(Names::discardAlert))
                d.click(Names::discardChangesButton);
            QTest::qWait(50);
            QCOMPARE(d.dismissals(), 0);
        }
        QTRY_COMPARE(d.dismissals(), 1);
        QCOMPARE(d.f.stored().record.name, QStringLiteral("Party"));
    }

    // "Discard changes" chosen while a save runs (one begun with the question open) closes
    // the designer only once the save has ended, and only once.
    void aDiscardDuringASaveWaitsForIt_data() {
        QTest::addColumn<bool>("saveFails");
        QTest::newRow("the save stores the frame") << false;
        QTest::newRow("the save fails") << true;
    }

    void aDiscardDuringASaveWaitsForIt() {
        QFETCH(bool, saveFails);
        Designer d;
        QVERIFY2(d.open(), qPrintable(d.scene.errorString()));
        d.f.model->setName(QStringLiteral("Party"));
        // The trigger makes the row write fail, so in that row of the data the stored name stays
        // the fixture's "Classic strip".
        if (saveFails)
            d.f.db.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON frames "
                                       "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        // Back is tapped first, so the discard question is already open when the save starts from
        // the model underneath it.
        d.click(Names::designerBackButton);
        QTRY_VERIFY(d.isOpen(Names::discardAlert));
        d.settle();
        {
            WriterHold hold(d.f.db.pool());
            d.f.model->startSave();
            QVERIFY(d.f.model->isSaving());
            // Choosing Discard mid-save must wait: there is no dismissal while the save is held,
            // then exactly one once it ends, whether it stored or failed. The last 50 ms wait
            // would catch a second dismissal.
            d.click(Names::discardChangesButton);
            QTest::qWait(100);
            QCOMPARE(d.dismissals(), 0);
        }
        QTRY_COMPARE(d.dismissals(), 1);
        QCOMPARE(d.f.stored().record.name,
                 saveFails ? QStringLiteral("Classic strip") : QStringLiteral("Party"));
        QTest::qWait(50);
        QCOMPARE(d.dismissals(), 1);
    }

    void aFailedSaveKeepsTheDesignerOpen_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("write refused") << "write"
                                       << "Couldn't save the frame. Your changes are still "
                                          "here; try again.";
        QTest::newRow("blank name") << "name"
                                    << "Name is required.";
        QTest::newRow("size out of range") << "size"
                                           << "Width and height must be 200 to 4800 px.";
    }

    void aFailedSaveKeepsTheDesignerOpen() {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        Designer d;
        QVERIFY2(d.open(), qPrintable(d.scene.errorString()));
        d.f.model->setName(QStringLiteral("Renamed"));
        // There are three ways to fail. The trigger refuses the row write. A name of one space
        // counts as blank for saving, even though the title shows spaces as typed. A width of 150
        // is below the 200 px minimum.
        if (fault == "write")
            d.f.db.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON frames "
                                       "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        else if (fault == "name")
            d.f.model->setName(QStringLiteral(" "));
        else
            d.f.model->setWidth(150);
        d.click(Names::designerSaveButton);
        QTRY_VERIFY(d.shown(Names::designerError));
        QCOMPARE(d.textIn(QLatin1String(Names::designerError), "errorText"), message);
        QVERIFY(!d.f.model->isSaving());
        QTest::qWait(50);
        QCOMPARE(d.dismissals(), 0);
        // In every case nothing is stored and the edits stay pending, ready for another save.
        QCOMPARE(d.f.stored().record.name, QStringLiteral("Classic strip"));
        QVERIFY(d.f.model->hasChanges());
    }

    void slotsAddMultiplyAndShowTheirNumbers() {
        Designer d;
        QVERIFY2(d.open(), qPrintable(d.scene.errorString()));
        // A new slot starts at 10% × 10% with a 30% × 30% size and no rotation; it is selected,
        // and the inspector opens for it.
        d.click(Names::listAddSlotButton);
        QCOMPARE(d.textIn(ObjectNames::numbered(Names::slotRowPrefix, 0), "rowTitle"),
                 QStringLiteral("Slot 1"));
        QCOMPARE(d.textIn(ObjectNames::numbered(Names::slotRowPrefix, 0), "rowSummary"),
                 QStringLiteral("30% \u00D7 30%"));
        QVERIFY(d.find(ObjectNames::numbered(Names::slotRowPrefix, 0))
                    ->property("isSelected")
                    .toBool());
        QTRY_VERIFY(d.shown(Names::slotInspector));
        QCOMPARE(d.text(Names::inspectorTitle), QStringLiteral("Slot 1"));
        QCOMPARE(d.fieldText(Names::slotXField), QStringLiteral("10"));
        QCOMPARE(d.fieldText(Names::slotYField), QStringLiteral("10"));
        QCOMPARE(d.fieldText(Names::slotWidthField), QStringLiteral("30"));
        QCOMPARE(d.fieldText(Names::slotHeightField), QStringLiteral("30"));
        QCOMPARE(d.fieldText(Names::slotRotationField), QStringLiteral("0"));
        QVERIFY(d.shown(Names::inspectorMultiplyButton));
        QCOMPARE(d.text(Names::inspectorRemoveButton), QStringLiteral("Remove slot"));

        const QString multiply = ObjectNames::numbered(Names::multiplySlotButtonPrefix, 0);
        QCOMPARE(d.find(multiply)->property("label").toString(), QStringLiteral("Multiply slot 1"));
        // Each multiply selects the new clone. After two, the inspector belongs to a clone and
        // shows no Multiply button.
        d.click(multiply);
        d.click(multiply);
        // A clone's inspector has no "Multiply"; the slot's has.
        QVERIFY(!d.shown(Names::inspectorMultiplyButton));
        d.click(ObjectNames::numbered(Names::slotRowPrefix, 0));
        QCOMPARE(d.f.model->selection(), d.ref(0));
        d.click(Names::inspectorMultiplyButton);
        // Clones are numbered after their slot starting from (2), so the third clone, index 2,
        // reads "1 (4)" and is now selected.
        const QStringList titles{"Slot 1", "1 (2)", "1 (3)", "1 (4)"};
        for (int i = 0; i < titles.size(); ++i)
            QCOMPARE(d.textIn(ObjectNames::numbered(Names::slotRowPrefix, i), "rowTitle"),
                     titles[i]);
        QCOMPARE(d.f.model->selection(), d.ref(0, 2));
        QCOMPARE(d.text(Names::inspectorTitle), QStringLiteral("Clone 1 (4)"));
        QCOMPARE(d.fieldText(Names::slotXField), QStringLiteral("19"));
        QVERIFY(!d.shown(Names::inspectorMultiplyButton));
        QCOMPARE(d.text(Names::inspectorRemoveButton), QStringLiteral("Remove clone"));
        // Clone rows carry no multiply button; the header counts slots only.
        QVERIFY(!d.shown(ObjectNames::numbered(Names::multiplySlotButtonPrefix, 1)));
        QCOMPARE(d.text(Names::slotCountText), QStringLiteral("1"));

        // Row 1 is the first clone, index 0, titled "Clone 1 (2)".
        d.click(ObjectNames::numbered(Names::slotRowPrefix, 1));
        QCOMPARE(d.f.model->selection(), d.ref(0, 0));
        QCOMPARE(d.text(Names::inspectorTitle), QStringLiteral("Clone 1 (2)"));
        d.settle();
        d.scene.grab(QStringLiteral("frame-designer-clone-selected.png"));
    }

    void removalAsksWithTheRightWords_data() {
        QTest::addColumn<bool>("clone");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::newRow("slot") << false << "Remove slot?"
                              << "Slot 2 and its clones will be removed.";
        QTest::newRow("clone") << true << "Remove clone?"
                               << "Clone 2 (2) will be removed.";
    }

    void removalAsksWithTheRightWords() {
        QFETCH(bool, clone);
        QFETCH(QString, title);
        QFETCH(QString, message);
        // The second slot carries one clone. Removing the slot takes its clone too, leaving one
        // slot; removing only the clone leaves both slots.
        Designer d({FrameDesignerFixture::slot(SlotGeometry{0.1, 0.1, 0.3, 0.2, 0}),
                    FrameDesignerFixture::slot(SlotGeometry{0.5, 0.5, 0.3, 0.2, 0},
                                               {SlotGeometry{0.6, 0.6, 0.3, 0.2, 0}})});
        QVERIFY2(d.open(), qPrintable(d.scene.errorString()));
        const SlotRef target = clone ? d.ref(1, 0) : d.ref(1);
        d.f.model->setSelection(target);
        QTRY_VERIFY(d.shown(Names::slotInspector));
        d.click(Names::inspectorRemoveButton);
        QTRY_VERIFY(d.isOpen(Names::removeAlert));
        QCOMPARE(d.popupText(Names::removeAlert, "alertTitle"), title);
        QCOMPARE(d.popupText(Names::removeAlert, "alertMessage"), message);
        d.settle();
        d.scene.grab(clone ? QStringLiteral("frame-designer-remove-clone.png")
                           : QStringLiteral("frame-designer-remove-slot.png"));
        // Cancel changes nothing; "Remove" removes.
        d.click(Names::cancelRemoveButton);
        QTRY_VERIFY(!d.isOpen(Names::removeAlert));
        QVERIFY(d.f.model->geometry(target));
        // After Cancel the view holds no pending removal target in removing, and the target is
        // still in the model.
        QCOMPARE(d.view->property("removing").isNull(), true);
        d.click(Names::inspectorRemoveButton);
        QTRY_VERIFY(d.isOpen(Names::removeAlert));
        d.settle();
        d.click(Names::confirmRemoveButton);
        QTRY_VERIFY(!d.isOpen(Names::removeAlert));
        QVERIFY(!d.f.model->geometry(target));
        QCOMPARE(d.f.model->slots().size(), std::size_t(clone ? 2 : 1));
        QCOMPARE(d.f.model->selection(), std::nullopt);
        QVERIFY(!d.shown(Names::slotInspector));
    }

    // What a typed entry stores and what the field shows after Return, through the real
    // fields and bindings; "-" stands for an entry that writes nothing.
    void fieldsCommitTypedNumbers_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("shown");
        const double none = qQNaN();
        const QString width = QString::fromLatin1(Names::frameWidthField);
        const QString x = QString::fromLatin1(Names::slotXField);
        // Halves round away from zero: 1199.5 stores 1200 and −0.5 stores −1. Grouping separators
        // are refused, so "1.200" in German and "1,200" in English leave the width at 1000.
        QTest::newRow("de width 1199,5") << "de_DE" << width << "1199,5" << 1200.0 << "1200";
        QTest::newRow("en width 1199.5") << "en_US" << width << "1199.5" << 1200.0 << "1200";
        QTest::newRow("de width 1.200 refused") << "de_DE" << width << "1.200" << none << "1000";
        QTest::newRow("en width 1,200 refused") << "en_US" << width << "1,200" << none << "1000";
        // Names of non-numbers, infinities, a value beyond a double, and 2e6 are all refused in
        // both locales. The field then shows the stored value again, which for x = 0.125 reads
        // 12.5 or 12,5.
        for (const char *locale : {"en_US", "de_DE"}) {
            for (const char *typed : {"inf", "nan", "1e400", "2e6", "abc"}) {
                QTest::addRow("%s width %s", locale, typed)
                    << locale << width << typed << none << "1000";
                QTest::addRow("%s x %s", locale, typed)
                    << locale << x << typed << none
                    << (QString::fromLatin1(locale) == "de_DE" ? QStringLiteral("12,5")
                                                               : QStringLiteral("12.5"));
            }
        }
        // A negative width is stored as typed; whether the size is in range is judged separately,
        // as aSizeOutOfRangeShowsItsLine shows.
        QTest::newRow("en width -0.5") << "en_US" << width << "-0.5" << -1.0 << "-1";
        QTest::newRow("de width -0,5") << "de_DE" << width << "-0,5" << -1.0 << "-1";
        QTest::newRow("en height field") << "en_US" << QString::fromLatin1(Names::frameHeightField)
                                         << "2400" << 2400.0 << "2400";
        // Slot percentage fields store fractions. 3% is raised to the 5% minimum (0.05), 250%
        // passes as 2.5, and −2000% is held to −1000% (−10.0). 12.34% keeps all its digits
        // (0.1234) while showing one decimal. Rotation is kept in degrees, 370 included, and shown
        // to one decimal.
        QTest::newRow("en width % 3")
            << "en_US" << QString::fromLatin1(Names::slotWidthField) << "3" << 0.05 << "5";
        QTest::newRow("en height % 250")
            << "en_US" << QString::fromLatin1(Names::slotHeightField) << "250" << 2.5 << "250";
        QTest::newRow("en x % -2000") << "en_US" << x << "-2000" << -10.0 << "-1000";
        QTest::newRow("en y % 12.34")
            << "en_US" << QString::fromLatin1(Names::slotYField) << "12.34" << 0.1234 << "12.3";
        QTest::newRow("de y % 12,34")
            << "de_DE" << QString::fromLatin1(Names::slotYField) << "12,34" << 0.1234 << "12,3";
        QTest::newRow("en rotation 370")
            << "en_US" << QString::fromLatin1(Names::slotRotationField) << "370" << 370.0 << "370";
        QTest::newRow("de rotation -45,25")
            << "de_DE" << QString::fromLatin1(Names::slotRotationField) << "-45,25" << -45.25
            << "-45,3";
    }

    void fieldsCommitTypedNumbers() {
        QFETCH(QString, locale);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(double, stored);
        QFETCH(QString, shown);
        QLocale::setDefault(QLocale(locale));
        // Width 1000 and a preselected slot give the frame and slot fields known values as soon as
        // the view opens.
        Designer d({FrameDesignerFixture::slot(SlotGeometry{0.125, 0.2, 0.3, 0.4, 15})});
        d.f.model->setWidth(1000);
        d.f.model->setSelection(d.ref(0));
        QVERIFY2(d.open(), qPrintable(d.scene.errorString()));
        const QByteArray name = field.toLatin1();
        const FrameRecord recordBefore = d.f.model->record();
        const SlotGeometry before = *d.f.model->geometry(d.ref(0));

        d.typeInto(name.constData(), typed);
        d.pressReturn();

        const auto value = [&]() -> double {
            const SlotGeometry g = *d.f.model->geometry(d.ref(0));
            if (field == Names::frameWidthField)
                return double(d.f.model->width());
            if (field == Names::frameHeightField)
                return double(d.f.model->height());
            if (field == Names::slotXField)
                return g.x;
            if (field == Names::slotYField)
                return g.y;
            if (field == Names::slotWidthField)
                return g.width;
            if (field == Names::slotHeightField)
                return g.height;
            return g.rotation;
        };
        // A NaN expectation marks an entry that must write nothing, so the whole record and
        // geometry are compared rather than one value.
        if (std::isnan(stored)) {
            QCOMPARE(d.f.model->record(), recordBefore);
            QCOMPARE(*d.f.model->geometry(d.ref(0)), before);
        } else {
            // The 1e-12 tolerance is needed because 12.34 / 100 need not be exactly 0.1234 in
            // binary.
            QVERIFY2(qAbs(value() - stored) < 1e-12, qPrintable(QString::number(value(), 'g', 17)));
        }
        QCOMPARE(d.fieldText(name.constData()), shown);
        // Puts back the default from initTestCase for the tests that follow.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void aFieldLeftWithoutChangesWritesNothing() {
        // x = 0.12345 shows as 12.3. Retyping that text must not store 0.123: an entry equal to
        // what is shown writes nothing and leaves the frame unchanged.
        Designer d({FrameDesignerFixture::slot(SlotGeometry{0.12345, 0.2, 0.3, 0.4, 0})});
        d.f.model->setSelection(d.ref(0));
        QVERIFY2(d.open(), qPrintable(d.scene.errorString()));
        QCOMPARE(d.fieldText(Names::slotXField), QStringLiteral("12.3"));
        d.typeInto(Names::slotXField, QStringLiteral("12.3"));
        d.pressReturn();
        QCOMPARE(d.f.model->geometry(d.ref(0))->x, 0.12345);
        QVERIFY(!d.f.model->hasChanges());
    }

    void aFieldFollowsTheCanvasAndDropsAnEditForAnotherSlot() {
        Designer d({FrameDesignerFixture::slot(SlotGeometry{0.1, 0.1, 0.3, 0.2, 0}),
                    FrameDesignerFixture::slot(SlotGeometry{0.5, 0.5, 0.3, 0.2, 0})});
        d.f.model->setSelection(d.ref(0));
        QVERIFY2(d.open(), qPrintable(d.scene.errorString()));
        d.typeInto(Names::slotXField, QStringLiteral("40"));
        // The canvas selects the other slot while the number is still being typed.
        d.f.model->setSelection(d.ref(1));
        // Changing the selection drops the typed 40 and reloads the field from the new slot (50).
        // The later Return then writes to neither slot.
        QCOMPARE(d.fieldText(Names::slotXField), QStringLiteral("50"));
        d.pressReturn();
        QCOMPARE(d.f.model->geometry(d.ref(0))->x, 0.1);
        QCOMPARE(d.f.model->geometry(d.ref(1))->x, 0.5);
        // A geometry change shows in a focused field that holds no typed text.
        d.f.model->setGeometry(d.ref(1), SlotGeometry{0.25, 0.5, 0.3, 0.2, 0});
        QCOMPARE(d.fieldText(Names::slotXField), QStringLiteral("25"));
    }

    void aSizeOutOfRangeShowsItsLine() {
        Designer d;
        QVERIFY2(d.open(), qPrintable(d.scene.errorString()));
        QVERIFY(!d.shown(Names::sizeErrorText));
        d.typeInto(Names::frameWidthField, QStringLiteral("150"));
        d.pressReturn();
        // A width outside 200–4800 px is still stored and is flagged by the size line; 200 itself
        // is in range and clears the line.
        QCOMPARE(d.f.model->width(), 150);
        QVERIFY(d.shown(Names::sizeErrorText));
        QCOMPARE(d.text(Names::sizeErrorText),
                 QStringLiteral("Width and height must be 200 to 4800 px."));
        d.typeInto(Names::frameWidthField, QStringLiteral("200"));
        d.pressReturn();
        QVERIFY(!d.shown(Names::sizeErrorText));
    }

    void aPickedImageOfAnotherSizeSetsTheSizeAndRefits_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("format");
        QTest::newRow("files, png") << QString::fromLatin1(Names::overlayFilesButton)
                                    << QString::fromLatin1(Names::filesDialog) << "png";
        QTest::newRow("photos, jpeg") << QString::fromLatin1(Names::overlayPhotosButton)
                                      << QString::fromLatin1(Names::photosDialog) << "jpg";
    }

    void aPickedImageOfAnotherSizeSetsTheSizeAndRefits() {
        QFETCH(QString, button);
        QFETCH(QString, dialog);
        QFETCH(QString, format);
        Designer d;
        QVERIFY2(d.open(), qPrintable(d.scene.errorString()));
        QTemporaryDir dir;
        const QString path = dir.filePath("wide." + format);
        QVERIFY(FrameDesignerFixture::writeFile(
            path, FrameDesignerFixture::imageBytes({2400, 1000}, format.toLatin1())));
        // Zoomed and panned away first: the pick fits the new frame into the canvas.
        d.f.model->setZoom(1.2);
        // Zooming and panning first shows that the fit and centring come from the picked 2400 ×
        // 1000 image. For an area of 1048 × 848 the fit is min(1000/2400, 800/1000) ≈ 0.417,
        // limited by the width.
        d.drag(d.at({600, 900}) + QPoint(0, 0), d.at({600, 900}) + QPoint(-150, 80));
        const QByteArray dialogName = dialog.toLatin1();
        d.pick(button.toLatin1().constData(), dialogName.constData(), path);
        QTRY_COMPARE(d.f.model->width(), 2400);
        QCOMPARE(d.f.model->height(), 1000);
        QQuickItem *area = d.find(Names::canvasArea);
        const double fitted = std::min((area->width() - 48) / 2400, (area->height() - 48) / 1000);
        QTRY_VERIFY(qAbs(d.f.model->zoom() - fitted) < 1e-9);
        QQuickItem *sheet = d.find(Names::frameCanvas);
        QTRY_COMPARE(sheet->x(), (area->width() - sheet->width()) / 2);
        QCOMPARE(sheet->y(), (area->height() - sheet->height()) / 2);
        QCOMPARE(d.text(Names::designerSizeLine),
                 QStringLiteral("2400 \u00D7 1000 px \u00B7 0 slots"));
        QCOMPARE(d.fieldText(Names::frameWidthField), QStringLiteral("2400"));
        QVERIFY(d.shown(Names::overlayPreview));
        // Neither the PNG nor the JPEG has an alpha channel.
        QVERIFY(d.shown(Names::noTransparencyBadge));
        QVERIFY(!d.shown(Names::designerError));
        // Only the Files row saves a screenshot, so one image covers both choosers.
        if (dialog == Names::filesDialog) {
            d.settle();
            d.scene.grab(QStringLiteral("frame-designer-overlay-no-transparency.png"));
        }
    }

    void anOverlayWithAlphaShowsNoWarningAndRemoveHidesIt() {
        // The fixture's stored overlay has alpha. Removing it hides the preview and its Remove
        // button and shows the Photos button again. The size stays as it was, and the removal
        // itself counts as an unsaved change.
        Designer d({}, true);
        QVERIFY2(d.open(), qPrintable(d.scene.errorString()));
        QVERIFY(d.shown(Names::overlayPreview));
        QVERIFY(!d.shown(Names::noTransparencyBadge));
        QVERIFY(d.shown(Names::removeOverlayButton));
        d.click(Names::removeOverlayButton);
        QVERIFY(!d.shown(Names::overlayPreview));
        QVERIFY(!d.shown(Names::removeOverlayButton));
        QVERIFY(d.shown(Names::overlayPhotosButton));
        QCOMPARE(d.f.model->width(), 1200);
        QVERIFY(d.f.model->hasChanges());
    }

    // The file is refused for its content, despite its .png name. The refused pick leaves no
    // overlay, the width at 1200, and no change.
    void aTextFileNamedPngIsNoImage() {
        Designer d;
        QVERIFY2(d.open(), qPrintable(d.scene.errorString()));
        QTemporaryDir dir;
        const QString path = dir.filePath("notes.png");
        QVERIFY(
            FrameDesignerFixture::writeFile(path, QByteArray("just some words, not a picture\n")));
        d.pick(Names::overlayFilesButton, Names::filesDialog, path);
        QTRY_VERIFY(d.shown(Names::designerError));
        QCOMPARE(d.textIn(QLatin1String(Names::designerError), "errorText"),
                 QStringLiteral("That file isn't an image this device can read."));
        QVERIFY(!d.f.model->hasOverlay());
        QCOMPARE(d.f.model->width(), 1200);
        QVERIFY(!d.f.model->hasChanges());
    }

    // Staff had scrolled the side panel down to the overlay's buttons: the refusal's line at
    // the top of the panel comes into sight.
    void aRefusedOverlayShowsItsErrorInSight() {
        Designer d;
        QVERIFY2(d.open(), qPrintable(d.scene.errorString()));
        // Four more slots make the side panel tall enough to scroll.
        for (int i = 0; i < 4; ++i)
            d.f.model->addSlot();
        QTemporaryDir dir;
        const QString path = dir.filePath("notes.png");
        QVERIFY(
            FrameDesignerFixture::writeFile(path, QByteArray("just some words, not a picture\n")));
        QQuickItem *panel = d.find(Names::designerSidePanel);
        QVERIFY(panel);
        // In sight means visible, not empty, and wholly inside the panel's viewport. The box is
        // mapped into the panel, so parts scrolled off fall outside 0..height.
        const auto inSight = [&](QQuickItem *item) {
            const QRectF box = item->mapRectToItem(panel, item->boundingRect());
            return item->isVisible() && box.height() > 0 && box.top() >= 0 &&
                   box.bottom() <= panel->height();
        };
        for (int round = 0; round < 2; ++round) {
            QObject *dialog = d.popup(Names::filesDialog);
            FileDialogPick::startIn(dialog, path);
            d.click(Names::overlayFilesButton);
            // Scrolled down, as far as the panel goes.
            panel->setProperty(
                "contentY",
                std::max(0.0, panel->property("contentHeight").toDouble() - panel->height()));
            d.scene.grab();
            QQuickItem *error = d.find(Names::designerError);
            QVERIFY(error);
            // Before the first refusal, the error line is either absent or out of view at the top
            // of the scrolled panel.
            if (round == 0)
                QVERIFY(!inSight(error));
            FileDialogPick::choose(d.scene, dialog, path);
            // The same refusal again (round 1) is brought into sight too.
            QTRY_VERIFY(d.shown(Names::designerError));
            QCOMPARE(d.textIn(QLatin1String(Names::designerError), "errorText"),
                     QStringLiteral("That file isn't an image this device can read."));
            // After each refusal the panel scrolls back to the error line, even in round 1, when
            // the message is the same one already shown.
            QTRY_VERIFY(inSight(error));
        }
        d.settle();
        d.scene.grab(QStringLiteral("frame-designer-refused-overlay.png"));
    }

    // Names match whatever the case of their extension, "Up" stops at the kiosk user's home,
    // and the folder line names the folder whose rows are shown.
    void thePickerListsEveryCaseAndStaysInHome() {
        Designer d;
        QVERIFY2(d.open(), qPrintable(d.scene.errorString()));
        QTemporaryDir home;
        QVERIFY(QDir(home.path()).mkpath(QStringLiteral("Pictures/trip")));
        const QByteArray png = FrameDesignerFixture::imageBytes({640, 960}, "png", true);
        // Upper- and mixed-case image names are written beside a .TXT file and a subfolder. Every
        // image row and the folder must be listed; the text file must not.
        for (const QString &name :
             {QStringLiteral("Pictures/A.PNG"), QStringLiteral("Pictures/FRAME.PNG"),
              QStringLiteral("Pictures/party.WebP"), QStringLiteral("Pictures/notes.TXT"),
              QStringLiteral("Pictures/trip/b.png")})
            QVERIFY(FrameDesignerFixture::writeFile(home.filePath(name), png));
        QObject *files = d.popup(Names::filesDialog);
        // homeFolder bounds Up at the temporary home, and currentFolder starts the listing in
        // Pictures.
        files->setProperty("homeFolder", QUrl::fromLocalFile(home.path()));
        files->setProperty("currentFolder",
                           QUrl::fromLocalFile(home.filePath(QStringLiteral("Pictures"))));
        d.click(Names::overlayFilesButton);
        QTRY_VERIFY(files->property("opened").toBool());
        const auto row = [&](const QString &name) {
            return d.shown(QLatin1String(Names::pickerRowPrefix) + name);
        };
        QTRY_VERIFY(row(QStringLiteral("A.PNG")));
        QVERIFY(row(QStringLiteral("FRAME.PNG")));
        QVERIFY(row(QStringLiteral("party.WebP")));
        QVERIFY(row(QStringLiteral("trip")));
        QVERIFY(!row(QStringLiteral("notes.TXT")));
        QCOMPARE(d.text(Names::pickerFolder), home.filePath(QStringLiteral("Pictures")));
        d.settle();
        d.scene.grab(QStringLiteral("frame-designer-picker-upper-case.png"));

        // Into a subfolder: the line names it at once, and no row of the folder left shows.
        d.click(QLatin1String(Names::pickerRowPrefix) + QStringLiteral("trip"));
        QCOMPARE(d.text(Names::pickerFolder), home.filePath(QStringLiteral("Pictures/trip")));
        // This is checked without waiting: the old rows must vanish as soon as the folder changes,
        // before the new listing arrives.
        QVERIFY(!row(QStringLiteral("A.PNG")));
        QTRY_VERIFY(row(QStringLiteral("b.png")));
        QCOMPARE(d.text(Names::pickerFolder), home.filePath(QStringLiteral("Pictures/trip")));

        // Up twice reaches home, and there "Up" stops.
        d.click(Names::pickerUpButton);
        QTRY_VERIFY(row(QStringLiteral("A.PNG")));
        QTRY_VERIFY(d.find(Names::pickerUpButton)->isEnabled());
        d.click(Names::pickerUpButton);
        QTRY_VERIFY(row(QStringLiteral("Pictures")));
        QCOMPARE(d.text(Names::pickerFolder), home.path());
        QTRY_VERIFY(!d.find(Names::pickerUpButton)->isEnabled());
        // At home Up is disabled, and a click on it must leave currentFolder at home.
        d.click(Names::pickerUpButton);
        QTest::qWait(100);
        QCOMPARE(files->property("currentFolder").toUrl(), QUrl::fromLocalFile(home.path()));
        QVERIFY(row(QStringLiteral("Pictures")));
    }

    // A folder's name may hold "#", "?" or "%", which in a URL's text would start a fragment,
    // a query or an escape: the chooser still opens the folder and lists its images, whether
    // it is tapped or the chooser opens in it, "Up" leaves it, and an image in it loads.
    void thePickerOpensFoldersWhateverTheirName_data() {
        QTest::addColumn<QString>("folder");
        QTest::newRow("hash") << QStringLiteral("party #1");
        QTest::newRow("question mark") << QStringLiteral("why?");
        QTest::newRow("percent") << QStringLiteral("50% off");
        QTest::newRow("percent escapes") << QStringLiteral("%41%2F%23");
        QTest::newRow("all of them") << QStringLiteral("#?%20");
    }

    void thePickerOpensFoldersWhateverTheirName() {
        QFETCH(QString, folder);
        Designer d;
        QVERIFY2(d.open(), qPrintable(d.scene.errorString()));
        QTemporaryDir home;
        const QString pictures = home.filePath(QStringLiteral("Pictures"));
        // The folder is joined as plain path text, and every later check compares against this raw
        // path, never a URL-escaped form.
        const QString inside = pictures + QLatin1Char('/') + folder;
        QVERIFY(QDir().mkpath(inside));
        const QByteArray png = FrameDesignerFixture::imageBytes({640, 960}, "png", true);
        QVERIFY(FrameDesignerFixture::writeFile(inside + QStringLiteral("/inside.png"), png));
        QVERIFY(FrameDesignerFixture::writeFile(pictures + QStringLiteral("/outside.png"), png));
        QObject *files = d.popup(Names::filesDialog);
        files->setProperty("homeFolder", QUrl::fromLocalFile(home.path()));
        files->setProperty("currentFolder", QUrl::fromLocalFile(pictures));
        d.click(Names::overlayFilesButton);
        QTRY_VERIFY(files->property("opened").toBool());
        const auto row = [&](const QString &name) {
            return d.shown(QLatin1String(Names::pickerRowPrefix) + name);
        };
        QTRY_VERIFY(row(folder));
        QVERIFY(row(QStringLiteral("outside.png")));

        d.click(QLatin1String(Names::pickerRowPrefix) + folder);
        QCOMPARE(d.text(Names::pickerFolder), inside);
        QTRY_VERIFY(row(QStringLiteral("inside.png")));
        QVERIFY(!row(QStringLiteral("outside.png")));
        QVERIFY(!d.shown(Names::pickerEmpty));
        d.settle();
        // The data tag, with spaces turned into dashes, gives each folder name its own screenshot.
        d.scene.grab(QStringLiteral("frame-designer-picker-folder-%1.png")
                         .arg(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-')));

        d.click(Names::pickerUpButton);
        QTRY_VERIFY(row(QStringLiteral("outside.png")));
        QCOMPARE(d.text(Names::pickerFolder), pictures);
        d.click(Names::pickerCancelButton);
        QTRY_VERIFY(!files->property("visible").toBool());

        // Opened in the folder itself; the image chosen there is the one loaded.
        QSignalSpy loads(d.f.model.get(), &FrameDesignerViewModel::overlayLoaded);
        // This time the chooser opens straight inside the odd folder, and the chosen inside.png,
        // 640 px wide, must be the image loaded.
        files->setProperty("currentFolder", QUrl::fromLocalFile(inside));
        d.click(Names::overlayFilesButton);
        FileDialogPick::choose(d.scene, files, inside + QStringLiteral("/inside.png"));
        QTRY_COMPARE(loads.count(), 1);
        QCOMPARE(d.f.model->width(), 640);
    }

    void oneFilePickedTwiceLoadsTwice() {
        Designer d;
        QVERIFY2(d.open(), qPrintable(d.scene.errorString()));
        QTemporaryDir dir;
        const QString path = dir.filePath("frame.png");
        QVERIFY(FrameDesignerFixture::writeFile(
            path, FrameDesignerFixture::imageBytes({800, 1600}, "png", true)));
        // Picking the same path a second time must still load again; that second load resets the
        // typed 900 back to the image's 800.
        QSignalSpy loads(d.f.model.get(), &FrameDesignerViewModel::overlayLoaded);
        d.pick(Names::overlayPhotosButton, Names::photosDialog, path);
        QTRY_COMPARE(loads.count(), 1);
        QCOMPARE(d.f.model->width(), 800);
        d.typeInto(Names::frameWidthField, QStringLiteral("900"));
        d.pressReturn();
        QCOMPARE(d.f.model->width(), 900);
        d.pick(Names::overlayPhotosButton, Names::photosDialog, path);
        QTRY_COMPARE(loads.count(), 2);
        QCOMPARE(d.f.model->width(), 800);
        QVERIFY(!d.shown(Names::noTransparencyBadge));
    }

    // The chooser is made for a finger: rows and buttons at least 44 pt high. Nothing looks
    // chosen until a file is tapped, "Open" takes exactly the highlighted row, and a tap on a
    // folder opens it.
    void thePickerIsMadeForAFinger() {
        Designer d;
        QVERIFY2(d.open(), qPrintable(d.scene.errorString()));
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("older")));
        for (const QString &name :
             {QStringLiteral("a.png"), QStringLiteral("b.png"), QStringLiteral("older/c.png")}) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(FrameDesignerFixture::imageBytes({640, 960}, "png", true));
        }
        {
            QFile notes(dir.filePath(QStringLiteral("notes.txt")));
            QVERIFY(notes.open(QIODevice::WriteOnly));
        }
        QObject *files = d.popup(Names::filesDialog);
        // The chooser starts in a.png's folder, yet no row is highlighted and Open stays disabled
        // until a row is tapped.
        FileDialogPick::startIn(files, dir.filePath(QStringLiteral("a.png")));
        d.click(Names::overlayFilesButton);
        QTRY_VERIFY(files->property("opened").toBool());
        const auto row = [&](const QString &name) {
            return d.find(QLatin1String(Names::pickerRowPrefix) + name);
        };
        QTRY_VERIFY(row(QStringLiteral("a.png")));
        QVERIFY(row(QStringLiteral("older")));
        QVERIFY(!row(QStringLiteral("notes.txt")));
        // Open, Cancel and Up must each be at least 44 pt high, like every listed row.
        for (const char *name :
             {Names::pickerOpenButton, Names::pickerCancelButton, Names::pickerUpButton})
            QVERIFY2(d.find(name)->height() >= 44, name);
        for (const QString &name :
             {QStringLiteral("a.png"), QStringLiteral("b.png"), QStringLiteral("older")}) {
            QVERIFY2(row(name)->height() >= 44, qPrintable(name));
            QVERIFY2(!row(name)->property("highlighted").toBool(), qPrintable(name));
        }
        QVERIFY(!d.find(Names::pickerOpenButton)->isEnabled());
        d.settle();
        d.scene.grab(QStringLiteral("frame-designer-file-picker.png"));

        d.click(QLatin1String(Names::pickerRowPrefix) + QStringLiteral("b.png"));
        QTRY_VERIFY(row(QStringLiteral("b.png"))->property("highlighted").toBool());
        QVERIFY(!row(QStringLiteral("a.png"))->property("highlighted").toBool());
        QVERIFY(d.find(Names::pickerOpenButton)->isEnabled());
        QCOMPARE(files->property("highlightedFile").toUrl(),
                 QUrl::fromLocalFile(dir.filePath(QStringLiteral("b.png"))));

        // Into a folder and back up: the highlight does not follow into another folder.
        d.click(QLatin1String(Names::pickerRowPrefix) + QStringLiteral("older"));
        QTRY_VERIFY(row(QStringLiteral("c.png")));
        QVERIFY(!row(QStringLiteral("c.png"))->property("highlighted").toBool());
        QVERIFY(!d.find(Names::pickerOpenButton)->isEnabled());
        d.click(Names::pickerUpButton);
        QTRY_VERIFY(row(QStringLiteral("a.png")));

        d.click(QLatin1String(Names::pickerRowPrefix) + QStringLiteral("a.png"));
        QTRY_VERIFY(d.find(Names::pickerOpenButton)->isEnabled());
        d.click(Names::pickerOpenButton);
        QTRY_VERIFY(!files->property("visible").toBool());
        // Open takes the highlighted a.png as selectedFile, and the model loads it as a 640 × 960
        // overlay.
        QCOMPARE(files->property("selectedFile").toUrl(),
                 QUrl::fromLocalFile(dir.filePath(QStringLiteral("a.png"))));
        QTRY_COMPARE(d.f.model->width(), 640);
        QCOMPARE(d.f.model->height(), 960);
    }

    // The choosers open in the kiosk user's Pictures folder, or home when it has none.
    void thePickersStartInPicturesOrHome_data() {
        QTest::addColumn<bool>("hasPictures");
        QTest::newRow("with a Pictures folder") << true;
        QTest::newRow("without one") << false;
    }

    void thePickersStartInPicturesOrHome() {
        QFETCH(bool, hasPictures);
        QTemporaryDir home;
        if (hasPictures)
            QVERIFY(QDir(home.path()).mkpath(QStringLiteral("Pictures")));
        // HOME and XDG_CONFIG_HOME point at the temporary home, with a config folder that does not
        // exist, so QStandardPaths finds no user-dirs file and resolves Pictures under home.
        // startFolder() is read while they are set. Both are restored before any comparison, so a
        // failed QCOMPARE cannot leave them changed.
        const QByteArray oldHome = qgetenv("HOME");
        const bool hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        // No user-dirs file: the folders are home's own.
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
        FrameDesignerFixture f;
        const QUrl folder = f.model->startFolder();
        qputenv("HOME", oldHome);
        if (!hadConfig)
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", oldConfig);
        QCOMPARE(folder, QUrl::fromLocalFile(hasPictures ? home.filePath(QStringLiteral("Pictures"))
                                                         : home.path()));
    }

    void thePickersOpenInTheWindow() {
        Designer d;
        QVERIFY2(d.open(), qPrintable(d.scene.errorString()));
        QObject *photos = d.view->findChild<QObject *>(QLatin1String(Names::photosDialog));
        QVERIFY(photos);
        QCOMPARE(photos->property("currentFolder").toUrl(), d.f.model->startFolder());
        // Photos accepts JPEG as well, while Files takes only PNG and WebP.
        QCOMPARE(photos->property("nameFilters").toStringList(),
                 (QStringList{"*.png", "*.jpg", "*.jpeg", "*.webp"}));
        QObject *files = d.view->findChild<QObject *>(QLatin1String(Names::filesDialog));
        // Never the folder the booth was started from.
        QCOMPARE(files->property("currentFolder").toUrl(), d.f.model->startFolder());
        QVERIFY(files->property("currentFolder").toUrl() !=
                QUrl::fromLocalFile(QDir::currentPath()));
        QCOMPARE(files->property("nameFilters").toStringList(), (QStringList{"*.png", "*.webp"}));
        d.click(Names::overlayFilesButton);
        QTRY_VERIFY(files->property("visible").toBool());
        // Not a window of its own: the dialog is drawn inside the designer's window.
        QCOMPARE(QGuiApplication::topLevelWindows().size(), 1);
        d.settle();
        d.scene.grab(QStringLiteral("frame-designer-file-dialog.png"));
        // Rejecting through the dialog's own method closes it with no error line and no edit to
        // the frame.
        QMetaObject::invokeMethod(files, "reject");
        QTRY_VERIFY(!files->property("visible").toBool());
        QVERIFY(!d.shown(Names::designerError));
        QVERIFY(!d.f.model->hasChanges());
    }

private:
    // Replaced in init and finished in cleanup, so each test function has its own guard.
    std::unique_ptr<QmlWarningGuard> m_warnings;
};

QTEST_MAIN(TestFrameDesignerView)
#include "tst_FrameDesignerView.moc"
