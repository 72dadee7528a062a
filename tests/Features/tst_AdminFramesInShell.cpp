// KILAPO_TEST_NEEDS_WIDGETS: the shell opens on the dashboard, whose chart needs a
// QApplication.
#include "App/AppContainer.h"
#include "Features/AdminFrames/AdminFramesViewModel.h"
#include "Features/AdminShell/AdminSection.h"
#include "Features/AdminShell/AdminShellViewModel.h"
#include "support/AdminShellScene.h"
#include "support/ObjectNames.h"
#include "support/QmlWarningGuard.h"
#include "support/QuickScene.h"
#include "support/TestDatabase.h"

#include <QPointer>
#include <QTest>

namespace {
namespace Names = ObjectNames::AdminFrames;
namespace Designer = ObjectNames::FrameDesigner;
namespace Shell = ObjectNames::AdminShell;

using AdminShellScene::rowName;

// The whole admin shell over a real container, opened on its Frames page.
struct FramesInShell {
    // Members are built in declaration order and destroyed in reverse, so the database exists
    // before the container is built on it and outlives it.
    TestDatabase db;
    AppContainer container{db.database(), AdminShellScene::environment()};
    QuickScene scene;

    // Loads the shell with the container as its one initial property, then clicks the Frames row.
    // It returns false only when the load fails, and the reason is then in scene.errorString().
    bool open() {
        if (!scene.load(AdminShellScene::qml, {{"container", QVariant::fromValue(&container)}}))
            return false;
        scene.click(rowName(AdminSection::Frames));
        return true;
    }
    // Walks the visual item tree breadth-first from the window's content item and returns the
    // first item whose objectName matches. It returns null when nothing matches.
    [[nodiscard]] QQuickItem *find(const char *name) const {
        QList<QQuickItem *> pending{scene.window()->contentItem()};
        while (!pending.isEmpty()) {
            QQuickItem *item = pending.takeFirst();
            if (item->objectName() == QLatin1String(name))
                return item;
            pending.append(item->childItems());
        }
        return nullptr;
    }
    // Null while the Frames page is not in the scene, so callers poll it with QTRY_VERIFY rather
    // than reading it once.
    [[nodiscard]] AdminFramesViewModel *pageModel() const {
        QQuickItem *page = scene.find(QLatin1String(Names::adminFrames));
        return page ? page->property("model").value<AdminFramesViewModel *>() : nullptr;
    }
    // Unlike pageModel, this dereferences the shell item without a check, so call it only once the
    // scene has loaded.
    [[nodiscard]] AdminShellViewModel *shellModel() const {
        return scene.find(QLatin1String(Shell::adminShell))
            ->property("model")
            .value<AdminShellViewModel *>();
    }
    // Grabs a frame first so positioners have placed the item, then clicks its centre mapped into
    // window coordinates; item must not be null.
    void clickItem(QQuickItem *item) {
        scene.grab();
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(scene.window(), Qt::LeftButton, {}, centre.toPoint());
    }
};

} // namespace

class TestAdminFramesInShell : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each test gets a fresh guard, which cleanup hands to QmlWarningGuard::finish.
    void init() { m_warnings = std::make_unique<QmlWarningGuard>(); }
    void cleanup() { QmlWarningGuard::finish(m_warnings); }

    void theFramesRowShowsTheFramesPageWithItsOwnModel() {
        FramesInShell s;
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));
        QTRY_VERIFY(s.pageModel());
        // A QPointer clears itself when its object is deleted, so the later check can see that
        // leaving the page destroys this model.
        QPointer<AdminFramesViewModel> first = s.pageModel();
        QTRY_VERIFY(first->isLoaded());
        QVERIFY(s.scene.isShown(QLatin1String(Names::noFramesState)));
        // Leaves state on this model so the next visit can show that a new model starts without
        // it.
        first->setSearchText(QStringLiteral("kept only for this visit"));

        s.scene.click(rowName(AdminSection::Storage));
        QTRY_VERIFY(!first);
        s.scene.click(rowName(AdminSection::Frames));
        QTRY_VERIFY(s.pageModel());
        // An empty search on the second model shows the page was rebuilt rather than reused.
        QCOMPARE(s.pageModel()->searchText(), QString());
    }

    void openCategoriesSelectsTheCategoriesPage() {
        FramesInShell s;
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));
        QTRY_VERIFY(s.pageModel() && s.pageModel()->isLoaded());
        // With no category added to the fresh database, the new-frame button brings up the prompt
        // that holds openCategoriesButton.
        s.clickItem(s.find(Names::newFrameButton));
        QTRY_VERIFY(s.find(Names::openCategoriesButton) &&
                    s.find(Names::openCategoriesButton)->isVisible());
        // Lets the popup's opening transition finish before clicking inside it.
        QTest::qWait(250);
        s.clickItem(s.find(Names::openCategoriesButton));
        // The page's request reaches the shell, whose selection moves to Categories.
        QTRY_COMPARE(s.shellModel()->selection(), std::optional(AdminSection::Categories));
    }

    void theDesignerCoversTheWholeShell() {
        FramesInShell s;
        // Added before open() so the page's first load already has an active category; waitFor
        // blocks on the coroutine until it returns.
        const QString category =
            QCoro::waitFor(s.container.categories().add(QStringLiteral("Weddings"))).value().id;
        QVERIFY2(s.open(), qPrintable(s.scene.errorString()));
        QTRY_VERIFY(s.pageModel() && s.pageModel()->isLoaded());
        const auto created =
            QCoro::waitFor(s.pageModel()->createFrame(QStringLiteral("Classic"), category));
        QVERIFY(created);
        s.pageModel()->edit(created->record.id);
        QTRY_VERIFY(s.find(Designer::frameDesignerView) &&
                    s.find(Designer::frameDesignerView)->isVisible());
        QQuickItem *cover = s.find(Designer::frameDesignerView);
        QTest::qWait(250);
        // The designer has to sit at the window origin and span the whole window, covering the
        // shell's sidebar as well as the page.
        const QPointF origin = cover->mapToScene(QPointF(0, 0));
        QCOMPARE(origin, QPointF(0, 0));
        QCOMPARE(cover->width(), qreal(s.scene.window()->width()));
        QCOMPARE(cover->height(), qreal(s.scene.window()->height()));
        s.scene.grab(QStringLiteral("admin-frames-designer-in-shell.png"));
        s.clickItem(s.find(Designer::designerBackButton));
        // The back button ends designing on the page model that opened the designer.
        QTRY_VERIFY(!s.pageModel()->isDesigning());
    }

private:
    std::unique_ptr<QmlWarningGuard> m_warnings;
};

QTEST_MAIN(TestAdminFramesInShell)
#include "tst_AdminFramesInShell.moc"
