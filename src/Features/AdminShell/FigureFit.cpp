/*
 * Measures text for fitting figures to a width, counting every ASCII digit as wide as the font's
 * widest digit so a number's width does not change with its value. fittingPixelSize shrinks the
 * font one pixel at a time until the line fits. pieces splits a figure after each dot or comma.
 */
#include "Features/AdminShell/FigureFit.h"

#include <QFontMetricsF>

#include <algorithm>

namespace {

bool isDigit(QChar c) {
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

qreal widestDigit(const QFontMetricsF &metrics) {
    qreal widest = 0;
    for (char16_t d = u'0'; d <= u'9'; ++d)
        widest = std::max(widest, metrics.horizontalAdvance(QChar(d)));
    return widest;
}

qreal widthIn(const QString &text, const QFontMetricsF &metrics) {
    const qreal digit = widestDigit(metrics);
    qreal width = 0;
    for (const QChar c : text)
        width += isDigit(c) ? digit : metrics.horizontalAdvance(c);
    return width;
}

// Summing the same advances in another order (line by line, piece by piece) can differ in
// the last bits; a line that fits by less than this is not counted on.
constexpr qreal slack = 0.01;

} // namespace

qreal FigureFit::advance(const QString &character, const QFont &font) {
    return widthIn(character, QFontMetricsF(font));
}

qreal FigureFit::lineWidth(const QString &text, const QFont &font) {
    return widthIn(text, QFontMetricsF(font));
}

int FigureFit::fittingPixelSize(const QString &text, const QFont &font, qreal width,
                                int minimumPixelSize) {
    // QFont::pixelSize is -1 for a point-sized font, so own becomes 1 and the loop never runs;
    // otherwise floor is kept between 1 and own.
    const int own = std::max(1, font.pixelSize());
    const int floor = std::clamp(minimumPixelSize, 1, own);
    for (int size = own; size > floor; --size) {
        if (lineWidth(text, resized(font, size)) <= width - slack)
            return size;
    }
    // If even floor + 1 does not fit, the floor is returned without being measured.
    return floor;
}

QFont FigureFit::resized(const QFont &font, int pixelSize) {
    QFont sized = font;
    sized.setPixelSize(std::max(1, pixelSize));
    return sized;
}

QStringList FigureFit::pieces(const QString &text) {
    QStringList pieces;
    QString piece;
    for (const QChar c : text) {
        piece.append(c);
        if (c == u'.' || c == u',') {
            pieces.append(piece);
            piece.clear();
        }
    }
    if (!piece.isEmpty())
        pieces.append(piece);
    return pieces;
}
