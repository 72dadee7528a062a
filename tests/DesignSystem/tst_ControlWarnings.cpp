// Runs offscreen. Every control of the gallery must load and run without a single QML
// warning: a misspelt enum key only warns at run time and leaves the control in its default
// look, so a warning here is a failure.
#include "KilapoQmlModules.h"
#include "Shared/QRCode.h"
#include "support/QmlWarningGuard.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <memory>

namespace {

// What loading one control written in QML logs or fails with, after a moment of running.
QStringList problemsLoading(const QByteArray &qml) {
    // Set up before the engine and the component so it exists for the whole load; whatever it
    // gathers is added to the result by messages() at the end.
    QmlWarningGuard catcher;
    QQmlEngine engine;
    prepareKilapoQmlEngine(engine);
    QQmlComponent component(&engine);
    // The two imports are put in front of every snippet so that each test row names only the bare
    // control; the fixed URL gives any error a file location to report.
    component.setData("import QtQuick\nimport Kilapo.DesignSystem\n" + qml,
                      QUrl(QStringLiteral("file:///inline/Control.qml")));
    QStringList problems;
    // Errors found while compiling land here; per the test's own rule, a string where an enum
    // belongs already fails at this stage.
    for (const QQmlError &error : component.errors())
        problems << error.toString();
    // A control is created only from a ready component; the unique_ptr deletes it when the
    // function returns, after the wait below.
    std::unique_ptr<QObject> control(component.isReady() ? component.create() : nullptr);
    // A ready component whose create() still returns null counts as a problem too.
    if (component.isReady() && !control)
        problems << QStringLiteral("not created");
    // Running the event loop for 50 ms lets bindings evaluate, which is where a misspelt enum key
    // only warns instead of failing to load.
    QTest::qWait(50);
    // Load errors come first, then the gathered warnings; an empty list means the snippet loaded
    // and ran quietly.
    return problems + catcher.messages();
}

} // namespace

class TestControlWarnings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each page name is both the row tag and the value handed to Gallery.qml as its "page"
    // property.
    void galleryPagesLoadWithoutWarnings_data() {
        QTest::addColumn<QString>("page");
        for (const char *page :
             {"buttons", "pieces", "bars", "brand", "decoration", "decorationPlain", "paging",
              "flat", "inputs", "toggles", "camera", "cards", "payment", "dialogs"})
            QTest::newRow(page) << QString::fromLatin1(page);
    }

    void galleryPagesLoadWithoutWarnings() {
        QFETCH(QString, page);
        QmlWarningGuard catcher;
        QQuickView view;
        prepareKilapoQmlEngine(*view.engine());
        // The QR code is built at level "M" and passed to the gallery as qrSample; if makeQRCode
        // gives no value the row stops at the QVERIFY below.
        const auto qr = makeQRCode(QStringLiteral("https://drive.google.com/drive/folders/x"),
                                   QStringLiteral("M"));
        QVERIFY(qr.has_value());
        // Initial properties have to be set before setSource, because QQuickView applies them when
        // it creates the root object.
        view.setInitialProperties(
            {{QStringLiteral("page"), page}, {QStringLiteral("qrSample"), QVariant(*qr)}});
        view.setSource(
            QUrl::fromLocalFile(QStringLiteral(KILAPO_SOURCE_DIR) + "/tests/gallery/Gallery.qml"));
        QCOMPARE(view.status(), QQuickView::Ready);
        // A fixed size gives every page the same layout on each run.
        view.resize(1366, 1024);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Long enough for the loading dots, the spinners and the clock to tick.
        QTest::qWait(300);
        // A root with no child items would mean the page built nothing, which a warning-free run
        // alone would not reveal.
        QVERIFY(view.rootObject()->childItems().size() > 0);
        const QStringList warnings = catcher.messages();
        // Every collected warning is joined into the failure message, so a single warning fails
        // the row.
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }

    // The same controls, spelt right and wrong: the right spelling loads quietly, every wrong
    // one is caught. A string where an enum belongs does not even load.
    void misspeltValuesAreCaught_data() {
        QTest::addColumn<QByteArray>("qml");
        QTest::addColumn<bool>("caught");
        // Each tuple holds a row name, the correct spelling and a misspelt spelling of the same
        // property.
        const QList<std::tuple<const char *, QByteArray, QByteArray>> controls = {
            {"pixel button variant", "PixelButton { variant: KilapoButton.Secondary }",
             "PixelButton { variant: KilapoButton.Primray }"},
            {"pixel button icon side",
             "PixelButton { iconName: \"back\"; iconPosition: KilapoButton.Leading }",
             "PixelButton { iconName: \"back\"; iconPosition: KilapoButton.Leding }"},
            {"flat button variant", "FlatButton { variant: KilapoButton.Danger }",
             "FlatButton { variant: KilapoButton.Dangr }"},
            {"alert tone", "PixelAlert { tone: KilapoTone.Error }",
             "PixelAlert { tone: KilapoTone.Eror }"},
            {"badge tone", "FlatStatusBadge { tone: KilapoTone.Success }",
             "FlatStatusBadge { tone: KilapoTone.Sucess }"},
            {"payment status tone", "PixelQRPayment { statusTone: KilapoTone.Warning }",
             "PixelQRPayment { statusTone: KilapoTone.Warn }"},
            {"top bar mode", "PixelTopBar { mode: PixelTopBarMode.Session }",
             "PixelTopBar { mode: PixelTopBarMode.Sesion }"},
            {"pixel field validation", "PixelTextField { validation: PixelFieldValidation.Error }",
             "PixelTextField { validation: PixelFieldValidation.Errror }"},
            {"flat field validation", "FlatTextField { validation: PixelFieldValidation.Success }",
             "FlatTextField { validation: PixelFieldValidation.Succes }"},
            {"step state", "PixelStepItem { stepState: PixelStepState.Current }",
             "PixelStepItem { stepState: PixelStepState.Curent }"},
            {"logo lockup and tone",
             "KilapoLogo { lockup: KilapoLogoLockup.Mark; tone: KilapoLogoTone.White }",
             "KilapoLogo { lockup: KilapoLogoLockup.Mark; tone: KilapoLogoTone.Whit }"},
        };
        // Each tuple gives two rows, for example "alert tone spelt right" expecting no problems
        // and "alert tone misspelt" expecting at least one.
        for (const auto &[name, right, wrong] : controls) {
            QTest::addRow("%s spelt right", name) << right << false;
            QTest::addRow("%s misspelt", name) << wrong << true;
        }
        // The string rows come only in a wrong form, so they expect problems.
        QTest::newRow("variant as a lower-case string")
            << QByteArray("PixelButton { variant: \"primary\" }") << true;
        QTest::newRow("tone as a lower-case string")
            << QByteArray("PixelAlert { tone: \"error\" }") << true;
    }

    void misspeltValuesAreCaught() {
        QFETCH(QByteArray, qml);
        QFETCH(bool, caught);
        const QStringList problems = problemsLoading(qml);
        // For a right row caught is false, so problems must be empty; for a misspelt row caught is
        // true, so the list must hold at least one problem, and it is printed either way.
        QVERIFY2(problems.isEmpty() != caught, qPrintable(problems.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestControlWarnings)
#include "tst_ControlWarnings.moc"
