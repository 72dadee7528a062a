#pragma once

#include <QFont>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// How a figure (a sum, a count) set in equal-width digits fits a width: every digit as wide
// as the widest, other characters at their own advance, no kerning between them, which is how
// the figure is laid out character by character. Too wide at its own size, it is drawn
// smaller down to a floor; too wide even there, it breaks onto more lines after its group
// separators, so no digit is ever cut and "Rp" stays with the first digits.
class FigureFit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The width one character takes in `font` (a digit: the widest digit's).
    Q_INVOKABLE static qreal advance(const QString &character, const QFont &font);
    // One line of `text` in `font`: the sum of its characters' advances.
    Q_INVOKABLE static qreal lineWidth(const QString &text, const QFont &font);
    // The largest whole pixel size, from `font`'s own down to `minimumPixelSize`, at which
    // `text` fits `width` on one line; `minimumPixelSize` when none does. Never above the
    // font's own size.
    Q_INVOKABLE static int fittingPixelSize(const QString &text, const QFont &font, qreal width,
                                            int minimumPixelSize);
    // `font` at `pixelSize`, everything else kept.
    Q_INVOKABLE static QFont resized(const QFont &font, int pixelSize);
    // `text` cut into the pieces a line may end after: each ends with a group separator
    // ("." or ","), the last with the text. Together they are `text` again.
    Q_INVOKABLE static QStringList pieces(const QString &text);
};
