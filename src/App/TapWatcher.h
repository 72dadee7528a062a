#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

// Watches every tap in a window, those on its popups too, without taking any. `pressed` comes
// before the window delivers the press; `tapped` once the window has delivered a release that ended
// a tap (no drag, no scroll), so what a slot changes then cannot move an item between its press and
// its release.
class TapWatcher : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged)

public:
    explicit TapWatcher(QObject *parent = nullptr);

    [[nodiscard]] QQuickWindow *window() const;
    void setWindow(QQuickWindow *window);

Q_SIGNALS:
    void windowChanged();
    // In the window's coordinates.
    void pressed(QPointF point);
    void tapped();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QQuickWindow> m_window;
    QPointF m_pressedAt;
    bool m_pressing = false;
};
