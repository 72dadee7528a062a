#pragma once

#include <QObject>
#include <QPointF>
#include <QVector4D>
#include <QtQml/qqmlregistration.h>

// Placement of the pixel hills behind every customer screen, and the pixelate effect's values.
class PixelHills : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    // The larger of the offered width + 72 and 1266.
    Q_INVOKABLE static qreal width(qreal offeredWidth);
    static constexpr qreal height = 304;
    // Moved right and down from the bottom centre, partly below the screen's edge.
    static constexpr QPointF offset{11, 99};

    static constexpr float scalar1 = 19;
    static constexpr float scalar2 = 0;
    static constexpr float scalar3 = 2;
    static constexpr float scalar4 = 1;
    static constexpr QVector4D vector{0.5f, 0.5f, 75, 90};
    static constexpr qreal maxSampleOffset = 29.5;
};
