#pragma once

#include <QImage>
#include <QPointF>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QStringList>

#include <functional>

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

    // Loads the window and waits until it is shown and active.
    [[nodiscard]] bool open();
    [[nodiscard]] QQuickWindow *window() const { return m_window; }

    // The first item named `name` under `within` (the whole window when null) that is on
    // screen: visible and opaque with all its ancestors, and at rest.
    [[nodiscard]] QQuickItem *shown(const QString &name, QQuickItem *within = nullptr) const;
    [[nodiscard]] bool waitShown(const QString &name, QQuickItem *within = nullptr,
                                 int timeout = busyMachine) const;
    // Taps the middle of the named item once it is on screen and enabled.
    [[nodiscard]] bool tap(const QString &name, QQuickItem *within = nullptr);
    void tapAt(QPointF scenePoint);

    // Types `text` on the keyboard's keys, into the field that has the focus: shift for
    // capitals, the symbol page for what the letter page lacks.
    [[nodiscard]] bool type(const QString &text);
    [[nodiscard]] bool keyboardShown() const;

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
    [[nodiscard]] QQuickItem *keyboard() const;
    [[nodiscard]] QList<QQuickItem *> keys() const;
    [[nodiscard]] QQuickItem *keyFor(QChar c) const;
    [[nodiscard]] QQuickItem *keyWithCode(int code) const;
    void pressKey(QQuickItem *key);
    [[nodiscard]] bool typeOne(QChar c);

    QQmlApplicationEngine m_engine;
    QQuickWindow *m_window = nullptr;
};

// What zbarimg reads off an image: the text of every QR code in it.
[[nodiscard]] QStringList readQrCodes(const QImage &image);
