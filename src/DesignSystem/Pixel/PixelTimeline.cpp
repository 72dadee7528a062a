/*
 * Derives animation phases from wall-clock time, counted in milliseconds since the start of 2001
 * UTC, so any callers given the same time get the same phase. floorDiv and floorMod round toward
 * negative infinity, so times before the reference still give phases in range.
 */
#include "DesignSystem/Pixel/PixelTimeline.h"

#include <QTimeZone>

namespace {

// C++ division truncates toward zero, so this steps down one when the signs differ and there is a
// remainder: floorDiv(-1, 250) gives -1 rather than 0.
qint64 floorDiv(qint64 a, qint64 b) {
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The result always lies in 0..b-1 for a positive b, e.g. floorMod(-1, 4) = -1 - (-1 * 4) = 3.
int floorMod(qint64 a, int b) {
    return int(a - floorDiv(a, b) * b);
}

} // namespace

qint64 PixelTimeline::msecsSinceReference(const QDateTime &time) {
    static const qint64 reference =
        QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch();
    return time.toMSecsSinceEpoch() - reference;
}

int PixelTimeline::dotsPhase(qint64 msecsSinceReference) {
    return floorMod(floorDiv(msecsSinceReference, dotsStepMilliseconds), 4);
}

qreal PixelTimeline::dotOpacity(int index, int phase) {
    return index < phase ? 1.0 : 0.35;
}

int PixelTimeline::spinnerPhase(qint64 msecsSinceReference) {
    return floorMod(floorDiv(msecsSinceReference, spinnerStepMilliseconds), 8);
}

// For example, with phase 5, cells 5, 4 and 3 give 0, 1 and 2 and are lit, while cell 6 gives 7
// and stays dark.
bool PixelTimeline::spinnerCellLit(int cell, int phase) {
    return floorMod(phase - cell + 8, 8) <= 2;
}

QList<QPoint> PixelTimeline::spinnerRing() {
    return {{12, 0}, {24, 0}, {24, 12}, {24, 24}, {12, 24}, {0, 24}, {0, 12}, {0, 0}};
}

QVariantList PixelTimeline::spinnerRingPoints() {
    QVariantList ring;
    for (const QPoint &cell : spinnerRing())
        ring << QVariant(QPointF(cell));
    return ring;
}
