#include "App/KilapoApp.h"
#include "App/WindowInFront.h"
#include "KilapoQmlModules.h"
#include "Platform/IdleInhibitor.h"
#include "Platform/ScenePhase.h"

#include <QApplication>
#include <QQmlApplicationEngine>
#include <QWindow>

#ifdef KILAPO_TEST_SEAMS
#include "TestSeam/BoothTestSeam.h"

#include <cstdio>
#endif

int main(int argc, char *argv[]) {
#ifdef KILAPO_TEST_SEAMS
    // Read before anything starts: a value the seam refuses stops the booth here.
    const auto seam = BoothTestSeam::fromEnvironment(QProcessEnvironment::systemEnvironment());
    if (!seam) {
        std::fprintf(stderr, "kilapo: %s\n", qPrintable(seam.error()));
        return 2;
    }
#endif
    // A touch kiosk has no hardware keyboard: text fields use the on-screen one.
    if (qEnvironmentVariableIsEmpty("QT_IM_MODULE"))
        qputenv("QT_IM_MODULE", "qtvirtualkeyboard");

    // A QApplication, not a QGuiApplication: the dashboard's chart (Qt Charts) needs one.
    QApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Kilapo"));
    QGuiApplication::setOrganizationDomain(QStringLiteral("sorvalind.id"));

#ifdef KILAPO_TEST_SEAMS
    KilapoApp kilapo(seam->environment());
#else
    KilapoApp kilapo;
#endif
    ScenePhase scenePhase;
    IdleInhibitor idleInhibitor;
    idleInhibitor.inhibit();

    QQmlApplicationEngine engine;
    prepareKilapoQmlEngine(engine);
    engine.setInitialProperties({
        {QStringLiteral("container"), QVariant::fromValue(kilapo.container())},
        {QStringLiteral("scenePhase"), QVariant::fromValue(&scenePhase)},
        {QStringLiteral("errorMessage"), kilapo.errorMessage()},
    });
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app,
        [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Kilapo/App/AppWindow.qml")));
    // The Google sign-in opens the desktop's browser over the booth: it gets the keyboard while
    // the sign-in is open, and the booth comes back over it when the sign-in ends.
    auto *window = qobject_cast<QWindow *>(engine.rootObjects().value(0));
    if (window && kilapo.container())
        WindowInFront::aroundEverySignIn(*window, *kilapo.container()->webAuthentication());
    return app.exec();
}
