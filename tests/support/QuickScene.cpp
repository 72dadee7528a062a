/*
 * Hosts QML in a shown window for screen tests. The constructor prepares the engine and waits for
 * the window to be exposed. load() turns QML text into the root item, parents it to the window's
 * content and sizes it to fill. Lookups search by objectName. isShown() additionally requires the
 * item and every ancestor up to the content to be visible and fully opaque. Clicks go to the
 * scene-mapped centre of an item.
 */
#include "support/QuickScene.h"

#include "KilapoQmlModules.h"

#include <QDir>
#include <QTest>

#include <limits>

// Waits for exposure, so clicks and grabs made right after construction reach a rendered window.
QuickScene::QuickScene(QSize size) : m_window(std::make_unique<QQuickWindow>()) {
    prepareKilapoQmlEngine(m_engine);
    m_window->resize(size);
    m_window->show();
    QTest::qWaitForWindowExposed(m_window.get());
}

// Deletes the root item in the destructor body, before the engine and window it was built in are
// destroyed as members.
QuickScene::~QuickScene() {
    m_root.reset();
}

QQuickItem *QuickScene::load(const QByteArray &qml, const QVariantMap &properties) {
    QQmlComponent component(&m_engine);
    component.setData(qml, QUrl(QStringLiteral("qrc:/tests/Scene.qml")));
    if (component.isError()) {
        m_errors = component.errorString();
        return nullptr;
    }
    // Properties such as "model" are set before the object's bindings first run.
    QObject *object = component.createWithInitialProperties(properties);
    if (!object) {
        m_errors = component.errorString();
        return nullptr;
    }
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        // Nothing else owns the created object, so it is deleted here.
        delete object;
        m_errors = QStringLiteral("root is not an Item");
        return nullptr;
    }
    // Deletes any previously loaded root, so a scene holds one screen at a time.
    m_root.reset(item);
    item->setParentItem(m_window->contentItem());
    item->setSize(m_window->size());
    return item;
}

// Breadth-first over childItems, which reaches a Repeater's items that are not QObject children. A
// null start returns nullptr.
QQuickItem *findVisual(QQuickItem *from, const QString &objectName) {
    QList<QQuickItem *> pending{from};
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeFirst();
        if (!item)
            continue;
        if (item->objectName() == objectName)
            return item;
        pending.append(item->childItems());
    }
    return nullptr;
}

namespace {
// Whether `item` and all its ancestors up to the window's content are visible and opaque.
bool shownUpTo(QQuickItem *item, const QQuickItem *content) {
    // An ancestor at opacity 0.5 already counts as hidden. Running out of parents before the
    // content, or a null item, gives false.
    for (; item; item = item->parentItem()) {
        if (!item->isVisible() || item->opacity() < 1.0)
            return false;
        if (item == content)
            return true;
    }
    return false;
}
} // namespace

QQuickItem *QuickScene::find(const QString &objectName) const {
    if (!m_root)
        return nullptr;
    // The root is checked first, then its QObject children, then its visual descendants.
    if (m_root->objectName() == objectName)
        return m_root.get();
    if (auto *child = m_root->findChild<QQuickItem *>(objectName))
        return child;
    return findVisual(m_root.get(), objectName);
}

bool QuickScene::isShown(const QString &objectName) const {
    return shownUpTo(find(objectName), m_window->contentItem());
}

QQuickItem *QuickScene::findInWindow(const QString &objectName) const {
    return findVisual(m_window->contentItem(), objectName);
}

bool QuickScene::isShownInWindow(const QString &objectName) const {
    return shownUpTo(findInWindow(objectName), m_window->contentItem());
}

void QuickScene::clickItem(QQuickItem *item) {
    if (!item)
        return;
    // Grabbing renders the window first, so the item's position is current before its centre is
    // mapped.
    grab();
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centre.toPoint());
}

void QuickScene::click(const QString &objectName) {
    QQuickItem *item = find(objectName);
    if (!item)
        return;
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centre.toPoint());
}

bool QuickScene::activate() {
    m_window->requestActivate();
    // A generous bound: a loaded machine can take seconds to hand the focus over.
    return QTest::qWaitForWindowActive(m_window.get(), 60000);
}

void QuickScene::type(const QString &text) {
    for (const QChar c : text)
        QTest::keyClick(m_window.get(), c.toLatin1());
}

// Requires a strictly increasing scene y. Two items at the same y give false, and an empty list
// gives true.
bool QuickScene::stacksTopToBottom(const QList<QQuickItem *> &items) {
    qreal lastY = -std::numeric_limits<qreal>::infinity();
    for (const QQuickItem *item : items) {
        const qreal y = item->mapToScene(QPointF(0, 0)).y();
        if (y <= lastY)
            return false;
        lastY = y;
    }
    return true;
}

QImage QuickScene::grab(const QString &fileName) {
    QImage image = m_window->grabWindow();
    // An empty name only returns the image. Otherwise the directory is created if missing.
    if (!fileName.isEmpty()) {
        const QString dir = QStringLiteral(KILAPO_TEST_SCREENSHOT_DIR);
        QDir().mkpath(dir);
        image.save(dir + QLatin1Char('/') + fileName);
    }
    return image;
}
