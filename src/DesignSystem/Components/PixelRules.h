#pragma once

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QPoint>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The design system's rules as QML sees them: every component reads its states, colours and
// texts here, so the QML files hold layout only. Values are passed by their names ("primary",
// "hovered", "info") and unknown names give empty results.
class PixelRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QStringList progressLabels READ progressLabels CONSTANT)
    Q_PROPERTY(QVariantList spinnerRing READ spinnerRing CONSTANT)

public:
    using QObject::QObject;

    [[nodiscard]] static QStringList progressLabels();
    [[nodiscard]] static QVariantList spinnerRing();

    // "pixel-check" for "check"; empty for a text that names no icon.
    Q_INVOKABLE static QString iconAsset(const QString &name);
    // Lockups and poses by their value names: ("horizontal", "blue"), "menunjukKanan".
    Q_INVOKABLE static QString logoAsset(const QString &lockup, const QString &tone);
    Q_INVOKABLE static QString mascotAsset(const QString &pose);
    Q_INVOKABLE static QString mascotOverlayAsset(const QString &pose);

    Q_INVOKABLE static QString buttonState(bool enabled, bool pressed, bool loading, bool hovered);
    Q_INVOKABLE static bool buttonSunk(bool pressed, bool enabled, bool loading);
    // {fill, stroke (a colour, or undefined for none), foreground, raised}.
    Q_INVOKABLE static QVariantMap buttonColors(const QString &variant, const QString &state);

    // {icon, color, background}.
    Q_INVOKABLE static QVariantMap alertLook(const QString &tone);

    // errorIndex: an index, or null/undefined for none.
    Q_INVOKABLE static QString stepState(int index, int currentIndex, const QVariant &errorIndex);
    // {strip, border (a colour, or undefined), text, status}.
    Q_INVOKABLE static QVariantMap stepLook(const QString &state);
    Q_INVOKABLE static QString stepBarLabel(int currentIndex, int count);
    Q_INVOKABLE static QString stepBarValue(const QStringList &steps, int currentIndex);
    Q_INVOKABLE static int stepBarIndex(int stepOrdinal);

    Q_INVOKABLE static QString timerText(qint64 seconds);
    Q_INVOKABLE static QString timerSpokenValue(qint64 seconds);
    Q_INVOKABLE static qint64 remainingSeconds(const QDateTime &deadline, const QDateTime &now);

    // mode: "session", "brand" or "help".
    Q_INVOKABLE static QString topBarInfoText(const QString &mode, const QString &text);

    Q_INVOKABLE static int dotsPhase(const QDateTime &now);
    Q_INVOKABLE static qreal dotOpacity(int index, int phase);
    Q_INVOKABLE static int spinnerPhase(const QDateTime &now);
    Q_INVOKABLE static bool spinnerCellLit(int cell, int phase);

    Q_INVOKABLE static qreal hillsWidth(qreal offeredWidth);
};
