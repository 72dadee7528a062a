/*
 * Data-driven Qt tests fix the text that formatRupiah and formatSessionDuration produce, the
 * outcome of each of the four password rules, the rule titles in their listed order, and which
 * texts isValidEmail accepts. Each slot ending in _data builds a table, and QTest runs the slot of
 * the same name without the suffix once per row. That slot uses QFETCH to read the row's columns
 * by name and type, which must match the addColumn calls exactly.
 */
#include "Shared/Formatting.h"
#include "Shared/Validation.h"

#include <QTest>

class TestFormattingAndValidation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Thousands are grouped with dots, and a minus sign goes after the "Rp " prefix rather than
    // before it.
    void rupiah_data() {
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<QString>("text");
        QTest::newRow("25000") << qint64(25000) << "Rp 25.000";
        QTest::newRow("0") << qint64(0) << "Rp 0";
        QTest::newRow("1250000") << qint64(1250000) << "Rp 1.250.000";
        QTest::newRow("999") << qint64(999) << "Rp 999";
        QTest::newRow("1000") << qint64(1000) << "Rp 1.000";
        QTest::newRow("negative") << qint64(-5000) << "Rp -5.000";
        // 9000000000 is larger than a 32-bit int can hold (2147483647), so this row fails if the
        // amount is narrowed anywhere on its way to the text.
        QTest::newRow("large") << qint64(9000000000) << "Rp 9.000.000.000";
    }

    void rupiah() {
        QFETCH(qint64, amount);
        QFETCH(QString, text);
        QCOMPARE(formatRupiah(amount), text);
    }

    // Below 60 only seconds are shown, and from 60 on the value is split into minutes and seconds.
    // For example, 90 gives 1 minute and 30 left over, and a zero seconds part is left out. There
    // is no hour unit, so 3600 stays at 60 minutes.
    void sessionDuration_data() {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << "0 detik";
        QTest::newRow("45") << qint64(45) << "45 detik";
        QTest::newRow("59") << qint64(59) << "59 detik";
        QTest::newRow("60") << qint64(60) << "1 menit";
        QTest::newRow("90") << qint64(90) << "1 menit 30 detik";
        QTest::newRow("3600") << qint64(3600) << "60 menit";
        QTest::newRow("-30") << qint64(-30) << "-30 detik";
        QTest::newRow("-59") << qint64(-59) << "-59 detik";
        // 60000 s is 1000 minutes, and it is written without the dot grouping that formatRupiah
        // uses.
        QTest::newRow("no grouping") << qint64(60000) << "1000 menit";
    }

    void sessionDuration() {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(formatSessionDuration(seconds), text);
    }

    // Each row gives a separate expected result for every rule, so one password can fail one rule
    // and pass the others.
    void passwordRules_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("length");
        QTest::addColumn<bool>("upperAndLower");
        QTest::addColumn<bool>("number");
        QTest::addColumn<bool>("symbol");
        QTest::newRow("all four") << "Abcdefgh1!" << true << true << true << true;
        QTest::newRow("small letters only") << "abcdefgh1!" << true << false << true << true;
        QTest::newRow("digit made a symbol") << "Abcdefgh!!" << true << true << false << true;
        QTest::newRow("symbol made a digit") << "Abcdefgh11" << true << true << true << false;
        // Nine characters fail only the length rule, which puts the threshold at ten, matching the
        // first title.
        QTest::newRow("nine characters") << "Abcdefg1!" << false << true << true << true;
        QTest::newRow("space counts toward length only")
            << "Abcdefgh1 " << true << true << true << false;
        QTest::newRow("empty") << "" << false << false << false << false;
        // Ten user-perceived characters, more code units: an e with a combining accent and
        // a family emoji joined by zero-width joiners each count once.
        QTest::newRow("graphemes, not code units")
            << QStringLiteral("Ae\u0301bcde1!\U0001F468\u200D\U0001F469\u200D\U0001F467") << false
            << true << true << true;
        // Counting graphemes, the row above has A, é, b, c, d, e, 1, ! and the family, which is
        // nine. This row adds an f, which makes ten.
        QTest::newRow("graphemes reaching ten")
            << QStringLiteral("Ae\u0301bcdef1!\U0001F468\u200D\U0001F469\u200D\U0001F467") << true
            << true << true << true;
        // Cyrillic Ж and ж give the upper and lower case, and the Arabic-Indic digit three counts
        // as a number. The length is 8 + 2 = 10.
        QTest::newRow("other scripts' case and digits")
            << QStringLiteral("Жжжжжжжж٣#") << true << true << true << true;
        // The CJK characters count toward length (8 + 3 = 11) but have no case, so the single
        // lowercase a cannot satisfy the case rule.
        QTest::newRow("uncased letters are neither")
            << QStringLiteral("写真写真写真写真a1!") << true << false << true << true;
        // The length is 9 letters plus the numeral, which is 10. The numeral passes the number
        // rule, and nothing passes the symbol rule.
        QTest::newRow("roman numeral counts as a number")
            << QStringLiteral("Abcdefghi\u2167") << true << true << true << false;
        QTest::newRow("tab is white space, not a symbol")
            << QStringLiteral("Abcdefgh1\t") << true << true << true << false;
    }

    // All four rules are checked against the same password, so a row only passes when every rule
    // matches its column.
    void passwordRules() {
        QFETCH(QString, password);
        QFETCH(bool, length);
        QFETCH(bool, upperAndLower);
        QFETCH(bool, number);
        QFETCH(bool, symbol);
        QCOMPARE(isPasswordRuleSatisfied(PasswordRule::length, password), length);
        QCOMPARE(isPasswordRuleSatisfied(PasswordRule::upperAndLower, password), upperAndLower);
        QCOMPARE(isPasswordRuleSatisfied(PasswordRule::number, password), number);
        QCOMPARE(isPasswordRuleSatisfied(PasswordRule::symbol, password), symbol);
    }

    // allPasswordRules must yield the rules in this order: length, case, number, symbol.
    void passwordRuleTitlesInOrder() {
        QStringList titles;
        for (PasswordRule rule : allPasswordRules())
            titles << passwordRuleTitle(rule);
        QCOMPARE(titles, (QStringList{"At least 10 characters", "Upper and lower case letters",
                                      "At least one number", "At least one symbol"}));
    }

    // Spaces, tabs and line breaks around the address are ignored, but any white space inside it
    // rejects the address. The text must contain exactly one @ and at least one dot after it, and
    // the last label must have at least two characters.
    void email_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "budi@example.com" << true;
        QTest::newRow("spaces and line breaks around") << "  budi@example.com \n\t" << true;
        QTest::newRow("several dots after @") << "budi.s@mail.example.co.id" << true;
        QTest::newRow("last label of one character") << "budi@example.c" << false;
        QTest::newRow("no dot after @") << "budi@example" << false;
        QTest::newRow("two @") << "budi@ex@ample.com" << false;
        QTest::newRow("space inside") << "budi santoso@example.com" << false;
        QTest::newRow("ends in a dot") << "budi@example.com." << false;
        QTest::newRow("nothing before @") << "@example.com" << false;
        // A valid address inside longer text is not enough, because the whole trimmed text must be
        // the address.
        QTest::newRow("only part of the text") << "mail budi@example.com now" << false;
        QTest::newRow("line break inside") << "budi@exam\nple.com" << false;
        QTest::newRow("non-breaking space inside")
            << QStringLiteral("budi\u00a0x@example.com") << false;
        QTest::newRow("empty") << "" << false;
    }

    void email() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(isValidEmail(text), valid);
    }
};

QTEST_GUILESS_MAIN(TestFormattingAndValidation)
#include "tst_FormattingAndValidation.moc"
