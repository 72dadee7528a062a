#pragma once

#include <QImage>
#include <QPointF>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QStringList>

#include <QVariantMap>

#include <functional>
#include <memory>

class AppContainer;
class ScenePhase;

// The booth's real window (AppWindow.qml through prepareKilapoQmlEngine) over a container,
// driven the way a customer does: taps on what is on screen, found by objectName, and text
// typed on the on-screen keyboard's keys. Screenshots go to the build's screenshots/ folder.
class BoothWindow {
public:
    // How long one step may take on a busy machine; every wait ends as soon as it holds.
    static constexpr int busyMachine = 60000;

    BoothWindow(AppContainer *container, ScenePhase *scenePhase);
    ~BoothWindow();

    // Loads the window and waits until it is shown and active.
    [[nodiscard]] bool open();
    [[nodiscard]] QQuickWindow *window() const { return m_window; }
    [[nodiscard]] QQmlEngine &engine() { return m_engine; }

    // Lays `qml` (with its imports and these initial properties) over the whole window, as a
    // screen of the booth would lie there, beneath the window's keyboard; null with a warning
    // when it does not load. The window without a container shows the database error screen,
    // which the hosted screen covers.
    QQuickItem *host(const QByteArray &qml, const QVariantMap &properties = {});

    // The first item named `name` under `within` (the whole window when null) that is on
    // screen: visible and opaque with all its ancestors, and at rest.
    [[nodiscard]] QQuickItem *shown(const QString &name, QQuickItem *within = nullptr) const;
    [[nodiscard]] bool waitShown(const QString &name, QQuickItem *within = nullptr,
                                 int timeout = busyMachine) const;
    // Waits until the item stays where it is on screen (a card or page moving clear of the
    // keyboard has ended its move), so that a tap reaches it where it is drawn.
    [[nodiscard]] static bool waitAtRest(const QQuickItem *item, int timeout = busyMachine);
    // Taps the middle of the named item once it is on screen and enabled.
    [[nodiscard]] bool tap(const QString &name, QQuickItem *within = nullptr);
    void tapAt(QPointF scenePoint);

    // Types `text` on the keyboard's keys, into the field that has the focus: shift for
    // capitals, the symbol page for what the letter page lacks.
    [[nodiscard]] bool type(const QString &text);
    [[nodiscard]] bool keyboardShown() const;
    // Taps the keyboard's key with this key code (Qt::Key_Return, …) once it is on screen.
    [[nodiscard]] bool tapKey(int code);
    // The window's on-screen keyboard and the part of the window it takes.
    [[nodiscard]] QQuickItem *keyboard() const;
    [[nodiscard]] QRectF keyboardRect() const;
    // The keys on screen, one per key row: the middle key of each row, and the space bar.
    [[nodiscard]] QList<QQuickItem *> middleKeys() const;
    // The item a tap at this point of the window reaches first: the topmost visible item
    // there, popups and the keyboard included.
    [[nodiscard]] QQuickItem *topmostAt(QPointF scenePoint) const;

    // The texts of every Text item on screen under `within`.
    [[nodiscard]] QStringList texts(QQuickItem *within = nullptr) const;

    // Saves the window under screenshots/ and answers the image.
    QImage shot(const QString &fileName);

    [[nodiscard]] static bool isOnScreen(const QQuickItem *item);
    // The part of the item the window shows, in scene coordinates.
    [[nodiscard]] static QRectF visibleRect(const QQuickItem *item);
    // Every item under `root`, in breadth-first order (Repeater items included).
    static void visit(QQuickItem *root, const std::function<void(QQuickItem *)> &visitor);

private:
    [[nodiscard]] QList<QQuickItem *> keys() const;
    [[nodiscard]] QQuickItem *keyFor(QChar c) const;
    [[nodiscard]] QQuickItem *keyWithCode(int code) const;
    void pressKey(QQuickItem *key);
    [[nodiscard]] bool typeOne(QChar c);

    QQmlApplicationEngine m_engine;
    QQuickWindow *m_window = nullptr;
    std::unique_ptr<QObject> m_hosted;
};

// What zbarimg reads off an image: the text of every QR code in it.
[[nodiscard]] QStringList readQrCodes(const QImage &image);
