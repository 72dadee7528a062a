/*
 * Checks UserInfoViewModel's form logic against a real SessionFlowStore begun at the details step.
 * Each case sets the name and e-mail, calls submit() and reads back the field to focus, the name
 * error, the e-mail helper, both validation states, and whether the store took the trimmed values
 * and moved from userInfo to duration. Names are trimmed, then counted as a reader counts
 * characters, from 2 to 100, with a further ceiling of 1,000 UTF-16 code units; e-mails are
 * trimmed, need one at sign and a full stop after it with a last part longer than one letter, and
 * stop at 254 characters. Errors stay hidden until the first submit and then follow each edit.
 */
#include "Features/SessionFlow/SessionFlowStore.h"
#include "Features/UserInfo/UserInfoViewModel.h"
#include "Platform/VirtualClock.h"

#include <QSignalSpy>
#include <QTest>

using Field = UserInfoViewModel::Field;

namespace {

// Messages the model must produce word for word; nameTooLong covers both the character and the
// code-unit ceilings.
const QString nameTooShort = QStringLiteral("Nama minimal 2 huruf.");
const QString emailWrong = QStringLiteral("Format email belum benar.");
const QString emailHint = QStringLiteral("Hasil foto dikirim ke email ini.");
const QString nameTooLong = QStringLiteral("Nama maksimal 100 huruf.");

// `count` user-perceived characters, each of several code units.
QString familyEmoji(int count) {
    // Each family emoji is one character but eight UTF-16 code units, so familyEmoji(100) is 800
    // code units.
    return QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467").repeated(count);
}

// A valid address of exactly `length` characters.
QString emailOf(int length) {
    const QString domain = QStringLiteral("@example.com");
    // Fills the local part with 'a' up to the asked length: emailOf(254) is 242 letters plus the
    // 12 of "@example.com".
    return QString(length - domain.size(), QLatin1Char('a')) + domain;
}

// A store at the details step, as standby leaves it.
struct Details {
    SessionFlowStore store{nullptr, std::make_shared<VirtualClock>()};
    // beginSession() puts the store at the details step with no details yet, so its path starts as
    // {userInfo} and state() is empty until a submit succeeds.
    Details() { store.beginSession(); }
};

} // namespace

