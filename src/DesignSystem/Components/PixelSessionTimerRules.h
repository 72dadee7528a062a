#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What the session timer badge shows and says, and the whole seconds left before a deadline.
class PixelSessionTimerRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    // "mm:ss" of the seconds, negative read as 0; minutes of 100 or more print in full.
    Q_INVOKABLE static QString text(qint64 seconds);
    // "<m> menit <s> detik" from the same non-negative seconds.
    Q_INVOKABLE static QString spokenValue(qint64 seconds);
    // The deadline minus now, rounded up to whole seconds, never below 0.
    Q_INVOKABLE static qint64 remainingSeconds(const QDateTime &deadline, const QDateTime &now);
};
