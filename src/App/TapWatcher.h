#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

// Watches every press and release in a window without taking any: `pressed` comes before the
// window delivers the press, `released` once the window has delivered the release, so what a
// slot changes then cannot move an item between its press and its release.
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
    void released();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QQuickWindow> m_window;
};
