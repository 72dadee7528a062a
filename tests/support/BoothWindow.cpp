/*
 * Drives the real app window from tests the way a visitor would. open loads the app's QML window
 * with the container and scene phase as initial properties and waits until it is active, and host
 * places a separate QML screen inside it. Lookups walk the item tree breadth-first by objectName
 * and keep only items that are really on screen. Taps are mouse presses at the centre of an item's
 * visible rectangle. Typing goes through the on-screen keyboard, switching page and shift as each
 * character needs.
 */
#include "support/BoothWindow.h"

#include "App/AppContainer.h"
#include "KilapoQmlModules.h"
#include "Platform/ScenePhase.h"

#include <QDir>
#include <QMap>
#include <QProcess>
#include <QQmlComponent>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <deque>

namespace {

constexpr char keyboardName[] = "keyboard";

// Checks the meta-object, so a property declared in QML counts, and a missing property is told
// apart from one that is false.
bool hasProperty(const QObject *object, const char *name) {
    return object->metaObject()->indexOfProperty(name) >= 0;
}

} // namespace

// The initial properties apply to whatever open loads later, so they have to be set here, before
// the load.
BoothWindow::BoothWindow(AppContainer *container, ScenePhase *scenePhase) {
    prepareKilapoQmlEngine(m_engine);
    m_engine.setInitialProperties({
        {QStringLiteral("container"), QVariant::fromValue(container)},
        {QStringLiteral("scenePhase"), QVariant::fromValue(scenePhase)},
        {QStringLiteral("errorMessage"), QString()},
    });
}

BoothWindow::~BoothWindow() {
    // The hosted screen goes before the window it lies in.
    m_hosted.reset();
}

QQuickItem *BoothWindow::host(const QByteArray &qml, const QVariantMap &properties) {
    QQmlComponent component(&m_engine);
    component.setData(qml, QUrl(QStringLiteral("qrc:/tests/HostedScreen.qml")));
    // The unique_ptr deletes the object if it is not a QQuickItem. Once the object is placed,
    // m_hosted owns it and deletes any screen hosted earlier.
    std::unique_ptr<QObject> created(component.createWithInitialProperties(properties));
    auto *item = qobject_cast<QQuickItem *>(created.get());
    if (!item) {
        qWarning("cannot host the screen: %s", qPrintable(component.errorString()));
        return nullptr;
    }
    item->setParentItem(m_window->contentItem());
    item->setSize(m_window->size());
    m_hosted = std::move(created);
    return item;
}

bool BoothWindow::open() {
    m_engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Kilapo/App/AppWindow.qml")));
    // Exactly one root object is expected, and it must be the window.
    if (m_engine.rootObjects().size() != 1)
        return false;
    m_window = qobject_cast<QQuickWindow *>(m_engine.rootObjects().first());
    if (!m_window || !QTest::qWaitForWindowExposed(m_window))
        return false;
    // The on-screen keyboard serves the active window only.
    m_window->requestActivate();
    return QTest::qWaitFor([this] { return m_window->isActive(); }, busyMachine);
}

void BoothWindow::visit(QQuickItem *root, const std::function<void(QQuickItem *)> &visitor) {
    std::deque<QQuickItem *> pending{root};
    // Breadth-first, so of several matching items the shallowest is met first.
    while (!pending.empty()) {
        QQuickItem *item = pending.front();
        pending.pop_front();
        visitor(item);
        const QList<QQuickItem *> children = item->childItems();
        pending.insert(pending.end(), children.begin(), children.end());
    }
}

QRectF BoothWindow::visibleRect(const QQuickItem *item) {
    // An empty text input bounds no text, yet a tap on its area reaches it. (A tap at an
    // empty rectangle's centre would go to the window's centre.)
    QRectF bounds = item->boundingRect();
    if (bounds.isEmpty())
        bounds = QRectF(0, 0, item->width(), item->height());
    // For example, an item at scene x 1100 that is 200 wide, in a 1200-wide window, keeps only the
    // 100 pixels from 1100 to 1200.
    QRectF visible = item->mapRectToScene(bounds);
    if (item->window())
        visible &= QRectF(QPointF(0, 0), item->window()->size());
    // A carousel shows only what its clipping parents let through.
    for (const QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
        if (up->clip())
            visible &= up->mapRectToScene(up->boundingRect());
    }
    return visible;
}

bool BoothWindow::isOnScreen(const QQuickItem *item) {
    // An item counts as shown only if it and every ancestor are visible, fully opaque and not
    // busy, and at least one pixel of it stays in view.
    if (!item || !item->window())
        return false;
    for (const QQuickItem *up = item; up; up = up->parentItem()) {
        if (!up->isVisible() || up->opacity() < 0.999)
            return false;
        // A stack between two screens is at rest only once its transition has ended.
        if (hasProperty(up, "busy") && up->property("busy").toBool())
            return false;
    }
    const QRectF visible = visibleRect(item);
    return visible.width() >= 1 && visible.height() >= 1;
}

