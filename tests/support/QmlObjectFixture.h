#pragma once

#include <QByteArray>
#include <QObject>
#include <QQmlEngine>
#include <QString>

#include <memory>

// A QML engine that can import the booth's modules, and a way to build an object from a
// snippet of QML text. Errors go to lastErrors() and the object is null.
class QmlObjectFixture {
public:
    QmlObjectFixture();

    [[nodiscard]] QQmlEngine &engine() { return m_engine; }
    [[nodiscard]] std::unique_ptr<QObject> create(const QByteArray &qml);
    [[nodiscard]] const QString &lastErrors() const { return m_errors; }

private:
    QQmlEngine m_engine;
    QString m_errors;
};
