#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The customer progress bar's view of the session steps: its seven labels and which of them a
// step marks as current.
class SessionStepProgress : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QStringList progressLabels READ progressLabels CONSTANT)

public:
    using QObject::QObject;
    // "Isi nama\n& email" … "Cetak foto", in order.
    [[nodiscard]] static QStringList progressLabels();
    // A step's ordinal in the session's step order, capped at the last label (6).
    Q_INVOKABLE static int currentIndex(int stepOrdinal);
};
