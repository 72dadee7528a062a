#pragma once

#include <QObject>
#include <QPointF>
#include <QtQml/qqmlregistration.h>

// A round touch area for an item: the circle of `diameter` centred in a square item of the
// same size, used as the item's containmentMask.
class CircleMask : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double diameter READ diameter WRITE setDiameter NOTIFY diameterChanged)

public:
    using QObject::QObject;

    [[nodiscard]] double diameter() const { return m_diameter; }
    void setDiameter(double diameter);

    Q_INVOKABLE bool contains(const QPointF &point) const;

Q_SIGNALS:
    void diameterChanged();

private:
    double m_diameter = 0;
};
