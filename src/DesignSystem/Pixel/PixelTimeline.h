#pragma once

#include <QDateTime>
#include <QList>
#include <QPoint>

// Phases of the booth's moving pixels, taken from the wall clock so that every copy on
// screen moves in step.
namespace PixelTimeline {
// Milliseconds since 1 January 2001, 00:00:00 UTC, the clock's reference date.
[[nodiscard]] qint64 msecsSinceReference(const QDateTime &time);

// Loading dots: whole quarter seconds modulo 4; dot i is lit while i < phase.
[[nodiscard]] int dotsPhase(qint64 msecsSinceReference);
[[nodiscard]] qreal dotOpacity(int index, int phase);

// Spinner: whole 0.12 s steps modulo 8; the head cell and the two behind it are lit.
[[nodiscard]] int spinnerPhase(qint64 msecsSinceReference);
[[nodiscard]] bool spinnerCellLit(int cell, int phase);
// Top-left corners of the eight 8 x 8 cells in the 32 x 32 box, clockwise from top middle.
[[nodiscard]] QList<QPoint> spinnerRing();
} // namespace PixelTimeline
