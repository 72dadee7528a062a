#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The star rating's rules: a star is lit from the first up to the rating, only the chosen star
// grows, and the spoken texts.
class PixelRatingRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    // Stars are numbered from 1.
    [[nodiscard]] static bool isLit(int star, int rating);
    Q_INVOKABLE static QColor starColor(int star, int rating);
    Q_INVOKABLE static qreal starScale(int star, int rating);
    // "3 bintang".
    Q_INVOKABLE static QString starLabel(int star);
    // "4 dari 5".
    Q_INVOKABLE static QString ratingValue(int rating, int maximum);

    static constexpr qreal chosenScale = 1.08;
};
