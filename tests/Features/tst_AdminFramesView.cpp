/*
 * Drives AdminFramesView on its own over the fixture's AdminFramesViewModel, acting as a user
 * would through clicks, key presses and direct property writes. FramesScreen wraps a QuickScene
 * with lookups by object name across the whole window, popups included, and with a click that
 * renders a frame before aiming at an item's centre. Each test seeds categories and frames through
 * the fixture before open(), then waits with the QTRY_ macros, because the model's reads and
 * writes answer through the event loop. WriteLock keeps a creation in flight, and statements run
 * by hand on the database force failures. Many tests also save screenshots once settle() has let
 * transitions end.
 */
#include "support/AdminFramesFixture.h"
#include "support/FileDialogPick.h"
#include "support/ObjectNames.h"
#include "support/QmlWarningGuard.h"
#include "support/QuickScene.h"

#include <SQLiteCpp/Database.h>

#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
namespace Names = ObjectNames::AdminFrames;
namespace Designer = ObjectNames::FrameDesigner;
namespace Kit = ObjectNames::AdminShell;

// The page alone, without the shell; open() supplies its model as the one initial property.
const QByteArray framesQml = R"QML(
import QtQuick
import Kilapo.Features.AdminFrames
AdminFramesView {}
)QML";

// Holds the database's write lock while it lives, so a creation waits in its write.
struct WriteLock {
    SQLite::Database db;
    // Opens a second connection to the same file. BEGIN IMMEDIATE takes the write lock at once, so
    // the model's insert waits until the destructor's ROLLBACK releases it at the end of the
    // enclosing block.
    explicit WriteLock(const QString &path) : db(path.toStdString(), SQLite::OPEN_READWRITE) {
        db.exec("BEGIN IMMEDIATE");
    }
    ~WriteLock() { db.exec("ROLLBACK"); }
};

struct FramesScreen : AdminFramesFixture {
    QuickScene scene;

    // True when the scene loads and yields a root object; on failure the reason is in
    // scene.errorString().
    bool open() {
        return scene.load(framesQml, {{"model", QVariant::fromValue(&model)}}) != nullptr;
    }

    // Anywhere in the window, popups included.
    [[nodiscard]] QQuickItem *find(const QString &name) const { return scene.findInWindow(name); }
    [[nodiscard]] QQuickItem *find(const char *name) const { return find(QLatin1String(name)); }

    [[nodiscard]] bool shown(const QString &name) const { return scene.isShownInWindow(name); }
    [[nodiscard]] bool shown(const char *name) const { return shown(QLatin1String(name)); }

    // Empty both when no item has that name and when the item has no text property.
    [[nodiscard]] QString text(const QString &name) const {
        QQuickItem *item = find(name);
        return item ? item->property("text").toString() : QString();
    }
    [[nodiscard]] QString text(const char *name) const { return text(QLatin1String(name)); }

    // The text of `name` inside the item `within`.
    [[nodiscard]] QString textIn(const char *within, const char *name) const {
        // Searches only under within, because the shared empty-state title and message names
        // appear in both noFramesState and noMatchState.
        QQuickItem *item = findVisual(find(within), QLatin1String(name));
        return item ? item->property("text").toString() : QString();
    }

    void click(const QString &name) {
        QQuickItem *item = find(name);
        // QVERIFY2 returns from this helper only, so a missing item records the failure while the
        // calling test keeps running.
        QVERIFY2(item, qPrintable(name));
        // A frame first: positioners place their items when the window is polished.
        scene.grab();
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(scene.window(), Qt::LeftButton, {}, centre.toPoint());
    }
    void click(const char *name) { click(QLatin1String(name)); }

    [[nodiscard]] QObject *popup(const char *name) const {
        // Popups are looked up as QObject children of the page root, not in the visual tree.
        // isOpen reads their opened property and is false when the page or the popup is missing.
        QQuickItem *root = scene.find(QLatin1String(Names::adminFrames));
        return root ? root->findChild<QObject *>(QLatin1String(name)) : nullptr;
    }
    [[nodiscard]] bool isOpen(const char *name) const {
        QObject *p = popup(name);
        return p && p->property("opened").toBool();
    }

    // Per-frame items are named by a prefix joined directly to the frame's record id.
    [[nodiscard]] static QString card(const char *prefix, const FrameDetail &frame) {
        return QLatin1String(prefix) + frame.record.id;
    }

    // Writes the field's text directly instead of typing, which is enough to enable the sheet's
    // primary button.
    void typeName(const QString &name) { find(Names::frameNameField)->setProperty("text", name); }

