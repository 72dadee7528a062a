/*
 * Checks that the KilapoColor tokens read the same from C++ and through the QML singleton the
 * screens use. Five ramps of ten shades are compared with a hex table, and each named role is
 * compared with a hex value and with the ramp shade it names. The class's meta-object is checked
 * for exactly these properties, in declaration order, all read-only and constant. One QML reader
 * object, created in initTestCase and kept in m_reader, serves every later test by walking dotted
 * paths such as "primary.shade6" from KilapoColor.
 */
#include "DesignSystem/Foundations/KilapoColor.h"
#include "support/QmlObjectFixture.h"

#include <QMetaProperty>
#include <QTest>

namespace {

// This order must match both the order of the hex table's rows and the declaration order of the
// ColorScale properties, which rolesAreTheDeclaredOnesInOrder compares as a list.
const QStringList rampNames{QStringLiteral("primary"), QStringLiteral("secondary"),
                            QStringLiteral("error"), QStringLiteral("neutral"),
                            QStringLiteral("success")};

// Reads KilapoColor.<path> through the QML singleton, the way screens read it.
QColor qmlColor(QObject *reader, const QString &path) {
    QVariant value;
    // Calls the reader's QML function read by name; if the call fails, value stays invalid and so
    // does the returned QColor, which verifyExactOpaque then rejects through isValid.
    QMetaObject::invokeMethod(reader, "read", Q_RETURN_ARG(QVariant, value), Q_ARG(QVariant, path));
    return value.value<QColor>();
}

QColor cppRole(const QString &role) {
    KilapoColor tokens;
    // A fresh KilapoColor is read through the property system, so role must spell a property name
    // exactly; an unknown name gives an invalid QVariant and hence an invalid colour.
    return tokens.property(role.toLatin1().constData()).value<QColor>();
}

QColor cppShade(const QString &ramp, int shade) {
    KilapoColor tokens;
    // The shades are copied into an array so that shade picks shadeN by index; shade must lie in
    // 0..9, and the data loop only ever passes those values.
    const auto scale = tokens.property(ramp.toLatin1().constData()).value<ColorScale>();
    const QColor shades[] = {scale.shade0, scale.shade1, scale.shade2, scale.shade3, scale.shade4,
                             scale.shade5, scale.shade6, scale.shade7, scale.shade8, scale.shade9};
    return shades[shade];
}

// The expected value is written as 0xRRGGBB with no alpha byte, so qRed, qGreen and qBlue read the
// channels and alpha is checked separately against 255.
void verifyExactOpaque(const QColor &color, QRgb expected) {
    QVERIFY(color.isValid());
    // Requiring the Rgb spec rejects a colour that is held in another colour model even when its
    // converted channels would match.
    QCOMPARE(color.spec(), QColor::Rgb);
    QCOMPARE(color.alpha(), 255);
    QCOMPARE(color.red(), qRed(expected));
    QCOMPARE(color.green(), qGreen(expected));
    QCOMPARE(color.blue(), qBlue(expected));
    QCOMPARE(color.redF() * 255, float(qRed(expected)));
}

} // namespace

class TestKilapoColor : public QObject {
    Q_OBJECT

private:
    QmlObjectFixture m_qml;
    // Created once in initTestCase and shared by every test; it owns the reader object the fixture
    // builds.
    std::unique_ptr<QObject> m_reader;

private Q_SLOTS:
    void initTestCase() {
        // read starts at the KilapoColor singleton and indexes one dotted part at a time: "ink"
        // takes one step, "primary.shade6" takes two.
        m_reader = m_qml.create(R"(
            import QtQml
            import Kilapo.DesignSystem
            QtObject {
                function read(path) {
                    var value = KilapoColor
                    for (const part of path.split(".")) value = value[part]
                    return value
                }
            })");
        // If creation fails, the fixture's last errors become the failure message.
        QVERIFY2(m_reader, qPrintable(m_qml.lastErrors()));
    }

