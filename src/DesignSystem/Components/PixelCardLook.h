#pragma once

#include <QColor>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// Fill and 2-pt outline of the panel behind a session or layout card.
struct PixelCardPanel {
    Q_GADGET
    QML_VALUE_TYPE(pixelCardPanel)
    Q_PROPERTY(QColor fill MEMBER fill CONSTANT)
    Q_PROPERTY(QColor stroke MEMBER stroke CONSTANT)

public:
    QColor fill;
    QColor stroke;

    friend bool operator==(const PixelCardPanel &, const PixelCardPanel &) = default;
};

// Colours of the session card's five lines.
struct PixelSessionCardColors {
    Q_GADGET
    QML_VALUE_TYPE(pixelSessionCardColors)
    Q_PROPERTY(QColor eyebrow MEMBER eyebrow CONSTANT)
    Q_PROPERTY(QColor title MEMBER title CONSTANT)
    Q_PROPERTY(QColor duration MEMBER duration CONSTANT)
    Q_PROPERTY(QColor price MEMBER price CONSTANT)
    Q_PROPERTY(QColor note MEMBER note CONSTANT)

public:
    QColor eyebrow;
    QColor title;
    QColor duration;
    QColor price;
    QColor note;

    friend bool operator==(const PixelSessionCardColors &,
                           const PixelSessionCardColors &) = default;
};

// Colours of the layout card's caption row. The tick box is white with an ink border in both
// states; when selected it holds a brand-coloured check.
struct PixelLayoutCardColors {
    Q_GADGET
    QML_VALUE_TYPE(pixelLayoutCardColors)
    Q_PROPERTY(QColor caption MEMBER caption CONSTANT)
    Q_PROPERTY(QColor soleCaption MEMBER soleCaption CONSTANT)
    Q_PROPERTY(QColor actionLabel MEMBER actionLabel CONSTANT)

public:
    QColor caption;     // with an action label
    QColor soleCaption; // without one
    QColor actionLabel;

    friend bool operator==(const PixelLayoutCardColors &, const PixelLayoutCardColors &) = default;
};

// The two looks of the choice cards: not selected and selected.
class PixelCardLook : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE static PixelCardPanel panel(bool selected);
    Q_INVOKABLE static PixelSessionCardColors sessionCard(bool selected);
    Q_INVOKABLE static PixelLayoutCardColors layoutCard(bool selected);
};
