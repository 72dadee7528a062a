/*
 * Tests the package editor's draft value and the form that wraps it. Table-driven slots feed
 * strings through readDraftNumber, the four PackageDraft error accessors, record() and
 * formatDuration, and compare against expected optionals or texts. The form slots build a
 * PackageForm from PackageDraft::fresh() or PackageDraft::from(storedPackage()), drive its setters
 * and showErrors(), then read the helper lines, invalid flags and titles. The message constants
 * are the exact texts the draft returns, so a wording change in the draft must be made here too.
 */
#include "Features/AdminPackages/PackageDraft.h"
#include "Features/AdminPackages/PackageForm.h"

#include <QRegularExpression>
#include <QTest>

#include <limits>

using OptionalNumber = std::optional<qint64>;
using OptionalText = std::optional<QString>;
// Registers the optional aliases as metatypes so that test columns and QFETCH can carry them.
Q_DECLARE_METATYPE(OptionalNumber)
Q_DECLARE_METATYPE(OptionalText)

namespace {

// The one duration message for every value that is not a readable number of at least 1, including
// empty, padded, lettered, negative and overflowing text.
const QString atLeast = QStringLiteral("At least 1 second.");
const QString atMost = QStringLiteral("At most 24 hours.");
const QString labelRequired = QStringLiteral("Label is required.");
// Shared by both price fields. It is returned for empty, grouped or out-of-range text, but not for
// negative numbers.
const QString priceMessage = QStringLiteral("Enter a price in Rupiah (0 is allowed).");

// One stored package. Its 300 is the duration, which the round-trip test expects back as the text
// "300".
SessionConfigRecord storedPackage() {
    return {QStringLiteral("3f2a9c1e-0b4d-4c8e-9a57-1d2e3f4a5b6c"), QStringLiteral("Paket 5"), 300,
            35000, 15000};
}

// Anchored 8-4-4-4-12 lowercase hex pattern, so uppercase letters, braces or surrounding text fail
// the match. It is static so it is built once.
bool isLowerCaseUuid(const QString &text) {
    static const QRegularExpression uuid(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    return uuid.match(text).hasMatch();
}

} // namespace

// The package form's value: reading its numbers, its four messages, the record it makes,
// and the short duration text.
class TestPackageDraft : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The accepted form is an optional single sign, ASCII digits only, no whitespace, within the
    // full qint64 range. Out-of-range text yields no value rather than wrapping. For example,
    // "9223372036854775808" is one past the maximum and fails, while "-9223372036854775808" is
    // exactly the minimum and passes.
    void readsNumbers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<OptionalNumber>("expected");
        const OptionalNumber none;
        QTest::newRow("plus sign") << "+5" << OptionalNumber(5);
        QTest::newRow("minus sign") << "-5" << OptionalNumber(-5);
        QTest::newRow("leading zeros") << "007" << OptionalNumber(7);
        QTest::newRow("zero") << "0" << OptionalNumber(0);
        QTest::newRow("leading space") << " 5" << none;
        QTest::newRow("trailing space") << "5 " << none;
        // A non-ASCII digit is rejected even though Unicode classes it as a digit.
        QTest::newRow("arabic-indic five") << QStringLiteral("\u0665") << none;
        QTest::newRow("sign alone") << "-" << none;
        QTest::newRow("plus alone") << "+" << none;
        QTest::newRow("empty") << "" << none;
        QTest::newRow("two signs") << "+-5" << none;
        // A dot is not read as a thousands separator, so grouped amounts do not parse.
        QTest::newRow("grouping dot") << "35.000" << none;
        QTest::newRow("letter") << "12a" << none;
        QTest::newRow("2^63-1") << "9223372036854775807"
                                << OptionalNumber(std::numeric_limits<qint64>::max());
        QTest::newRow("2^63") << "9223372036854775808" << none;
        QTest::newRow("-2^63") << "-9223372036854775808"
                               << OptionalNumber(std::numeric_limits<qint64>::min());
        QTest::newRow("-2^63-1") << "-9223372036854775809" << none;
        QTest::newRow("twenty digits") << "99999999999999999999" << none;
    }

    void readsNumbers() {
        QFETCH(QString, text);
        QFETCH(OptionalNumber, expected);
        // Comparing the optionals checks presence and value together, so a wrong number and a
        // missing number both fail.
        QCOMPARE(readDraftNumber(text), expected);
    }

    // Each field's message for a draft whose other fields are valid.
    void fieldMessages_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<QString>("basePrice");
        QTest::addColumn<QString>("extraPrice");
        QTest::addColumn<OptionalText>("labelError");
        QTest::addColumn<OptionalText>("durationError");
        QTest::addColumn<OptionalText>("basePriceError");
        QTest::addColumn<OptionalText>("extraPriceError");
        const OptionalText ok;
        // The valid duration range is 1 to 86400 inclusive. The rows probe both edges: 0 and 86401
        // fail, while 1 and 86400 pass.
        QTest::newRow("duration 0") << "A"
                                    << "0"
                                    << "1"
                                    << "1" << ok << OptionalText(atLeast) << ok << ok;
        QTest::newRow("duration 1") << "A"
                                    << "1"
                                    << "1"
                                    << "1" << ok << ok << ok << ok;
        QTest::newRow("duration 86400") << "A"
                                        << "86400"
                                        << "1"
                                        << "1" << ok << ok << ok << ok;
        QTest::newRow("duration 86401") << "A"
                                        << "86401"
                                        << "1"
                                        << "1" << ok << OptionalText(atMost) << ok << ok;
        // Text that overflows qint64 gets the "at least" message, not "at most", because
        // unreadable text collapses into the same message as too-small values.
        QTest::newRow("duration beyond 64 bits") << "A"
                                                 << "9223372036854775808"
                                                 << "1"
                                                 << "1" << ok << OptionalText(atLeast) << ok << ok;
        QTest::newRow("duration negative") << "A"
                                           << "-30"
                                           << "1"
                                           << "1" << ok << OptionalText(atLeast) << ok << ok;
        QTest::newRow("duration empty") << "A"
                                        << ""
                                        << "1"
                                        << "1" << ok << OptionalText(atLeast) << ok << ok;
        QTest::newRow("duration with space") << "A"
                                             << "30 "
                                             << "1"
                                             << "1" << ok << OptionalText(atLeast) << ok << ok;
        QTest::newRow("duration letter") << "A"
                                         << "3x"
                                         << "1"
                                         << "1" << ok << OptionalText(atLeast) << ok << ok;
        // Spaces, tabs and newlines alone count as blank. A padded label with real text is
        // accepted.
        QTest::newRow("label blank") << " \n\t "
                                     << "60"
                                     << "1"
                                     << "1" << OptionalText(labelRequired) << ok << ok << ok;
        QTest::newRow("label padded") << "  Paket  "
                                      << "60"
                                      << "1"
                                      << "1" << ok << ok << ok << ok;
        QTest::newRow("prices 0") << "A"
                                  << "60"
                                  << "0"
                                  << "0" << ok << ok << ok << ok;
        QTest::newRow("prices empty")
            << "A"
            << "60"
            << ""
            << "" << ok << ok << OptionalText(priceMessage) << OptionalText(priceMessage);
        // Negative prices raise no message, so only parseability is checked for prices.
        QTest::newRow("prices negative") << "A"
                                         << "60"
                                         << "-1"
                                         << "-2" << ok << ok << ok << ok;
        QTest::newRow("price grouped") << "A"
                                       << "60"
                                       << "35.000"
                                       << "2" << ok << ok << OptionalText(priceMessage) << ok;
        // The base price at the qint64 maximum is valid. One past it in the extra price fails with
        // the price message.
        QTest::newRow("price at 2^63-1") << "A"
                                         << "60"
                                         << "9223372036854775807"
                                         << "1" << ok << ok << ok << ok;
        QTest::newRow("price at 2^63")
            << "A"
            << "60"
            << "1"
            << "9223372036854775808" << ok << ok << ok << OptionalText(priceMessage);
    }

    void fieldMessages() {
        QFETCH(QString, label);
        QFETCH(QString, duration);
        QFETCH(QString, basePrice);
        QFETCH(QString, extraPrice);
        QFETCH(OptionalText, labelError);
        QFETCH(OptionalText, durationError);
        QFETCH(OptionalText, basePriceError);
        QFETCH(OptionalText, extraPriceError);
        // No id makes this a new-package draft. The other four fields are the raw texts in label,
        // duration, base, extra order.
        const PackageDraft draft{std::nullopt, label, duration, basePrice, extraPrice};
        QCOMPARE(draft.labelError(), labelError);
        QCOMPARE(draft.durationError(), durationError);
        QCOMPARE(draft.basePriceError(), basePriceError);
        QCOMPARE(draft.extraPriceError(), extraPriceError);
        // record() must exist exactly when all four messages are absent, so validity is derived
        // from the columns rather than stored as its own column.
        const bool valid = !labelError && !durationError && !basePriceError && !extraPriceError;
        QCOMPARE(draft.record().has_value(), valid);
    }

    // A fresh draft has a valid prefilled duration of "300", but an empty label and empty prices,
    // so it starts with three messages and no record.
    void freshDraftFailsOnlyOnLabelAndPrices() {
        const PackageDraft draft = PackageDraft::fresh();
        QCOMPARE(draft.id, std::nullopt);
        QCOMPARE(draft.durationSeconds, QStringLiteral("300"));
        QCOMPARE(draft.labelError(), OptionalText(labelRequired));
        QCOMPARE(draft.durationError(), std::nullopt);
        QCOMPARE(draft.basePriceError(), OptionalText(priceMessage));
        QCOMPARE(draft.extraPriceError(), OptionalText(priceMessage));
        QCOMPARE(draft.record(), std::nullopt);
    }

    // For a new draft, record() generates an id on each call. The label is trimmed only at its
    // ends, so the inner double space survives. The numbers parse as "+90" → 90 and "007" → 7.
    void newDraftRecordTrimsAndTakesAFreshIdAtEachReading() {
        const PackageDraft draft{std::nullopt, QStringLiteral(" \tPaket  hemat\n"),
                                 QStringLiteral("+90"), QStringLiteral("007"), QStringLiteral("0")};
        const auto first = draft.record();
        const auto second = draft.record();
        QVERIFY(first && second);
        QVERIFY2(isLowerCaseUuid(first->id), qPrintable(first->id));
        QVERIFY2(isLowerCaseUuid(second->id), qPrintable(second->id));
        // Two readings give two ids, so a caller that needs a stable id must keep one record
        // rather than calling record() again.
        QVERIFY(first->id != second->id);
        QCOMPARE(first->label, QStringLiteral("Paket  hemat"));
        QCOMPARE(first->durationSeconds, 90);
        QCOMPARE(first->basePrice, 7);
        QCOMPARE(first->extraPhotoPrice, 0);
    }

    // from() keeps the label exactly as stored and writes prices with QString::number. record()
    // then trims the label and parses the prices back. A stored -5 becomes "-5", which parses
    // because a leading sign is accepted.
    void storedPackageRoundTrips_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<qint64>("basePrice");
        QTest::addColumn<QString>("expectedLabel");
        QTest::newRow("plain") << "Paket 5" << qint64(35000) << "Paket 5";
        QTest::newRow("spaces at its ends come back trimmed")
            << "  Paket 5 " << qint64(0) << "Paket 5";
        QTest::newRow("negative written with its sign") << "Odd" << qint64(-5) << "Odd";
    }

    void storedPackageRoundTrips() {
        QFETCH(QString, label);
        QFETCH(qint64, basePrice);
        QFETCH(QString, expectedLabel);
        SessionConfigRecord stored = storedPackage();
        stored.label = label;
        stored.basePrice = basePrice;
        const PackageDraft draft = PackageDraft::from(stored);
        // The stored id is carried into the draft, so record() reuses it instead of generating a
        // new UUID.
        QCOMPARE(draft.id, std::optional<QString>(stored.id));
        QCOMPARE(draft.label, label);
        QCOMPARE(draft.basePrice, QString::number(basePrice));
        QCOMPARE(draft.durationSeconds, QStringLiteral("300"));
        SessionConfigRecord expected = stored;
        expected.label = expectedLabel;
        // Whole-record equality also confirms that the untouched duration 300 and extra price
        // 15000 come back unchanged.
        QCOMPARE(draft.record(), std::optional<SessionConfigRecord>(expected));
    }

    void formatsDurations_data() {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("expected");
        // Under a minute the format is "N s", and whole minutes give "N min". There is no hour
        // unit, so 3600 → "60 min". Negatives split toward zero, so both parts carry the sign: -90
        // → "-1 min -30 s". For 100000: 1666 × 60 = 99960, leaving "40 s".
        const std::pair<qint64, const char *> rows[] = {
            {0, "0 s"},          {45, "45 s"},         {60, "1 min"},
            {90, "1 min 30 s"},  {300, "5 min"},       {3600, "60 min"},
            {86400, "1440 min"}, {-30, "-30 s"},       {-90, "-1 min -30 s"},
            {-120, "-2 min"},    {59, "59 s"},         {61, "1 min 1 s"},
            {-1, "-1 s"},        {-61, "-1 min -1 s"}, {100000, "1666 min 40 s"}};
        // Each row is named after its seconds value through addRow's printf-style format. The cast
        // to long long matches %lld on every platform.
        for (const auto &[seconds, expected] : rows)
            QTest::addRow("%lld", static_cast<long long>(seconds))
                << seconds << QString::fromUtf8(expected);
    }

    void formatsDurations() {
        QFETCH(qint64, seconds);
        QFETCH(QString, expected);
        QCOMPARE(formatDuration(seconds), expected);
    }

    // The number fields keep only ASCII digits, whatever is typed or pasted.
    void numberFieldsKeepDigits_data() {
        // All three number fields share one filter, so each row sets the same text into all of
        // them.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        // Letters, spaces and the dot are dropped. Signs and the comma are dropped too, so "+-1,5"
        // keeps only "15" and the form cannot produce a negative number even though the draft
        // would accept one.
        QTest::newRow("formatted amount") << "Rp 35.000"
                                          << "35000";
        QTest::newRow("signs and decimals") << "+-1,5"
                                            << "15";
        // Only the trailing ASCII 7 survives. The two non-ASCII digits and the space are removed.
        QTest::newRow("non-ASCII digits") << QStringLiteral("\u0665\uFF15 7") << "7";
        QTest::newRow("letters only") << "abc"
                                      << "";
    }

    void numberFieldsKeepDigits() {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        // Starting from a fresh draft means the prefilled values cannot leak into the result,
        // because each setter replaces its field.
        PackageForm form(PackageDraft::fresh());
        form.setDurationSeconds(typed);
        form.setBasePrice(typed);
        form.setExtraPhotoPrice(typed);
        QCOMPARE(form.durationSeconds(), kept);
        QCOMPARE(form.basePrice(), kept);
        QCOMPARE(form.extraPhotoPrice(), kept);
    }

    // The line under each field before the first save tap, then after it.
    void fieldHelpers_data() {
        // Each list holds four entries in label, duration, base, extra order. An empty string
        // means the field shows no line.
        QTest::addColumn<QString>("duration");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QStringList>("hints");
        QTest::addColumn<QStringList>("errors");
        const QString labelHint = QStringLiteral("Shown to customers as the package name.");
        // The duration hint is formatDuration(300) behind "= ". Empty prices show no hint, and
        // once errors are shown, valid fields show an empty line, not their hint.
        QTest::newRow("untouched new draft")
            << "300"
            << "" << QStringList{labelHint, "= 5 min", "", ""}
            << QStringList{labelRequired, "", priceMessage, priceMessage};
        // Hints are computed regardless of validity, so the invalid duration 0 still shows "= 0
        // s". A price of 0 shows "Rp 0" and needs no error.
        QTest::newRow("zero") << "0"
                              << "0" << QStringList{labelHint, "= 0 s", "Rp 0", "Rp 0 per copy"}
                              << QStringList{labelRequired, atLeast, "", ""};
        // 35000 is shown dot-grouped as "Rp 35.000". 100000 seconds is over 86400, so it gets the
        // "at most" error after showErrors().
        QTest::newRow("beyond a day")
            << "100000"
            << "35000"
            << QStringList{labelHint, "= 1666 min 40 s", "Rp 35.000", "Rp 35.000 per copy"}
            << QStringList{labelRequired, atMost, "", ""};
    }

    void fieldHelpers() {
        QFETCH(QString, duration);
        QFETCH(QString, price);
        QFETCH(QStringList, hints);
        QFETCH(QStringList, errors);
        PackageForm form(PackageDraft::fresh());
        form.setDurationSeconds(duration);
        form.setBasePrice(price);
        form.setExtraPhotoPrice(price);
        const auto helpers = [&] {
            return QStringList{form.labelHelper(), form.durationHelper(), form.basePriceHelper(),
                               form.extraPriceHelper()};
        };
        const auto invalid = [&] {
            return QList<bool>{form.labelInvalid(), form.durationInvalid(), form.basePriceInvalid(),
                               form.extraPriceInvalid()};
        };
        QCOMPARE(helpers(), hints);
        // Before showErrors() no field is marked invalid, even when its draft has an error.
        QCOMPARE(invalid(), (QList<bool>{false, false, false, false}));
        // From here on, helpers show error text instead of hints, and that mode persists for later
        // edits.
        form.showErrors();
        QCOMPARE(helpers(), errors);
        QList<bool> expectedInvalid;
        for (const QString &error : errors)
            expectedInvalid.append(!error.isEmpty());
        QCOMPARE(invalid(), expectedInvalid);
        // Correcting one field removes its error at once; the others keep theirs.
        form.setLabel(QStringLiteral("Paket"));
        // The corrected label shows an empty line, not its hint, because the form stays in error
        // mode.
        QCOMPARE(form.labelHelper(), QString());
        QVERIFY(!form.labelInvalid());
        // Only the label changed, so the duration keeps its error line from the table.
        QCOMPARE(form.durationHelper(), errors.at(1));
    }

    // The titles depend only on whether the draft carries an id: a fresh draft has none, and a
    // draft from a stored record has one.
    void formTitlesFollowTheId() {
        const PackageForm fresh(PackageDraft::fresh());
        QCOMPARE(fresh.title(), QStringLiteral("New package"));
        QCOMPARE(fresh.primaryTitle(), QStringLiteral("Add package"));
        const PackageForm edit(PackageDraft::from(storedPackage()));
        QCOMPARE(edit.title(), QStringLiteral("Edit package"));
        QCOMPARE(edit.primaryTitle(), QStringLiteral("Save changes"));
    }
};

// A GUI-less main is enough because PackageForm is exercised without a window.
QTEST_GUILESS_MAIN(TestPackageDraft)
#include "tst_PackageDraft.moc"
