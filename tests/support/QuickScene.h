#pragma once

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QVariantMap>

#include <memory>

// A QML component shown in a plain window at a fixed size, for screen tests: items are
// found by objectName, clicks go through the window, and the window can be saved as a PNG.
// The first item named `objectName` in `from`'s visual tree, breadth first (items a Repeater
// makes have no QObject parent: only the visual tree reaches them).
[[nodiscard]] QQuickItem *findVisual(QQuickItem *from, const QString &objectName);

class QuickScene {
public:
    explicit QuickScene(QSize size = {1366, 1024});
    ~QuickScene();

    // Loads `qml` (inline source with its imports) with initial properties; returns the
    // root item, or null with the errors in errorString().
    QQuickItem *load(const QByteArray &qml, const QVariantMap &properties = {});

    [[nodiscard]] QQuickWindow *window() const { return m_window.get(); }
    [[nodiscard]] QQmlEngine &engine() { return m_engine; }
    [[nodiscard]] QString errorString() const { return m_errors; }
    [[nodiscard]] QQuickItem *find(const QString &objectName) const;
    // Whether the named item exists and is visible with all its ancestors, fully opaque.
    [[nodiscard]] bool isShown(const QString &objectName) const;
    void click(const QString &objectName);
    // The same anywhere in the window, popups and dialogs included.
    [[nodiscard]] QQuickItem *findInWindow(const QString &objectName) const;
    [[nodiscard]] bool isShownInWindow(const QString &objectName) const;
    // Clicks the item's centre once the window has laid it out (positioners place their items
    // when the window is polished).
    void clickItem(QQuickItem *item);
    // Gives the window the input focus and waits until it has it: keys sent before then
    // reach no item.
    [[nodiscard]] bool activate();
    // Types `text` key by key into the focused item (QTest has no keyClicks for a QWindow).
    void type(const QString &text);
    // Whether each item stands lower in the window than the one before it. Positioners and
    // views place their rows at the window's next polish, so callers wait for this with
    // QTRY_VERIFY rather than read it once.
    [[nodiscard]] static bool stacksTopToBottom(const QList<QQuickItem *> &items);
    // Renders the window and saves it under the build folder's screenshots/ directory.
    QImage grab(const QString &fileName = {});

private:
    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QQuickItem> m_root;
    QString m_errors;
};