// The details form: checked on "Lanjut...", the name before the e-mail, lengths as a reader
// counts characters; the session starts with the trimmed values only when both hold.
class TestUserInfoViewModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void submit_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        // focus is what submit() returns: the first field that fails, or None when the session
        // starts; an empty storedName marks a row where no session may start.
        QTest::addColumn<Field>("focus");
        QTest::addColumn<QString>("nameError");
        QTest::addColumn<QString>("emailHelper");
        QTest::addColumn<QString>("storedName");
        QTest::addColumn<QString>("storedEmail");
        const QString valid = QStringLiteral("ayu@example.com");
        QTest::newRow("empty form")
            << ""
            << "" << Field::Name << nameTooShort << emailWrong << QString() << QString();
        // Trimming comes before counting: "  A  " is one letter, too short.
        QTest::newRow("one letter in spaces") << "  A  " << valid << Field::Name << nameTooShort
                                              << emailHint << QString() << QString();
        // Trimming takes the newline too: " Ab \n" is stored as "Ab".
        QTest::newRow("two letters in spaces, stored trimmed")
            << " Ab \n"
            << valid << Field::None << QString() << emailHint << "Ab" << valid;
        // Four code units but two characters, each letter carrying a combining mark, so it passes.
        QTest::newRow("two accented letters, combining marks")
            << QStringLiteral("e\u0301o\u0308") << valid << Field::None << QString() << emailHint
            << QStringLiteral("e\u0301o\u0308") << valid;
        // Two code units make one character here, so the name is too short: length is not counted
        // in code units.
        QTest::newRow("one accented letter, combining mark")
            << QStringLiteral("e\u0301") << valid << Field::Name << nameTooShort << emailHint
            << QString() << QString();
        QTest::newRow("two emoji")
            << QStringLiteral("\U0001F600\U0001F389") << valid << Field::None << QString()
            << emailHint << QStringLiteral("\U0001F600\U0001F389") << valid;
        // A single emoji is a surrogate pair, two code units, yet still one character.
        QTest::newRow("one emoji") << QStringLiteral("\U0001F600") << valid << Field::Name
                                   << nameTooShort << emailHint << QString() << QString();
        QTest::newRow("one family emoji")
            << QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467") << valid << Field::Name
            << nameTooShort << emailHint << QString() << QString();
        QTest::newRow("no full stop after the at sign")
            << "Ayu"
            << "ayu@example" << Field::Email << QString() << emailWrong << QString() << QString();
        // A last part of one letter fails, while "com" and "id" pass.
        QTest::newRow("one-letter last part")
            << "Ayu"
            << "ayu@example.c" << Field::Email << QString() << emailWrong << QString() << QString();
        QTest::newRow("spaces around the e-mail, stored trimmed")
            << "Ayu"
            << "  ayu@example.com \t" << Field::None << QString() << emailHint << "Ayu" << valid;
        QTest::newRow("space inside the e-mail") << "Ayu"
                                                 << "ayu @example.com" << Field::Email << QString()
                                                 << emailWrong << QString() << QString();
        QTest::newRow("two at signs") << "Ayu"
                                      << "ayu@@example.com" << Field::Email << QString()
                                      << emailWrong << QString() << QString();
        QTest::newRow("sub-domains")
            << "Ayu"
            << "ayu@mail.kantor.example.co.id" << Field::None << QString() << emailHint << "Ayu"
            << "ayu@mail.kantor.example.co.id";
        // At the top of the range: 100 family emoji pass at 800 code units, and the 101st makes
        // the name too long.
        QTest::newRow("100 characters of a name")
            << familyEmoji(100) << valid << Field::None << QString() << emailHint
            << familyEmoji(100) << valid;
        QTest::newRow("101 characters of a name")
            << familyEmoji(101) << valid << Field::Name << nameTooLong << emailHint << QString()
            << QString();
        // The 100-character limit applies after trimming: 104 with the spaces still passes.
        QTest::newRow("100 characters and spaces around, stored trimmed")
            << "  " + QString(100, QLatin1Char('n')) + "  " << valid << Field::None << QString()
            << emailHint << QString(100, QLatin1Char('n')) << valid;
        QTest::newRow("a 100,000-character name")
            << QString(100000, QLatin1Char('n')) << valid << Field::Name << nameTooLong << emailHint
            << QString() << QString();
        // Only two characters, but 1 + 998 + 1 = 1,000 code units is the most allowed; one more
        // mark gives 1,001 and "too long" though the name still counts two characters.
        QTest::newRow("two letters, one with 998 combining marks: 1,000 code units")
            << "A" + QString(998, QChar(0x0301)) + "b" << valid << Field::None << QString()
            << emailHint << "A" + QString(998, QChar(0x0301)) + "b" << valid;
        QTest::newRow("two letters, one with 999 combining marks: 1,001 code units")
            << "A" + QString(999, QChar(0x0301)) + "b" << valid << Field::Name << nameTooLong
            << emailHint << QString() << QString();
        // 100,002 code units fail on the code-unit ceiling with the too-long message.
        QTest::newRow("two letters, the last with 100,000 combining marks")
            << "Ay" + QString(100000, QChar(0x0301)) << valid << Field::Name << nameTooLong
            << emailHint << QString() << QString();
        QTest::newRow("an e-mail of 254 characters")
            << "Ayu" << emailOf(254) << Field::None << QString() << emailHint << "Ayu"
            << emailOf(254);
        // At 255 characters the e-mail is reported with the format message; there is no separate
        // length message.
        QTest::newRow("an e-mail of 255 characters")
            << "Ayu" << emailOf(255) << Field::Email << QString() << emailWrong << QString()
            << QString();
        // Both fail: focus goes to the name, yet both errors show at once.
        QTest::newRow("both wrong: the name first, both errors shown")
            << "A"
            << "ayu" << Field::Name << nameTooShort << emailWrong << QString() << QString();
    }

    void submit() {
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(Field, focus);
        QFETCH(QString, nameError);
        QFETCH(QString, emailHelper);
        QFETCH(QString, storedName);
        QFETCH(QString, storedEmail);
        Details d;
        UserInfoViewModel model(&d.store);
        model.setName(name);
        model.setEmail(email);
        // Nothing is shown as wrong before the first attempt.
        QVERIFY(!model.nameError());
        QCOMPARE(model.emailHelper(), emailHint);
        // The e-mail shows its hint, not an error, however wrong the text.
        QCOMPARE(model.emailValidation(), PixelFieldValidation::None);

        // submit() returns the field to focus and sets hasSubmitted whether or not the checks
        // pass.
        QCOMPARE(model.submit(), focus);
        QVERIFY(model.hasSubmitted());
        QCOMPARE(model.nameError().value_or(QString()), nameError);
        // nameErrorValue is the QML-facing form of nameError: null exactly when there is no error.
        QCOMPARE(model.nameErrorValue().isNull(), nameError.isEmpty());
        QCOMPARE(model.nameValidation(),
                 nameError.isEmpty() ? PixelFieldValidation::None : PixelFieldValidation::Error);
        QCOMPARE(model.emailHelper(), emailHelper);
        QCOMPARE(model.emailValidation(), emailHelper == emailWrong ? PixelFieldValidation::Error
                                                                    : PixelFieldValidation::None);
        if (storedName.isEmpty()) {
            QVERIFY(!d.store.state());
            // A failed submit leaves the flow where it was.
            QCOMPARE(d.store.path(), QList<SessionStep>{SessionStep::userInfo});
            return;
        }
        QVERIFY(d.store.state());
        QCOMPARE(d.store.state()->name, storedName);
        QCOMPARE(d.store.state()->email, storedEmail);
        // A successful submit stores the trimmed values and advances the path by one step, to
        // duration.
        QCOMPARE(d.store.path(),
                 (QList<SessionStep>{SessionStep::userInfo, SessionStep::duration}));
    }

    // The field refuses an edit past the bounds whole, so typing, pasting and composing stop
    // at the same limits as the check on "Lanjut...".
    void theNameFieldRefusesPastTheBounds_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("100 letters") << QString(100, QLatin1Char('n')) << true;
        QTest::newRow("101 letters") << QString(101, QLatin1Char('n')) << false;
        // 800 code units pass, so the validator counts characters and not code units alone.
        QTest::newRow("100 family emoji, 800 code units") << familyEmoji(100) << true;
        // The code-unit ceiling matches the one on submit: 1 + 999 is accepted, 1 + 1,000 refused.
        QTest::newRow("one letter with 999 combining marks: 1,000 code units")
            << "A" + QString(999, QChar(0x0301)) << true;
        QTest::newRow("one letter with 1,000 combining marks: 1,001 code units")
            << "A" + QString(1000, QChar(0x0301)) << false;
        QTest::newRow("one letter with 100,000 combining marks")
            << "A" + QString(100000, QChar(0x0301)) << false;
    }

    // Calls the validator directly with the cursor at the end; past the bounds it answers Invalid,
    // which a text input refuses outright, never Intermediate.
    void theNameFieldRefusesPastTheBounds() {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        Details d;
        UserInfoViewModel model(&d.store);
        int position = int(text.size());
        QCOMPARE(model.nameValidator()->validate(text, position),
                 accepted ? QValidator::Acceptable : QValidator::Invalid);
    }

    void errorsFollowTheTextAfterAnAttempt() {
        Details d;
        UserInfoViewModel model(&d.store);
        // Counts every feedbackChanged the edits below emit.
        QSignalSpy feedback(&model, &UserInfoViewModel::feedbackChanged);
        model.setName(QStringLiteral("A"));
        QCOMPARE(model.submit(), Field::Name);
        QCOMPARE(model.nameError(), std::optional<QString>(nameTooShort));
        // After the attempt each setName re-checks: "Ay" clears the error, and " " trims to
        // nothing and brings "too short" back.
        model.setName(QStringLiteral("Ay"));
        QVERIFY(!model.nameError());
        model.setName(QStringLiteral(" "));
        QCOMPARE(model.nameError(), std::optional<QString>(nameTooShort));
        model.setEmail(QStringLiteral("ayu@example.com"));
        QCOMPARE(model.emailHelper(), emailHint);
        // The e-mail helper likewise swaps between hint and error with the text.
        model.setEmail(QStringLiteral("ayu@"));
        QCOMPARE(model.emailHelper(), emailWrong);
        // At least one change per flip above, two for the name and two for the e-mail; the exact
        // count is left open.
        QVERIFY(feedback.count() >= 4);
        // An equal value changes nothing.
        const int before = feedback.count();
        // Setting an equal value emits nothing.
        model.setEmail(QStringLiteral("ayu@"));
        QCOMPARE(feedback.count(), before);
        // Edits alone never start a session; only a passing submit does.
        QVERIFY(!d.store.state());
    }

    void startsFromTheSessionsDetails() {
        Details d;
        // Start a session with details, then send the path back to userInfo, as returning to this
        // step would.
        d.store.submitUserInfo(QStringLiteral("Sari"), QStringLiteral("sari@contoh.id"));
        const QString firstId = d.store.state()->id;
        d.store.setPath({SessionStep::userInfo});
        // The model takes its starting text from the store's current state.
        UserInfoViewModel model(&d.store);
        QCOMPARE(model.name(), QStringLiteral("Sari"));
        QCOMPARE(model.email(), QStringLiteral("sari@contoh.id"));
        // A fresh model has not submitted, so the loaded values show no errors.
        QVERIFY(!model.hasSubmitted());
        model.setName(QStringLiteral("Sari W"));
        QCOMPARE(model.submit(), Field::None);
        QCOMPARE(d.store.state()->name, QStringLiteral("Sari W"));
        // Submitting again replaces the session: new details and a new id.
        QVERIFY(d.store.state()->id != firstId);
    }

    void noSessionStartsEmpty() {
        Details d;
        UserInfoViewModel model(&d.store);
        QCOMPARE(model.name(), QString());
        QCOMPARE(model.email(), QString());
        // With no details yet both fields start empty; the step title is the headline the view
        // shows.
        QCOMPARE(model.stepTitle(), QStringLiteral("Kenalan dulu yuk!"));
    }
};

// A plain event loop is enough here: no window is built.
QTEST_MAIN(TestUserInfoViewModel)
#include "tst_UserInfoViewModel.moc"