QQuickItem *BoothWindow::shown(const QString &name, QQuickItem *within) const {
    QQuickItem *root = within ? within : m_window->contentItem();
    QQuickItem *found = nullptr;
    visit(root, [&](QQuickItem *item) {
        if (!found && item->objectName() == name && isOnScreen(item))
            found = item;
    });
    return found;
}

bool BoothWindow::waitShown(const QString &name, QQuickItem *within, int timeout) const {
    return QTest::qWaitFor([&] { return shown(name, within) != nullptr; }, timeout);
}

bool BoothWindow::waitAtRest(const QQuickItem *item, int timeout) {
    QRectF last;
    int still = 0;
    // Three looks 50 ms apart: longer than a frame of any move that is still going.
    return QTest::qWaitFor(
        [&] {
            const QRectF now = visibleRect(item);
            // Each unchanged look raises the count and any change sets it back to 0, so only three
            // equal rectangles in a row end the wait.
            still = now == last ? still + 1 : 0;
            last = now;
            if (still < 3)
                QTest::qWait(50);
            return still >= 3;
        },
        timeout);
}

bool BoothWindow::tap(const QString &name, QQuickItem *within) {
    QQuickItem *item = nullptr;
    // Waits up to busyMachine for an item that is both shown and enabled; item keeps the last one
    // found.
    const bool ready = QTest::qWaitFor(
        [&] {
            item = shown(name, within);
            return item && item->isEnabled();
        },
        busyMachine);
    if (!ready) {
        qWarning("nothing named %s to tap", qPrintable(name));
        return false;
    }
    tapAt(visibleRect(item).center());
    return true;
}

void BoothWindow::tapAt(QPointF scenePoint) {
    const QPoint point = scenePoint.toPoint();
    QTest::mousePress(m_window, Qt::LeftButton, {}, point);
    // The release comes 40 ms after the press, so the window gets a short tap and not a
    // simultaneous press and release.
    QTest::mouseRelease(m_window, Qt::LeftButton, {}, point, 40);
}

QQuickItem *BoothWindow::keyboard() const {
    QQuickItem *found = nullptr;
    visit(m_window->contentItem(), [&](QQuickItem *item) {
        if (!found && item->objectName() == QLatin1String(keyboardName))
            found = item;
    });
    return found;
}

QRectF BoothWindow::keyboardRect() const {
    QQuickItem *panel = keyboard();
    return panel ? panel->mapRectToScene(panel->boundingRect()) : QRectF();
}

QList<QQuickItem *> BoothWindow::middleKeys() const {
    // Keys of one row share their vertical centre.
    QMap<int, QList<QQuickItem *>> rows;
    for (QQuickItem *key : keys()) {
        const QRectF rect = visibleRect(key);
        rows[qRound(rect.center().y())].append(key);
    }
    QList<QQuickItem *> found;
    for (QList<QQuickItem *> &row : rows) {
        std::sort(row.begin(), row.end(), [](QQuickItem *a, QQuickItem *b) {
            return visibleRect(a).center().x() < visibleRect(b).center().x();
        });
        // The key at index size/2, for example the sixth from the left in a row of 10 keys.
        found.append(row.at(row.size() / 2));
    }
    if (QQuickItem *space = keyWithCode(Qt::Key_Space); space && !found.contains(space))
        found.append(space);
    return found;
}

namespace {

// Returns the deepest visible item under the point. Children are tried from the top of the drawing
// order down, and a clipping child rules out its whole subtree outside its bounds. A descendant
// that contains the point wins over the child itself.
QQuickItem *topmostUnder(QQuickItem *item, QPointF scenePoint) {
    QList<QQuickItem *> children = item->childItems();
    // Drawn in z order, the later of equal z on top.
    std::stable_sort(children.begin(), children.end(),
                     [](QQuickItem *a, QQuickItem *b) { return a->z() < b->z(); });
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        QQuickItem *child = *it;
        if (!child->isVisible() || child->opacity() <= 0)
            continue;
        const QPointF local = child->mapFromScene(scenePoint);
        if (child->clip() && !child->contains(local))
            continue;
        if (QQuickItem *deeper = topmostUnder(child, scenePoint))
            return deeper;
        if (child->contains(local))
            return child;
    }
    return nullptr;
}

} // namespace

QQuickItem *BoothWindow::topmostAt(QPointF scenePoint) const {
    return topmostUnder(m_window->contentItem(), scenePoint);
}

bool BoothWindow::keyboardShown() const {
    QQuickItem *panel = keyboard();
    return panel && panel->property("active").toBool() && panel->isVisible() &&
           qFuzzyCompare(panel->y() + panel->height(), qreal(m_window->height()));
}

