#pragma once

#include <QString>
#include <QValidator>

// Refuses an edit that makes a field's text longer than `maximum`, counted as a reader counts
// characters (grapheme clusters: an accented letter or a joined emoji is one) or as Unicode
// characters. Text pasted or composed past the limit is refused whole.
class TextLengthValidator final : public QValidator {
public:
    enum class Unit { graphemes, characters };

    TextLengthValidator(Unit unit, int maximum, QObject *parent = nullptr);

    State validate(QString &input, int &position) const override;

    [[nodiscard]] static qsizetype length(const QString &text, Unit unit);

private:
    Unit m_unit;
    int m_maximum;
};
