#include "Shared/Validation.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <functional>

namespace {

// Calls `visit` with each user-perceived character (grapheme cluster) until it answers true.
bool anyCharacter(const QString &text, const std::function<bool(QStringView)> &visit) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        if (end > start && visit(QStringView(text).mid(start, end - start)))
            return true;
        start = end;
    }
    return false;
}

// The marks that change the direction text is shown in: embeddings, overrides, isolates
// and the direction marks.
bool isBidiFormat(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

qsizetype characterCount(const QString &text) {
    qsizetype count = 0;
    anyCharacter(text, [&](QStringView) {
        ++count;
        return false;
    });
    return count;
}

// Case follows the Unicode case mappings of the whole character: it is uppercase when
// uppercasing leaves it as it is and lowercasing changes it, and the reverse for lowercase.
// Characters without case (digits, symbols, ideographs) are neither.
bool isUppercase(QStringView c) {
    return c.toString().toUpper() == c && c.toString().toLower() != c;
}
bool isLowercase(QStringView c) {
    return c.toString().toLower() == c && c.toString().toUpper() != c;
}

char32_t firstCodePoint(QStringView c) {
    return c.toUcs4().value(0);
}

bool isNumber(QStringView c) {
    return QChar::isNumber(firstCodePoint(c));
}
bool isLetter(QStringView c) {
    return QChar::isLetter(firstCodePoint(c));
}
bool isWhiteSpace(QStringView c) {
    return QChar::isSpace(firstCodePoint(c));
}

} // namespace

bool isValidEmail(const QString &text) {
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[^@\\s]+@[^@\\s]+\\.[^@\\s.]{2,}")),
        QRegularExpression::UseUnicodePropertiesOption);
    if (!pattern.isValid())
        return false;
    return pattern.match(text.trimmed()).hasMatch();
}

QString passwordRuleTitle(PasswordRule rule) {
    switch (rule) {
    case PasswordRule::length:
        return QStringLiteral("At least %1 characters").arg(minimumPasswordLength);
    case PasswordRule::upperAndLower:
        return QStringLiteral("Upper and lower case letters");
    case PasswordRule::number:
        return QStringLiteral("At least one number");
    case PasswordRule::symbol:
        return QStringLiteral("At least one symbol");
    }
    return {};
}

bool isPasswordRuleSatisfied(PasswordRule rule, const QString &password) {
    switch (rule) {
    case PasswordRule::length:
        return characterCount(password) > minimumPasswordLength - 1;
    case PasswordRule::upperAndLower:
        return anyCharacter(password, isUppercase) && anyCharacter(password, isLowercase);
    case PasswordRule::number:
        return anyCharacter(password, isNumber);
    case PasswordRule::symbol:
        return anyCharacter(password, [](QStringView c) {
            return !isLetter(c) && !isNumber(c) && !isWhiteSpace(c);
        });
    }
    return false;
}

QString withoutControlCharacters(const QString &text) {
    QString kept;
    kept.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        if (QChar::category(c) == QChar::Other_Control || isBidiFormat(c))
            continue;
        kept.append(QString::fromUcs4(&c, 1));
    }
    return kept;
}
