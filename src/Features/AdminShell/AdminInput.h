#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What an amount field keeps of a typed or pasted text: the ASCII digits 0 to 9, in order.
// "Rp 25.000" becomes "25000"; letters, signs, full-width and other scripts' digits go.
[[nodiscard]] QString digitsOnly(const QString &text);

// The admin pages' input rules for QML: a field calls AdminInput.digitsOnly on every edit.
class AdminInput : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static QString digitsOnly(const QString &text) { return ::digitsOnly(text); }
};
