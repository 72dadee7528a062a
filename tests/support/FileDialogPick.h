#pragma once

#include "support/QuickScene.h"

#include <QFileInfo>
#include <QQuickItem>
#include <QTest>
#include <QUrl>

// Choosing a file in the designer's in-window file chooser the way staff do: a tap on the
// file's row, then "Open".
namespace FileDialogPick {

// The first visible item in the window whose `property` reads `value` and whose class name
// holds `type`.
[[nodiscard]] inline QQuickItem *findBy(QQuickWindow *window, const char *property,
                                        const QVariant &value, const char *type = "") {
    QList<QQuickItem *> pending{window->contentItem()};
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeFirst();
        if (item->isVisible() && item->property(property) == value &&
            QByteArray(item->metaObject()->className()).contains(type))
            return item;
        pending.append(item->childItems());
    }
    return nullptr;
}

inline void tap(QuickScene &scene, QQuickItem *item) {
    scene.grab(); // lays the window out first
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(scene.window(), Qt::LeftButton, {}, centre.toPoint());
}

// Before the dialog opens: it is to show the folder of `path`, which stands for the kiosk
// user's home (above which the dialog never goes).
inline void startIn(QObject *dialog, const QString &path) {
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(path).absolutePath());
    dialog->setProperty("homeFolder", folder);
    dialog->setProperty("currentFolder", folder);
}

// Once the dialog is opening: chooses `path` and accepts.
inline void choose(QuickScene &scene, QObject *dialog, const QString &path) {
    QTRY_VERIFY(dialog->property("visible").toBool());
    QQuickItem *row = nullptr;
    QTRY_VERIFY((row = findBy(scene.window(), "fileName", QFileInfo(path).fileName())));
    tap(scene, row);
    QQuickItem *open = findBy(scene.window(), "text", QStringLiteral("Open"), "Button");
    QVERIFY(open);
    QTRY_VERIFY(open->isEnabled());
    tap(scene, open);
    QTRY_VERIFY(!dialog->property("visible").toBool());
}

} // namespace FileDialogPick