    void shadesMatchTheirHexValues_data() {
        QTest::addColumn<QString>("ramp");
        QTest::addColumn<int>("shade");
        QTest::addColumn<uint>("hex");
        // Rows follow rampNames and columns run shade0 to shade9; the row "error.shade7", for
        // example, takes table[2][7], which is 0xAF0046.
        const QList<QList<uint>> table{
            {0xE9F1FE, 0xBBD4FC, 0x9ABFFA, 0x6CA1F8, 0x4F8FF6, 0x2373F4, 0x2069DE, 0x1952AD,
             0x133F86, 0x0F3066},
            {0xFFFEEC, 0xFFFDC3, 0xFFFCA7, 0xFFFA7E, 0xFFF965, 0xFFF83F, 0xE8E239, 0xB5B02D,
             0x8C8823, 0x6B681A},
            {0xFEE6EF, 0xFDB0CF, 0xFB8AB7, 0xFA5496, 0xF93382, 0xF70063, 0xE1005A, 0xAF0046,
             0x880036, 0x68002A},
            {0xE6E7EA, 0xB2B6BE, 0x8D929E, 0x596172, 0x394257, 0x07132D, 0x061129, 0x050D20,
             0x040A19, 0x030813},
            {0xEAFEE9, 0xBDFCBA, 0x9DFA99, 0x71F86B, 0x55F74E, 0x2BF522, 0x27DF1F, 0x1FAE18,
             0x188713, 0x12670E},
        };
        for (int r = 0; r < rampNames.size(); ++r) {
            for (int s = 0; s < 10; ++s) {
                QTest::addRow("%s.shade%d", qPrintable(rampNames[r]), s)
                    << rampNames[r] << s << table[r][s];
            }
        }
    }

    void shadesMatchTheirHexValues() {
        QFETCH(QString, ramp);
        QFETCH(int, shade);
        QFETCH(uint, hex);
        verifyExactOpaque(cppShade(ramp, shade), hex);
        // The same shade is also read through QML using the path "<ramp>.shade<n>", so both routes
        // must give the identical opaque value.
        verifyExactOpaque(
            qmlColor(m_reader.get(), QStringLiteral("%1.shade%2").arg(ramp).arg(shade)), hex);
    }

