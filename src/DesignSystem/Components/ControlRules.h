#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The rules of the customer and staff controls as QML sees them, beside PixelRules: each
// control reads its states, colours and texts here so its QML file holds layout only. Values
// are passed by their names ("primary", "error", "success") and unknown names give empty
// results.
class ControlRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static QVariantList paginationWindow(int page, int pageCount, int visiblePages);
    Q_INVOKABLE static bool paginationShowsPrevious(int page);
    Q_INVOKABLE static bool paginationShowsNext(int page, int pageCount);
    Q_INVOKABLE static bool paginationShown(int pageCount);
    Q_INVOKABLE static QString paginationPageLabel(int index);

    Q_INVOKABLE static bool flatButtonActive(bool pressed, bool hovered, bool enabled,
                                             bool loading);
    // {fill, stroke (a colour, or undefined for none), content}.
    Q_INVOKABLE static QVariantMap flatButtonColors(const QString &variant, bool enabled,
                                                    bool active);

    // {fill, stroke, strokeWidth}.
    Q_INVOKABLE static QVariantMap flatFieldLook(const QString &validation, bool enabled,
                                                 bool focused);
    // {fill, stroke, focusRing (a colour, or undefined for none), text}.
    Q_INVOKABLE static QVariantMap pixelFieldLook(const QString &validation, bool enabled,
                                                  bool readOnly, bool focused);
    Q_INVOKABLE static QColor fieldHelperColor(const QString &validation);
    // {foreground, background}.
    Q_INVOKABLE static QVariantMap statusBadgeLook(const QString &tone);

    // {text, fill}.
    Q_INVOKABLE static QVariantMap segmentLook(bool selected, bool off);
    // qint64 travels through QML as a double: whole values up to 2^53 are exact.
    Q_INVOKABLE static bool stepperCanDecrease(double value, double lowerBound);
    Q_INVOKABLE static bool stepperCanIncrease(double value, double upperBound);
    // {fill, stroke, icon}.
    Q_INVOKABLE static QVariantMap stepButtonLook(bool active);
    Q_INVOKABLE static QColor stepperNumberColor(bool enabled);
    Q_INVOKABLE static QString stepperNumberText(double value);

    // {track, border, knob}.
    Q_INVOKABLE static QVariantMap switchLook(bool on, bool enabled);
    // {lit, content, fill, stroke}.
    Q_INVOKABLE static QVariantMap chipLook(bool on, bool enabled);
    // {sunk, fill, border, icon, iconColor, raised}.
    Q_INVOKABLE static QVariantMap shutterLook(bool enabled, bool capturing, bool pressed);

    Q_INVOKABLE static QColor starColor(int star, int rating);
    Q_INVOKABLE static qreal starScale(int star, int rating);
    Q_INVOKABLE static QString starLabel(int star);
    Q_INVOKABLE static QString ratingValue(int rating, int maximum);

    // {fill, stroke}.
    Q_INVOKABLE static QVariantMap cardPanel(bool selected);
    // {eyebrow, title, duration, price, note}.
    Q_INVOKABLE static QVariantMap sessionCardColors(bool selected);
    // {caption, soleCaption, actionLabel}.
    Q_INVOKABLE static QVariantMap layoutCardColors(bool selected);

    Q_INVOKABLE static qreal qrFilledFraction(qreal progress);
    Q_INVOKABLE static QColor qrStatusColor(const QString &tone);
};
