#include "DesignSystem/Foundations/KilapoMotion.h"

#include <QPointF>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

// QEasingCurve copies a spline of more than eight segments wrongly (heap corruption in Qt 6.4),
// so the curve is eight pieces, shorter near the start where the spring moves fastest.
constexpr int springSegments = 8;

qreal segmentEnd(int i) {
    const qreal f = qreal(i) / springSegments;
    return f * f;
}

struct SpringState {
    qreal value;
    qreal velocity; // per second
};

// The closed-form motion of a unit mass from 0 towards 1, at rest at the start.
SpringState motion(qreal response, qreal dampingFraction, qreal t) {
    const qreal omega = 2 * M_PI / std::max<qreal>(response, 1e-3);
    const qreal zeta = std::max<qreal>(dampingFraction, 0);
    if (zeta < 1) {
        const qreal decay = zeta * omega;
        const qreal omegaD = omega * std::sqrt(1 - zeta * zeta);
        const qreal envelope = std::exp(-decay * t);
        const qreal c = std::cos(omegaD * t);
        const qreal s = std::sin(omegaD * t);
        const qreal value = 1 - envelope * (c + decay / omegaD * s);
        const qreal velocity = envelope * (decay * decay / omegaD + omegaD) * s;
        return {value, velocity};
    }
    if (zeta == 1) {
        const qreal envelope = std::exp(-omega * t);
        return {1 - envelope * (1 + omega * t), envelope * omega * omega * t};
    }
    // Overdamped: two real roots r1 > r2 (both negative).
    const qreal root = omega * std::sqrt(zeta * zeta - 1);
    const qreal r1 = -zeta * omega + root;
    const qreal r2 = -zeta * omega - root;
    const qreal a = r2 / (r1 - r2);
    const qreal b = -r1 / (r1 - r2);
    const qreal e1 = std::exp(r1 * t);
    const qreal e2 = std::exp(r2 * t);
    return {1 + a * e1 + b * e2, a * r1 * e1 + b * r2 * e2};
}

} // namespace

QEasingCurve KilapoMotion::easeOut() {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

qreal KilapoMotion::springValue(qreal response, qreal dampingFraction, qreal seconds) {
    return motion(response, dampingFraction, std::max<qreal>(seconds, 0)).value;
}

int KilapoMotion::springMilliseconds(qreal response, qreal dampingFraction) {
    const qreal omega = 2 * M_PI / std::max<qreal>(response, 1e-3);
    const qreal zeta = std::clamp<qreal>(dampingFraction, 0.05, 10);
    qreal seconds;
    if (zeta < 1) {
        // The oscillation's envelope falls below 0.001.
        seconds = std::log(1000 / std::sqrt(1 - zeta * zeta)) / (zeta * omega);
    } else {
        // No overshoot: step until the spring is within 0.001 of its target.
        seconds = 0;
        while (1 - springValue(response, zeta, seconds) > 0.001 && seconds < 10)
            seconds += 0.001;
    }
    return std::max(1, qRound(seconds * 1000));
}

QEasingCurve KilapoMotion::springEasing(qreal response, qreal dampingFraction) {
    // Cubic Hermite pieces of the exact motion, written as Bézier segments over [0, 1].
    const qreal total = springMilliseconds(response, dampingFraction) / 1000.0;
    QEasingCurve curve(QEasingCurve::BezierSpline);
    for (int i = 0; i < springSegments; ++i) {
        const qreal x0 = segmentEnd(i);
        const qreal x1 = segmentEnd(i + 1);
        const qreal h = x1 - x0;
        const SpringState s0 = motion(response, dampingFraction, x0 * total);
        const SpringState s1 = motion(response, dampingFraction, x1 * total);
        // Slopes against progress rather than seconds.
        const qreal m0 = s0.velocity * total;
        const qreal m1 = s1.velocity * total;
        const qreal y1 = i == springSegments - 1 ? 1.0 : s1.value;
        curve.addCubicBezierSegment(QPointF(x0 + h / 3, s0.value + m0 * h / 3),
                                    QPointF(x1 - h / 3, y1 - m1 * h / 3), QPointF(x1, y1));
    }
    return curve;
}