    void rolesMatchTheirShades_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("source");
        QTest::addColumn<uint>("hex");
        // Each row gives the role, the path of the shade it names and that shade's hex value;
        // "brand", for example, names primary.shade5, which is table[0][5], 0x2373F4.
        QTest::newRow("surface") << "surface"
                                 << "neutral.shade0" << 0xE6E7EAu;
        QTest::newRow("surfaceRaised") << "surfaceRaised"
                                       << "white" << 0xFFFFFFu;
        QTest::newRow("primaryAction") << "primaryAction"
                                       << "primary.shade6" << 0x2069DEu;
        QTest::newRow("brand") << "brand"
                               << "primary.shade5" << 0x2373F4u;
        QTest::newRow("pressed") << "pressed"
                                 << "primary.shade7" << 0x1952ADu;
        QTest::newRow("ink") << "ink"
                             << "neutral.shade5" << 0x07132Du;
        QTest::newRow("muted") << "muted"
                               << "neutral.shade3" << 0x596172u;
        QTest::newRow("subtle") << "subtle"
                                << "neutral.shade1" << 0xB2B6BEu;
        QTest::newRow("border") << "border"
                                << "neutral.shade2" << 0x8D929Eu;
        QTest::newRow("focus") << "focus"
                               << "primary.shade7" << 0x1952ADu;
        QTest::newRow("onPrimary") << "onPrimary"
                                   << "white" << 0xFFFFFFu;
        QTest::newRow("accent") << "accent"
                                << "secondary.shade5" << 0xFFF83Fu;
        QTest::newRow("infoBackground") << "infoBackground"
                                        << "primary.shade0" << 0xE9F1FEu;
        QTest::newRow("disabledFill") << "disabledFill"
                                      << "primary.shade1" << 0xBBD4FCu;
        QTest::newRow("pixelShadow") << "pixelShadow"
                                     << "primary.shade9" << 0x0F3066u;
        QTest::newRow("divider") << "divider"
                                 << "primary.shade1" << 0xBBD4FCu;
        QTest::newRow("positive") << "positive"
                                  << "success.shade9" << 0x12670Eu;
        QTest::newRow("positiveBackground") << "positiveBackground"
                                            << "success.shade0" << 0xEAFEE9u;
        QTest::newRow("negative") << "negative"
                                  << "error.shade7" << 0xAF0046u;
        QTest::newRow("negativeBackground") << "negativeBackground"
                                            << "error.shade0" << 0xFEE6EFu;
        QTest::newRow("warning") << "warning"
                                 << "secondary.shade9" << 0x6B681Au;
        QTest::newRow("warningBackground") << "warningBackground"
                                           << "secondary.shade0" << 0xFFFEECu;
    }

    void rolesMatchTheirShades() {
        QFETCH(QString, role);
        QFETCH(QString, source);
        QFETCH(uint, hex);
        const QColor fromCpp = cppRole(role);
        const QColor fromQml = qmlColor(m_reader.get(), role);
        verifyExactOpaque(fromCpp, hex);
        verifyExactOpaque(fromQml, hex);
        // Beyond matching a hex value, the role must equal the shade it names when both are read
        // through QML.
        QCOMPARE(fromQml, qmlColor(m_reader.get(), source));
    }

    void rolesAreTheDeclaredOnesInOrder() {
        const QStringList expected{"surface",        "surfaceRaised",
                                   "primaryAction",  "brand",
                                   "pressed",        "ink",
                                   "muted",          "subtle",
                                   "border",         "focus",
                                   "onPrimary",      "accent",
                                   "infoBackground", "disabledFill",
                                   "pixelShadow",    "divider",
                                   "positive",       "positiveBackground",
                                   "negative",       "negativeBackground",
                                   "warning",        "warningBackground"};
        const QMetaObject &meta = KilapoColor::staticMetaObject;
        QStringList roles;
        QStringList ramps;
        // Starting at propertyOffset skips the properties inherited from QObject, so only
        // KilapoColor's own properties are visited, in declaration order.
        for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
            const QMetaProperty property = meta.property(i);
            QVERIFY2(!property.isWritable(), property.name());
            QVERIFY2(property.isConstant(), property.name());
            const QString name = QString::fromLatin1(property.name());
            // Properties of type ColorScale count as ramps; white is neither a ramp nor a role,
            // and every other property is a role.
            if (property.metaType() == QMetaType::fromType<ColorScale>())
                ramps << name;
            else if (name != QLatin1String("white"))
                roles << name;
        }
        // Comparing whole lists fails on an extra, a missing or a reordered property.
        QCOMPARE(ramps, rampNames);
        QCOMPARE(roles, expected);
    }

    void rolesNamingOneShadeAreOneColour() {
        // The static accessors are checked directly: roles that name the same shade must give the
        // same colour.
        QCOMPARE(KilapoColor::pressed(), KilapoColor::focus());
        QCOMPARE(KilapoColor::pressed(), QColor(0x1952AD));
        QCOMPARE(KilapoColor::disabledFill(), KilapoColor::divider());
        QCOMPARE(KilapoColor::disabledFill(), QColor(0xBBD4FC));
        QCOMPARE(KilapoColor::surfaceRaised(), KilapoColor::white());
        QCOMPARE(KilapoColor::onPrimary(), KilapoColor::white());
        verifyExactOpaque(KilapoColor::white(), 0xFFFFFF);
        verifyExactOpaque(qmlColor(m_reader.get(), QStringLiteral("white")), 0xFFFFFF);
    }

    void everyReadGivesTheSameValue() {
        // Equal addresses mean primary() returns a reference to one shared object on every call
        // rather than a new one.
        QCOMPARE(&KilapoColor::primary(), &KilapoColor::primary());
        QCOMPARE(KilapoColor::neutral().shade5, KilapoColor::ink());
        // Two QML reads of the same role must agree.
        QCOMPARE(qmlColor(m_reader.get(), QStringLiteral("ink")),
                 qmlColor(m_reader.get(), QStringLiteral("ink")));
    }
};

QTEST_MAIN(TestKilapoColor)
#include "tst_KilapoColor.moc"
