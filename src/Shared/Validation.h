#pragma once

#include <QString>

#include <array>

// Whether the text, trimmed of white space and line breaks, is one whole e-mail address of
// the form local@domain.tld: no "@" or white space in either part, and a last label of at
// least two characters after the final dot.
[[nodiscard]] bool isValidEmail(const QString &text);

// The longest customer name and e-mail address the booth takes: what a person needs, and
// no more. The name counts user-perceived characters, the e-mail Unicode characters. A
// letter may stack any number of combining marks, so the name is also held to UTF-16 code
// units: ten a letter on average, room for accents and joined emoji (a family is eight),
// while a stack of thousands of marks, which stalls every page that lays the name out, is
// refused.
inline constexpr int maximumNameLength = 100;
inline constexpr int maximumNameCodeUnits = 1000;
inline constexpr int maximumEmailLength = 254;

// The text without control characters (line breaks and tabs included) and bidirectional
// formatting marks, which could garble or disguise it where it names something elsewhere.
[[nodiscard]] QString withoutControlCharacters(const QString &text);

// The four rules a new admin password must meet, listed as a checklist by the setup wizard.
enum class PasswordRule { length, upperAndLower, number, symbol };

// The minimum length, in user-perceived characters.
inline constexpr int minimumPasswordLength = 10;

// The rules in the order the checklist shows them.
[[nodiscard]] constexpr std::array<PasswordRule, 4> allPasswordRules() {
    return {PasswordRule::length, PasswordRule::upperAndLower, PasswordRule::number,
            PasswordRule::symbol};
}

[[nodiscard]] QString passwordRuleTitle(PasswordRule rule);
[[nodiscard]] bool isPasswordRuleSatisfied(PasswordRule rule, const QString &password);
