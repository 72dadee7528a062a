#pragma once

#include <QString>
#include <QValidator>

#include <optional>

// Refuses an edit that makes a field's text longer than `maximum`, counted as a reader counts
// characters (grapheme clusters: an accented letter or a joined emoji is one) or as Unicode
// characters, or, where given, longer than `maximumCodeUnits` UTF-16 code units (a grapheme
// has no length of its own: one letter may carry any number of combining marks). Text pasted
// or composed past the limit is refused whole.
class TextLengthValidator final : public QValidator {
public:
    enum class Unit { graphemes, characters };

    TextLengthValidator(Unit unit, int maximum,
                        std::optional<qsizetype> maximumCodeUnits = std::nullopt,
                        QObject *parent = nullptr);

    State validate(QString &input, int &position) const override;

    // Whether the text keeps within the limits.
    [[nodiscard]] bool fits(const QString &text) const;

    [[nodiscard]] static qsizetype length(const QString &text, Unit unit);

private:
    Unit m_unit;
    int m_maximum;
    std::optional<qsizetype> m_maximumCodeUnits;
};