    void openSheet() {
        click(Names::newFrameButton);
        // A timeout here returns from openSheet only, so the test goes on with the sheet shut.
        QTRY_VERIFY(isOpen(Names::newFrameSheet));
    }

    void settle() {
        QTest::qWait(250); // popups' and the chevron's transitions
    }
};

} // namespace

class TestAdminFramesView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Fixes the default locale so the expected texts do not depend on the machine's locale;
    // cleanupTestCase sets it back to C.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }
    void init() { m_warnings = std::make_unique<QmlWarningGuard>(); }
    void cleanup() { QmlWarningGuard::finish(m_warnings); }

    void nothingShowsBeforeTheFirstLoad() {
        FramesScreen s;
        s.addFrame(QStringLiteral("Classic"), s.addCategory(QStringLiteral("Weddings")));
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));
        // The reads answer through the event loop: nothing has come back yet.
        QVERIFY(!s.model.isLoaded());
        // Before the first answer, neither the empty state, the filters nor the grid appears, so
        // no empty state flashes over stored frames. The new-frame button shows from the start.
        QVERIFY(!s.shown(Names::noFramesState));
        QVERIFY(!s.shown(Names::filterCard));
        QVERIFY(!s.shown(Names::framesGrid));
        QVERIFY(s.shown(Names::newFrameButton));
        QTRY_VERIFY(s.shown(Names::filterCard));
        QVERIFY(s.shown(Names::framesGrid));
    }

    // Rows: whether the one category is active, the expected empty-state message and the
    // screenshot name. A category that is only archived gets the message pointing at the
    // Categories page.
    void emptyStates_data() {
        QTest::addColumn<bool>("active");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("screenshot");
        QTest::newRow("with a category")
            << true << "Create a frame to define where photos appear on the printed strip."
            << "admin-frames-empty.png";
        QTest::newRow("only archived categories")
            << false
            << "Add a category on the Categories page first, then create a frame and place its "
               "photo slots."
            << "admin-frames-empty-no-category.png";
    }

    void emptyStates() {
        QFETCH(bool, active);
        QFETCH(QString, message);
        QFETCH(QString, screenshot);
        FramesScreen s;
        // The second argument archives the category, so "active" false leaves only an archived
        // one.
        s.addCategory(QStringLiteral("Weddings"), !active);
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));
        QTRY_VERIFY(s.shown(Names::noFramesState));
        QVERIFY(!s.shown(Names::filterCard));
        QVERIFY(!s.shown(Names::framesError));
        QCOMPARE(s.textIn(Names::noFramesState, Kit::emptyStateTitle),
                 QStringLiteral("No frames yet"));
        QCOMPARE(s.textIn(Names::noFramesState, Kit::emptyStateMessage), message);
        s.settle();
        s.scene.grab(screenshot);
    }

    void onlyArchivedCategoriesAskForOne_data() {
        // opens is the number of openCategories signals the button should emit: one for the
        // Categories button and none for Cancel.
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("opens");
        QTest::newRow("open categories") << QString::fromLatin1(Names::openCategoriesButton) << 1;
        QTest::newRow("cancel") << QString::fromLatin1(Names::needsCategoryCancelButton) << 0;
    }

    void onlyArchivedCategoriesAskForOne() {
        QFETCH(QString, button);
        QFETCH(int, opens);
        FramesScreen s;
        s.addCategory(QStringLiteral("Retro"), true);
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));
        QTRY_VERIFY(s.model.isLoaded());
        // The string form of SIGNAL spies on the page root's QML signal, which has no C++ member
        // pointer.
        QSignalSpy asks(s.scene.find(QLatin1String(Names::adminFrames)), SIGNAL(openCategories()));
        s.click(Names::newFrameButton);
        QTRY_VERIFY(s.isOpen(Names::needsCategoryAlert));
        // With only archived categories, the new-frame button raises the alert instead of the
        // sheet.
        QVERIFY(!s.isOpen(Names::newFrameSheet));
        QCOMPARE(s.text("needsCategoryAlertTitle"), QStringLiteral("Add a category first"));
        QCOMPARE(s.text("needsCategoryAlertMessage"),
                 QStringLiteral("Every frame belongs to a category. Add one on the Categories "
                                "page, then create the frame."));
        if (opens == 1) {
            s.settle();
            s.scene.grab(QStringLiteral("admin-frames-needs-category.png"));
        }
        s.click(button);
        QTRY_VERIFY(!s.isOpen(Names::needsCategoryAlert));
        QCOMPARE(asks.count(), opens);
        // Either button clears the model's flag, which is why the next click can raise the alert
        // again.
        QVERIFY(!s.model.showsNeedsCategory());
        // It can come again.
        s.click(Names::newFrameButton);
        QTRY_VERIFY(s.isOpen(Names::needsCategoryAlert));
    }

    void theCategoryMenuOffersActiveCategories() {
        FramesScreen s;
        s.addCategory(QStringLiteral("Anniversary"), true);
        const QString birthday = s.addCategory(QStringLiteral("Birthday"));
        const QString weddings = s.addCategory(QStringLiteral("Weddings"));
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));
        QTRY_VERIFY(s.model.isLoaded());
        s.openSheet();
        // Anniversary is archived, so the sheet preselects Birthday, the first active category.
        QCOMPARE(s.model.sheetCategoryId(), birthday);
        s.click(Names::categoryPicker);
        QTRY_VERIFY(s.shown(QStringLiteral("categoryOption1")));
        // Options are numbered from 0 over active categories only: Birthday is 0, Weddings is 1
        // and there is no 2, so the archived one is left out.
        QVERIFY(!s.find(QStringLiteral("categoryOption2")));
        s.settle();
        s.scene.grab(QStringLiteral("admin-frames-category-menu.png"));
        s.click(QStringLiteral("categoryOption1"));
        QTRY_COMPARE(s.model.sheetCategoryId(), weddings);
        QCOMPARE(s.find(Names::categoryPicker)->property("label").toString(),
                 QStringLiteral("Weddings"));
    }

    void aCreationClosesTheSheetThenOpensTheDesigner() {
        FramesScreen s;
        s.addCategory(QStringLiteral("Weddings"));
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));
        QTRY_VERIFY(s.model.isLoaded());
        s.openSheet();
        QCOMPARE(s.text(Kit::sheetTitle), QStringLiteral("New frame"));
        QCOMPARE(s.text(Kit::sheetSubtitle),
                 QStringLiteral("Starts at 1200 \u00D7 1200 px with no slots. The designer opens "
                                "next."));
        // The primary button stays disabled until a name is typed.
        QVERIFY(!s.find(Kit::sheetPrimaryButton)->isEnabled());
        QCOMPARE(s.find(Names::categoryPicker)->property("label").toString(),
                 QStringLiteral("Weddings"));
        s.settle();
        s.scene.grab(QStringLiteral("admin-frames-sheet-disabled.png"));

        // Padded with spaces; the designer title below shows the name trimmed.
        s.typeName(QStringLiteral("  Summer Strip "));
        QTRY_VERIFY(s.find(Kit::sheetPrimaryButton)->isEnabled());
        // Counts designingChanged so the test can show that a single creation opens the designer
        // exactly once.
        QSignalSpy designing(&s.model, &AdminFramesViewModel::designingChanged);
        s.click(Kit::sheetPrimaryButton);
        QTRY_VERIFY(s.model.isDesigning());
        QVERIFY(!s.isOpen(Names::newFrameSheet));
        QTRY_VERIFY(s.shown(Designer::frameDesignerView));
        QCOMPARE(s.text(Designer::designerTitle), QStringLiteral("Summer Strip"));
        QCOMPARE(designing.count(), 1);
        // The new frame has the 1200 px width the subtitle promises and no slots.
        QCOMPARE(s.model.designing()->record.width, qint64(1200));
        QVERIFY(s.model.designing()->slots.empty());
        s.settle();
        s.scene.grab(QStringLiteral("admin-frames-designer-cover.png"));

        s.click(Designer::designerBackButton);
        QTRY_VERIFY(!s.model.isDesigning());
        QTRY_VERIFY(!s.shown(Designer::frameDesignerView));
        // After the designer closes, the created frame, at the front of frames(), has its card in
        // the grid.
        QTRY_VERIFY(s.shown(FramesScreen::card(Names::frameCardPrefix, s.model.frames().front())));
    }

    void aFrameDesignedFromTheSheetIsStoredAndShownOnItsCard() {
        FramesScreen s;
        s.addCategory(QStringLiteral("Weddings"));
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));
        QTRY_VERIFY(s.model.isLoaded());
        s.openSheet();
        s.typeName(QStringLiteral("Garden Party"));
        QTRY_VERIFY(s.find(Kit::sheetPrimaryButton)->isEnabled());
        s.click(Kit::sheetPrimaryButton);
        QTRY_VERIFY(s.shown(Designer::frameDesignerView));
        s.settle();
        QCOMPARE(s.text(Designer::designerTitle), QStringLiteral("Garden Party"));

        s.click(Designer::addSlotButton);
        s.click(Designer::addSlotButton);
        // Multiplying slot 0 adds a clone rather than a slot: the size line still says 2 slots,
        // and the stored slot 0 has one clone.
        s.click(ObjectNames::numbered(Designer::multiplySlotButtonPrefix, 0));
        QCOMPARE(s.text(Designer::designerSizeLine),
                 QStringLiteral("1200 \u00D7 1200 px \u00B7 2 slots"));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("garden.png"));
        {
            // A 900 × 1350 overlay; choosing it makes the frame take the image's size, as the size
            // line then shows.
            QImage overlay(QSize(900, 1350), QImage::Format_ARGB32);
            overlay.fill(QColor(0x2e, 0x8b, 0x57, 200));
            QVERIFY(overlay.save(path, "PNG"));
        }
        QQuickItem *view = s.find(Designer::frameDesignerView);
        QObject *dialog = view->findChild<QObject *>(QLatin1String(Designer::filesDialog));
        QVERIFY(dialog);
        // Points the dialog at the file before the button opens it, then picks the file once it is
        // open.
        FileDialogPick::startIn(dialog, path);
        s.click(Designer::overlayFilesButton);
        FileDialogPick::choose(s.scene, dialog, path);
        QTRY_COMPARE(s.text(Designer::designerSizeLine),
                     QStringLiteral("900 \u00D7 1350 px \u00B7 2 slots"));
        s.settle();
        s.scene.grab(QStringLiteral("admin-frames-designer-before-save.png"));

        s.click(Designer::designerSaveButton);
        QTRY_VERIFY(!s.model.isDesigning());
        QTRY_VERIFY(!s.shown(Designer::frameDesignerView));
        QTRY_COMPARE(s.model.frames().size(), std::size_t(1));
        const FrameDetail created = s.model.frames().front();
        // The reload after the designer closes brings the stored frame to its card.
        QTRY_COMPARE(s.text(FramesScreen::card(Names::frameCaptionPrefix, created)),
                     QStringLiteral("Weddings \u00B7 2 slots \u00B7 900\u00D71350"));
        QVERIFY(s.shown(FramesScreen::card(Names::frameCardPrefix, created)));
        const FrameDetail stored = s.model.frames().front();
        QCOMPARE(stored.slots.size(), std::size_t(2));
        QCOMPARE(stored.slots[0].clones.size(), std::size_t(1));
        QVERIFY(stored.record.frameImagePath);
        // The overlay file on disk, found through the fixture from the stored frame, has the
        // chosen image's size.
        QCOMPARE(QImage(s.overlayFile(stored)).size(), QSize(900, 1350));
        QTRY_COMPARE(s.find(FramesScreen::card(Names::framePreviewPrefix, stored))
                         ->property("overlay")
                         .value<QImage>()
                         .size(),
                     QSize(900, 1350));
        s.settle();
        s.scene.grab(QStringLiteral("admin-frames-designed-card.png"));
    }

    void theSaveKeyWorksInTheDesignerOverThePage() {
        FramesScreen s;
        const QString weddings = s.addCategory(QStringLiteral("Weddings"));
        const FrameDetail classic = s.addFrame(QStringLiteral("Classic"), weddings, 0, {1});
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));
        // The window must be active for the Ctrl+S shortcut's key event to reach it.
        s.scene.window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(s.scene.window()));
        QTRY_VERIFY(s.shown(FramesScreen::card(Names::editFrameButtonPrefix, classic)));
        s.click(FramesScreen::card(Names::editFrameButtonPrefix, classic));
        QTRY_VERIFY(s.shown(Designer::frameDesignerView));
        s.settle();
        // The field wraps its input, which is exposed as the input property; focus goes there so
        // the shortcut is pressed from inside a text field.
        QQuickItem *width =
            s.find(Designer::frameWidthField)->property("input").value<QQuickItem *>();
        width->forceActiveFocus();
        QVERIFY(width->hasActiveFocus());
        width->setProperty("text", QStringLiteral("1000"));
        QTest::keyClick(s.scene.window(), Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(!s.model.isDesigning());
        // The new width is saved while the height stays at 1800, and a single slot is worded in
        // the singular.
        QTRY_COMPARE(s.text(FramesScreen::card(Names::frameCaptionPrefix, classic)),
                     QStringLiteral("Weddings \u00B7 1 slot \u00B7 1000\u00D71800"));
    }

    void cancelOrCloseOpensNothing_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("cancel") << QString::fromLatin1(Kit::sheetCancelButton);
        QTest::newRow("close") << QString::fromLatin1(Kit::sheetCloseButton);
    }

    void cancelOrCloseOpensNothing() {
        QFETCH(QString, button);
        FramesScreen s;
        s.addCategory(QStringLiteral("Weddings"));
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));
        QTRY_VERIFY(s.model.isLoaded());
        s.openSheet();
        s.typeName(QStringLiteral("Classic"));
        // Both Cancel and the close button shut the sheet without creating anything, even with a
        // name typed.
        s.click(button);
        QTRY_VERIFY(!s.isOpen(Names::newFrameSheet));
        s.settle();
        QVERIFY(!s.model.isDesigning());
        QVERIFY(!s.shown(Designer::frameDesignerView));
        QCOMPARE(s.storedFrames(), qint64(0));
    }

    void returnTwiceWhileSavingMakesOneFrame() {
        FramesScreen s;
        s.addCategory(QStringLiteral("Weddings"));
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));
        QTRY_VERIFY(s.model.isLoaded());
        s.openSheet();
        s.typeName(QStringLiteral("Classic"));
        {
            // While the lock lives, the first Return starts a creation that cannot finish, so
            // every later press arrives while it is still creating.
            WriteLock lock(s.db.path());
            s.find(Names::frameNameField)
                ->property("input")
                .value<QQuickItem *>()
                ->forceActiveFocus();
            QTest::keyClick(s.scene.window(), Qt::Key_Return);
            QTRY_VERIFY(s.model.isCreating());
            // The primary button shows its loading state for as long as the creation is held.
            QTRY_VERIFY(s.find(Kit::sheetPrimaryButton)->property("loading").toBool());
            // Return, Enter and a click each try to submit again; exactly one stored frame
            // afterwards shows that all three were ignored.
            QTest::keyClick(s.scene.window(), Qt::Key_Return);
            QTest::keyClick(s.scene.window(), Qt::Key_Enter);
            s.click(Kit::sheetPrimaryButton);
            s.settle();
            s.scene.grab(QStringLiteral("admin-frames-sheet-saving.png"));
        }
        QTRY_VERIFY(s.model.isDesigning());
        // Gives any second, queued creation time to land before the count.
        QTest::qWait(100);
        QCOMPARE(s.storedFrames(), qint64(1));
    }

    void aSheetClosedWhileCreatingOpensNothingLater() {
        FramesScreen s;
        s.addCategory(QStringLiteral("Weddings"));
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));
        QTRY_VERIFY(s.model.isLoaded());
        s.openSheet();
        s.typeName(QStringLiteral("Classic"));
        {
            // Holds the creation in flight so the sheet can be cancelled before it finishes.
            WriteLock lock(s.db.path());
            s.click(Kit::sheetPrimaryButton);
            QTRY_VERIFY(s.model.isCreating());
            s.click(Kit::sheetCancelButton);
            QTRY_VERIFY(!s.isOpen(Names::newFrameSheet));
        }
        // The frame is made and shows in the grid; the designer stays shut.
        QTRY_COMPARE(s.loadedNames(), QStringList{"Classic"});
        QTRY_VERIFY(s.shown(Names::framesGrid));
        s.settle();
        QVERIFY(!s.model.isDesigning());

        // The next sheet, closed with "Cancel", opens nothing either.
        s.openSheet();
        // The next sheet starts blank and not loading, so nothing from the cancelled creation
        // carries over.
        QCOMPARE(s.text(Names::frameNameField), QString());
        QVERIFY(!s.find(Kit::sheetPrimaryButton)->property("loading").toBool());
        s.click(Kit::sheetCancelButton);
        QTRY_VERIFY(!s.isOpen(Names::newFrameSheet));
        s.settle();
        QVERIFY(!s.model.isDesigning());
        QCOMPARE(s.storedFrames(), qint64(1));
    }

    void aFailedCreationShowsItsLine() {
        FramesScreen s;
        s.addCategory(QStringLiteral("Weddings"));
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));
        QTRY_VERIFY(s.model.isLoaded());
        // A trigger that aborts every insert into frames makes the creation fail without touching
        // the model.
        s.db.exec(QStringLiteral("CREATE TRIGGER refuse_frames BEFORE INSERT ON frames "
                                 "BEGIN SELECT RAISE(ABORT, 'no'); END"));
        s.openSheet();
        s.typeName(QStringLiteral("Classic"));
        s.click(Kit::sheetPrimaryButton);
        QTRY_VERIFY(s.shown(Kit::sheetError));
        QCOMPARE(s.find(Kit::sheetError)->property("text").toString(),
                 QStringLiteral("Couldn't create the frame. Try again."));
        // On failure the sheet stays open with the typed name kept, so the user can try again.
        QVERIFY(s.isOpen(Names::newFrameSheet));
        QCOMPARE(s.text(Names::frameNameField), QStringLiteral("Classic"));
        s.settle();
        s.scene.grab(QStringLiteral("admin-frames-sheet-failed.png"));
    }

    void deleteAsksFirst_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("deletes");
        QTest::newRow("cancel") << QString::fromLatin1(Names::cancelDeleteButton) << false;
        QTest::newRow("delete") << QString::fromLatin1(Names::confirmDeleteButton) << true;
    }

    void deleteAsksFirst() {
        QFETCH(QString, button);
        QFETCH(bool, deletes);
        FramesScreen s;
        const QString weddings = s.addCategory(QStringLiteral("Weddings"));
        // The trailing true gives the frame an overlay file, which the test then checks on disk;
        // {0, 1} gives it two slots.
        const FrameDetail classic =
            s.addFrame(QStringLiteral("Classic"), weddings, 0, {0, 1}, true);
        s.addFrame(QStringLiteral("Other"), weddings, 1);
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));
        QTRY_VERIFY(s.shown(FramesScreen::card(Names::frameCardPrefix, classic)));
        s.click(FramesScreen::card(Names::deleteFrameButtonPrefix, classic));
        QTRY_VERIFY(s.isOpen(Names::deleteFrameAlert));
        QCOMPARE(s.text("deleteFrameAlertTitle"), QStringLiteral("Delete frame?"));
        QCOMPARE(s.text(Names::deleteFrameAlertMessage),
                 QStringLiteral("\u201CClassic\u201D and its overlay image will be removed. Past "
                                "sessions keep the frame name. This can't be undone."));
        if (deletes) {
            s.settle();
            s.scene.grab(QStringLiteral("admin-frames-delete-alert.png"));
        }
        s.click(button);
        QTRY_VERIFY(!s.isOpen(Names::deleteFrameAlert));
        if (deletes) {
            // Confirming removes the card, deletes the overlay file and leaves only "Other"
            // stored; cancelling keeps all three.
            QTRY_VERIFY(!s.find(FramesScreen::card(Names::frameCardPrefix, classic)));
            QVERIFY(!QFile::exists(s.overlayFile(classic)));
            QCOMPARE(s.storedFrames(), qint64(1));
        } else {
            s.settle();
            QVERIFY(s.shown(FramesScreen::card(Names::frameCardPrefix, classic)));
            QVERIFY(QFile::exists(s.overlayFile(classic)));
            QCOMPARE(s.storedFrames(), qint64(2));
        }
        QVERIFY(!s.model.isDesigning());
    }

    void editAndPreviewOpenTheDesignerAndClosingReloads_data() {
        QTest::addColumn<QString>("opener");
        QTest::newRow("edit") << QString::fromLatin1(Names::editFrameButtonPrefix);
        QTest::newRow("preview") << QString::fromLatin1(Names::framePreviewButtonPrefix);
    }

    void editAndPreviewOpenTheDesignerAndClosingReloads() {
        QFETCH(QString, opener);
        FramesScreen s;
        const QString weddings = s.addCategory(QStringLiteral("Weddings"));
        const FrameDetail classic = s.addFrame(QStringLiteral("Classic"), weddings, 0, {1}, true);
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));
        QTRY_VERIFY(s.shown(FramesScreen::card(Names::frameCardPrefix, classic)));
        // Both the edit button and the preview open the designer, chosen by the prefix in this
        // row's data.
        s.click(opener + classic.record.id);
        QTRY_VERIFY(s.shown(Designer::frameDesignerView));
        QCOMPARE(s.text(Designer::designerTitle), QStringLiteral("Classic"));

        // Changed behind the page while the designer is open; shown once it closes.
        s.db.exec(QStringLiteral("UPDATE frames SET name = 'Renamed'"));
        s.click(Designer::designerBackButton);
        QTRY_VERIFY(!s.shown(Designer::frameDesignerView));
        QTRY_COMPARE(s.text(FramesScreen::card(Names::frameNamePrefix, classic)),
                     QStringLiteral("Renamed"));
    }

    void gridWithBadges() {
        FramesScreen s;
        const QString weddings = s.addCategory(QStringLiteral("Weddings"));
        const QString retro = s.addCategory(QStringLiteral("Retro"), true);
        // Built from an archived category with no slots, so its card should carry both the
        // archived badge and the no-slots badge.
        const FrameDetail empty = s.addFrame(QStringLiteral("Fresh Start"), retro, 3);
        const FrameDetail strip =
            s.addFrame(QStringLiteral("Summer Strip"), weddings, 2, {0, 0, 0}, true, 600, 1800);
        const FrameDetail hidden =
            s.addFrame(QStringLiteral("Retro Pop"), retro, 1, {1, 0}, true, 1800, 1200);
        // No slots and no overlay: the no-slots badge shows, and its preview's overlay image is
        // null.
        const FrameDetail plain = s.addFrame(QStringLiteral("Classic"), weddings, 0, {}, false);
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));
        QTRY_VERIFY(s.shown(FramesScreen::card(Names::frameCardPrefix, empty)));

        QVERIFY(s.shown(FramesScreen::card(Names::noSlotsBadgePrefix, empty)));
        QVERIFY(s.shown(FramesScreen::card(Names::archivedBadgePrefix, empty)));
        QVERIFY(!s.shown(FramesScreen::card(Names::noSlotsBadgePrefix, hidden)));
        QVERIFY(s.shown(FramesScreen::card(Names::archivedBadgePrefix, hidden)));
        QVERIFY(!s.shown(FramesScreen::card(Names::noSlotsBadgePrefix, strip)));
        QVERIFY(!s.shown(FramesScreen::card(Names::archivedBadgePrefix, strip)));
        QVERIFY(s.shown(FramesScreen::card(Names::noSlotsBadgePrefix, plain)));
        QCOMPARE(s.text(FramesScreen::card(Names::frameCaptionPrefix, strip)),
                 QStringLiteral("Weddings \u00B7 3 slots \u00B7 600\u00D71800"));
        QCOMPARE(s.text(FramesScreen::card(Names::frameCaptionPrefix, empty)),
                 QStringLiteral("Retro \u00B7 0 slots \u00B7 1200\u00D71800"));
        QVERIFY(!s.find(FramesScreen::card(Names::framePreviewPrefix, strip))
                     ->property("overlay")
                     .value<QImage>()
                     .isNull());
        QVERIFY(s.find(FramesScreen::card(Names::framePreviewPrefix, plain))
                    ->property("overlay")
                    .value<QImage>()
                    .isNull());
        // Columns at least 240 wide, 24 apart, in the page's column.
        QQuickItem *first = s.find(FramesScreen::card(Names::frameCardPrefix, empty));
        QQuickItem *second = s.find(FramesScreen::card(Names::frameCardPrefix, strip));
        QVERIFY(first->width() >= 240);
        // The grid places its cards at its next polish, which a slow machine may not have reached.
        QTRY_COMPARE(second->x() - (first->x() + first->width()), 24.0);
        // With no search and the default order, neither the count badge nor Reset shows.
        QVERIFY(!s.shown(Names::filterCountBadge));
        QVERIFY(!s.shown(Names::resetFiltersButton));
        s.settle();
        s.scene.grab(QStringLiteral("admin-frames-grid.png"));
    }

    void filtersCountAndFold() {
        FramesScreen s;
        const QString weddings = s.addCategory(QStringLiteral("Weddings"));
        const QStringList names{"Summer Strip", "Summer Classic", "Winter Strip", "Autumn",
                                "Spring Duo",   "Summer Quad",    "Retro Pop",    "Polaroid",
                                "Party Time",   "Grad 2025",      "Grad 2024",    "Classic"};
        for (int i = 0; i < names.size(); ++i)
            s.addFrame(names[i], weddings, i, std::vector<int>(std::size_t(i % 4), 0), false);
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));
        QTRY_VERIFY(s.shown(Names::filterCard));
        s.find(Names::frameSearchField)->setProperty("text", QStringLiteral("summer"));
        QTRY_VERIFY(s.shown(Names::filterCountBadge));
        QCOMPARE(s.find(Names::filterCountBadge)->property("title").toString(),
                 QStringLiteral("3 of 12"));
        QVERIFY(s.shown(Names::resetFiltersButton));
        QCOMPARE(s.model.cards()->count(), 3);
        s.settle();
        s.scene.grab(QStringLiteral("admin-frames-filtered.png"));

        // Folded: the controls go, the search and its count stay.
        s.click(Names::filterHeader);
        // Folding hides the filter controls but keeps the search applied, still 3 cards, and the
        // chevron turns to 180.
        QTRY_VERIFY(!s.shown(Names::filterRow));
        QVERIFY(s.shown(Names::filterCountBadge));
        QCOMPARE(s.model.cards()->count(), 3);
        QTRY_COMPARE(s.find(Names::filterChevron)->rotation(), 180.0);
        s.settle();
        s.scene.grab(QStringLiteral("admin-frames-filters-collapsed.png"));
        s.click(Names::filterHeader);
        QTRY_VERIFY(s.shown(Names::filterRow));

        // An order alone counts as a filter; "Reset" ends both.
        s.click(Names::resetFiltersButton);
        QTRY_VERIFY(!s.shown(Names::filterCountBadge));
        s.click(Names::sortPicker);
        // The sort menu's options are numbered from 0, and option 1 is Oldest.
        QTRY_VERIFY(s.shown(QStringLiteral("sortOption1")));
        s.settle();
        s.scene.grab(QStringLiteral("admin-frames-sort-menu.png"));
        s.click(QStringLiteral("sortOption1"));
        QTRY_COMPARE(s.model.sort(), FrameSort::Oldest);
        QCOMPARE(s.find(Names::sortPicker)->property("label").toString(), QStringLiteral("Oldest"));
        QTRY_COMPARE(s.find(Names::filterCountBadge)->property("title").toString(),
                     QStringLiteral("12 of 12"));
        s.click(Names::resetFiltersButton);
        QTRY_COMPARE(s.model.sort(), FrameSort::Newest);
        QVERIFY(!s.shown(Names::resetFiltersButton));
    }

    void noMatchKeepsTypedSpaces() {
        FramesScreen s;
        const QString weddings = s.addCategory(QStringLiteral("Weddings"));
        s.addFrame(QStringLiteral("Classic"), weddings, 0);
        s.addFrame(QStringLiteral("Summer Strip"), weddings, 1);
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));
        QTRY_VERIFY(s.shown(Names::framesGrid));
        // Spaces alone filter nothing.
        s.find(Names::frameSearchField)->setProperty("text", QStringLiteral("   "));
        QVERIFY(s.shown(Names::framesGrid));
        QVERIFY(!s.shown(Names::filterCountBadge));
        QCOMPARE(s.model.cards()->count(), 2);

        // With no match the grid gives way to the no-match state, while the filters stay so the
        // search can be changed. The message quotes the search as typed, spaces included.
        s.find(Names::frameSearchField)->setProperty("text", QStringLiteral("  zebra  "));
        QTRY_VERIFY(s.shown(Names::noMatchState));
        QVERIFY(!s.shown(Names::framesGrid));
        QVERIFY(s.shown(Names::filterCard));
        QCOMPARE(s.textIn(Names::noMatchState, Kit::emptyStateTitle),
                 QStringLiteral("No frames match"));
        QCOMPARE(s.textIn(Names::noMatchState, Kit::emptyStateMessage),
                 QStringLiteral("Nothing is named \u201C  zebra  \u201D."));
        s.settle();
        s.scene.grab(QStringLiteral("admin-frames-no-match.png"));

        // Set on the model directly, so the clear button is shown resetting the order along with
        // the search.
        s.model.setSort(FrameSort::Oldest);
        s.click(Names::clearFiltersButton);
        QTRY_VERIFY(s.shown(Names::framesGrid));
        QCOMPARE(s.model.searchText(), QString());
        QCOMPARE(s.model.sort(), FrameSort::Newest);
        QCOMPARE(s.text(Names::frameSearchField), QString());
        QCOMPARE(s.model.cards()->count(), 2);
    }

    void aFailedReloadKeepsTheCardsUnderTheLine() {
        FramesScreen s;
        const QString weddings = s.addCategory(QStringLiteral("Weddings"));
        const FrameDetail classic = s.addFrame(QStringLiteral("Classic"), weddings, 0);
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));
        QTRY_VERIFY(s.shown(FramesScreen::card(Names::frameCardPrefix, classic)));
        // Renaming the table makes the next read fail without changing the page's model.
        s.db.exec(QStringLiteral("ALTER TABLE frames RENAME TO frames_away"));
        s.model.load();
        QTRY_VERIFY(s.shown(Names::framesError));
        QCOMPARE(s.find(Names::framesError)->property("text").toString(),
                 QStringLiteral("Couldn't read frames and categories."));
        // The error line shows above the cards from the last good load, which stay visible.
        QVERIFY(s.shown(FramesScreen::card(Names::frameCardPrefix, classic)));
    }

private:
    std::unique_ptr<QmlWarningGuard> m_warnings;
};

QTEST_MAIN(TestAdminFramesView)
#include "tst_AdminFramesView.moc"
