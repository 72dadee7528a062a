/*
 * Builds QObjects from QML text on an engine with the booth's modules, keeping the last build's
 * errors.
 */
#include "support/QmlObjectFixture.h"

#include "KilapoQmlModules.h"

#include <QQmlComponent>
#include <QUrl>

QmlObjectFixture::QmlObjectFixture() {
    prepareKilapoQmlEngine(m_engine);
}

std::unique_ptr<QObject> QmlObjectFixture::create(const QByteArray &qml) {
    QQmlComponent component(&m_engine);
    component.setData(qml, QUrl(QStringLiteral("qrc:/kilapo-test/Snippet.qml")));
    std::unique_ptr<QObject> object(component.create());
    // Overwritten on every call, so lastErrors() describes only the latest snippet.
    m_errors = component.errorString();
    return object;
}
