/*
 * Wraps one KilapoTextStyle value for QML. Three writable axes (family, scale, weight) feed
 * read-only derived properties, each of which forwards to the style. All of them share the single
 * styleChanged signal. Changing any axis therefore makes QML re-read every derived property,
 * including those that query the font database.
 */
#pragma once

#include "DesignSystem/Foundations/KilapoTextStyle.h"

#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// A text style for QML: KilapoTextStyle { family: "flat"; scale: "paragraphSmall";
// weight: "semibold" }, read back as font, lineSpacing, glyphHeight and the rest.
// KilapoText uses one; screens use it directly where a control wants a plain font.
class KilapoTextStyleObject : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(KilapoTextStyle)

    Q_PROPERTY(
        KilapoTypography::KilapoFontFamily family READ family WRITE setFamily NOTIFY styleChanged)
    Q_PROPERTY(
        KilapoTypography::KilapoTypeScale scale READ scale WRITE setScale NOTIFY styleChanged)
    Q_PROPERTY(
        KilapoTypography::KilapoFontWeight weight READ weight WRITE setWeight NOTIFY styleChanged)
    Q_PROPERTY(QString postScriptName READ postScriptName NOTIFY styleChanged)
    Q_PROPERTY(QFont font READ font NOTIFY styleChanged)
    Q_PROPERTY(qreal size READ size NOTIFY styleChanged)
    Q_PROPERTY(qreal lineHeight READ lineHeight NOTIFY styleChanged)
    Q_PROPERTY(qreal naturalLineHeight READ naturalLineHeight NOTIFY styleChanged)
    Q_PROPERTY(qreal lineSpacing READ lineSpacing NOTIFY styleChanged)
    Q_PROPERTY(qreal glyphHeight READ glyphHeight NOTIFY styleChanged)

public:
    using QObject::QObject;

    [[nodiscard]] KilapoFontFamily family() const { return m_style.family; }
    [[nodiscard]] KilapoTypeScale scale() const { return m_style.scale; }
    [[nodiscard]] KilapoFontWeight weight() const { return m_style.weight; }
    void setFamily(KilapoFontFamily family);
    void setScale(KilapoTypeScale scale);
    void setWeight(KilapoFontWeight weight);

    // Refers to the object's own member, so the reference lives only as long as this object and
    // reflects later setter calls.
    [[nodiscard]] const KilapoTextStyle &style() const { return m_style; }
    [[nodiscard]] QString postScriptName() const { return m_style.postScriptName(); }
    [[nodiscard]] QFont font() const { return m_style.font(); }
    [[nodiscard]] qreal size() const { return m_style.size(); }
    [[nodiscard]] qreal lineHeight() const { return m_style.lineHeight(); }
    // Each read runs a fresh KilapoFonts::find lookup, as lineSpacing and glyphHeight below do for
    // the flat family.
    [[nodiscard]] qreal naturalLineHeight() const { return m_style.naturalLineHeight(); }
    [[nodiscard]] qreal lineSpacing() const { return m_style.lineSpacing(); }
    [[nodiscard]] qreal glyphHeight() const { return m_style.glyphHeight(); }

Q_SIGNALS:
    // The one notify signal for every property, so no property can change without all of them
    // being re-read.
    void styleChanged();

private:
    // Starts with the struct's defaults: pixel family, paragraphMedium step, regular weight.
    KilapoTextStyle m_style;
};