QList<QQuickItem *> BoothWindow::keys() const {
    QList<QQuickItem *> found;
    QQuickItem *panel = keyboard();
    if (!panel)
        return found;
    visit(panel, [&](QQuickItem *item) {
        // Keys are recognised by having both a keyType and a key property; only keys that are
        // enabled and on screen are listed.
        if (hasProperty(item, "keyType") && hasProperty(item, "key") && isOnScreen(item) &&
            item->isEnabled())
            found.append(item);
    });
    return found;
}

QQuickItem *BoothWindow::keyWithCode(int code) const {
    for (QQuickItem *key : keys()) {
        if (key->property("key").toInt() == code)
            return key;
    }
    return nullptr;
}

QQuickItem *BoothWindow::keyFor(QChar c) const {
    if (c == QLatin1Char(' '))
        return keyWithCode(Qt::Key_Space);
    for (QQuickItem *key : keys()) {
        const QString text = key->property("text").toString();
        if (text.size() == 1 && text.at(0).toLower() == c.toLower())
            return key;
    }
    return nullptr;
}

void BoothWindow::pressKey(QQuickItem *key) {
    tapAt(visibleRect(key).center());
    QTest::qWait(30);
}

bool BoothWindow::typeOne(QChar c) {
    QQuickItem *key = keyFor(c);
    // What the letter page lacks is on the symbol page, and back.
    for (int page = 0; !key && page < 2; ++page) {
        QQuickItem *symbols = keyWithCode(Qt::Key_Context1);
        if (!symbols)
            return false;
        pressKey(symbols);
        // The wait's result is not checked; keyFor is asked again right after, and a key that is
        // still missing leads to the next page or to false.
        QTest::qWaitFor([&] { return keyFor(c) != nullptr; }, 2000);
        key = keyFor(c);
    }
    if (!key)
        return false;
    // For example, typing 'A' while the keys show lowercase presses shift first, then waits up to
    // 2 s for the keys to show uppercase.
    if (c.isLetter() && key->property("uppercased").toBool() != c.isUpper()) {
        QQuickItem *shift = keyWithCode(Qt::Key_Shift);
        if (!shift)
            return false;
        pressKey(shift);
        if (!QTest::qWaitFor([&] { return key->property("uppercased").toBool() == c.isUpper(); },
                             2000))
            return false;
    }
    pressKey(key);
    return true;
}

bool BoothWindow::tapKey(int code) {
    QQuickItem *key = nullptr;
    if (!QTest::qWaitFor([&] { return (key = keyWithCode(code)) != nullptr; }, busyMachine))
        return false;
    pressKey(key);
    return true;
}

bool BoothWindow::type(const QString &text) {
    // Fails at once if the keyboard is not shown within busyMachine. It stops at the first
    // character that has no key, and the characters before it stay typed.
    if (!QTest::qWaitFor([this] { return keyboardShown(); }, busyMachine))
        return false;
    for (const QChar c : text) {
        if (!typeOne(c)) {
            qWarning("no key for '%s'", qPrintable(QString(c)));
            return false;
        }
    }
    return true;
}

QStringList BoothWindow::texts(QQuickItem *within) const {
    QStringList found;
    visit(within ? within : m_window->contentItem(), [&](QQuickItem *item) {
        // Collects the text of each on-screen QQuickText, or subclass of it, in breadth-first
        // order.
        if (item->inherits("QQuickText") && isOnScreen(item))
            found << item->property("text").toString();
    });
    return found;
}

QImage BoothWindow::shot(const QString &fileName) {
    const QImage image = m_window->grabWindow();
    // The screenshot folder comes from a compile-time definition and is created if missing; the
    // image is returned even when saving it fails.
    const QString dir = QStringLiteral(KILAPO_TEST_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    image.save(dir + QLatin1Char('/') + fileName);
    return image;
}

QStringList readQrCodes(const QImage &image) {
    QTemporaryDir dir;
    // The image goes through a temporary PNG, removed along with dir on return, because the tool
    // reads from a file.
    const QString path = dir.filePath(QStringLiteral("screen.png"));
    if (!image.save(path))
        return {};
    QProcess zbar;
    // The options ask for raw output and quiet mode, and turn off every symbology before turning
    // QR codes back on.
    zbar.start(QStringLiteral("zbarimg"),
               {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sdisable"),
                QStringLiteral("-Sqrcode.enable"), path});
    // A tool that cannot start or runs past 30 seconds gives an empty list, the same as an image
    // with no codes.
    if (!zbar.waitForFinished(30000))
        return {};
    QStringList codes;
    const QString out = QString::fromUtf8(zbar.readAllStandardOutput());
    for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        codes << line.trimmed();
    return codes;
}
