#include "support/FrameDesignerFixture.h"
#include "support/ObjectNames.h"
#include "support/QmlWarningGuard.h"
#include "support/QuickScene.h"

#include <QFile>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
namespace Names = ObjectNames::FrameDesigner;
namespace Kit = ObjectNames::AdminShell;

const QByteArray designerQml = R"QML(
import QtQuick
import Kilapo.Features.FrameDesigner
FrameDesignerView {
    property int dismissals: 0
    onDismissed: dismissals += 1
}
)QML";

QVariantList wedding(const QString &id) {
    return {QVariantMap{{"id", id}, {"name", "Wedding"}, {"entryTitle", "Wedding"}}};
}

// The designer over a frame stored in a real database and storage folder.
struct Designer {
    FrameDesignerFixture f;
    QuickScene scene;
    QQuickItem *view = nullptr;

    explicit Designer(std::vector<FrameSlotLayout> slots = {}, bool withOverlay = false)
        : f(std::move(slots), withOverlay) {}

    bool open() {
        view = scene.load(designerQml, {{"model", QVariant::fromValue(f.model.get())},
                                        {"categories", wedding(f.opened.record.categoryId)}});
        if (view)
            scene.grab(); // lays the window out once
        return view != nullptr;
    }

    [[nodiscard]] int dismissals() const { return view->property("dismissals").toInt(); }

    // Anywhere in the window, popups included.
    [[nodiscard]] QQuickItem *find(const QString &name) const {
        QList<QQuickItem *> pending{scene.window()->contentItem()};
        while (!pending.isEmpty()) {
            QQuickItem *item = pending.takeFirst();
            if (item->objectName() == name)
                return item;
            pending.append(item->childItems());
        }
        return nullptr;
    }
    [[nodiscard]] QQuickItem *find(const char *name) const { return find(QLatin1String(name)); }

    [[nodiscard]] bool shown(const QString &name) const {
        QQuickItem *item = find(name);
        if (!item)
            return false;
        for (; item; item = item->parentItem()) {
            if (!item->isVisible() || item->opacity() < 1.0)
                return false;
            if (item == scene.window()->contentItem())
                return true;
        }
        return false;
    }
    [[nodiscard]] bool shown(const char *name) const { return shown(QLatin1String(name)); }

    [[nodiscard]] QString text(const char *name) const {
        QQuickItem *item = find(name);
        return item ? item->property("text").toString() : QString();
    }

    // The text of `name` inside the item `within`.
    [[nodiscard]] QString textIn(const QString &within, const char *name) const {
        QList<QQuickItem *> pending{find(within)};
        while (!pending.isEmpty()) {
            QQuickItem *item = pending.takeFirst();
            if (!item)
                continue;
            if (item->objectName() == QLatin1String(name))
                return item->property("text").toString();
            pending.append(item->childItems());
        }
        return {};
    }

    void click(const QString &name) {
        scene.grab();
        QQuickItem *item = find(name);
        QVERIFY2(item, qPrintable(name));
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(scene.window(), Qt::LeftButton, {}, centre.toPoint());
    }
    void click(const char *name) { click(QLatin1String(name)); }

    [[nodiscard]] QObject *popup(const char *name) const {
        return view->findChild<QObject *>(QLatin1String(name));
    }
    [[nodiscard]] bool isOpen(const char *name) const {
        QObject *p = popup(name);
        return p && p->property("opened").toBool();
    }

    // The inner input of a number field.
    [[nodiscard]] QQuickItem *input(const char *field) const {
        QQuickItem *item = find(field);
        return item ? item->property("input").value<QQuickItem *>() : nullptr;
    }
    [[nodiscard]] QString fieldText(const char *field) const {
        QQuickItem *in = input(field);
        return in ? in->property("text").toString() : QString();
    }
    // Focuses the field and types over its text, without ending the edit.
    void typeInto(const char *field, const QString &text) {
        QQuickItem *in = input(field);
        QVERIFY2(in, field);
        in->forceActiveFocus();
        QVERIFY(in->hasActiveFocus());
        in->setProperty("text", text);
    }
    void pressReturn() { QTest::keyClick(scene.window(), Qt::Key_Return); }

    [[nodiscard]] SlotRef ref(int slot, std::optional<int> clone = std::nullopt) const {
        const FrameSlotLayout &s = f.model->slots()[static_cast<std::size_t>(slot)];
        if (!clone)
            return {s.id, std::nullopt};
        return {s.id, s.clones[static_cast<std::size_t>(*clone)].id};
    }

    void settle() { QTest::qWait(250); }
};

} // namespace

class TestFrameDesignerView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }
    void init() { m_warnings = std::make_unique<QmlWarningGuard>(); }
    void cleanup() { QmlWarningGuard::finish(m_warnings); }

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

private:
    std::unique_ptr<QmlWarningGuard> m_warnings;
};

QTEST_MAIN(TestFrameDesignerView)
#include "tst_FrameDesignerView.moc"
