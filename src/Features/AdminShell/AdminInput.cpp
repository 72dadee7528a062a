#include "Features/AdminShell/AdminInput.h"

QString digitsOnly(const QString &text) {
    QString digits;
    digits.reserve(text.size());
    for (const QChar c : text) {
        // Only ASCII counts: QChar::isDigit would also keep Arabic-Indic and full-width ones.
        if (c.unicode() >= u'0' && c.unicode() <= u'9')
            digits.append(c);
    }
    return digits;
}
