// The component gallery: kilapo_gallery [page] [--screenshot file.png]
// Pages: buttons, pieces, bars, brand, decoration, decorationPlain, paging, flat, inputs,
// toggles, camera, cards, payment, dialogs.
#include "DesignSystem/Foundations/KilapoFonts.h"
#include "KilapoQmlModules.h"
#include "Shared/QRCode.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>

int main(int argc, char *argv[]) {
    QGuiApplication app(argc, argv);
    KilapoFonts::load();
    const QStringList args = app.arguments();
    // The first argument names the page unless it is an option starting with "--"; with no page
    // given, "buttons" is shown.
    const QString page = args.size() > 1 && !args[1].startsWith(QLatin1String("--"))
                             ? args[1]
                             : QStringLiteral("buttons");
    // indexOf gives -1 when the option is absent; the check further down also needs an argument
    // after it to serve as the file name.
    const int shotIndex = args.indexOf(QStringLiteral("--screenshot"));

    QQuickView view;
    prepareKilapoQmlEngine(*view.engine());
    const auto qr =
        makeQRCode(QStringLiteral("https://drive.google.com/drive/folders/kilapo-gallery"),
                   QStringLiteral("M"));
    // When makeQRCode yields nothing, qrSample is passed as an invalid QVariant.
    view.setInitialProperties({{QStringLiteral("page"), page},
                               {QStringLiteral("qrSample"), qr ? QVariant(*qr) : QVariant()}});
    view.setSource(QUrl::fromLocalFile(QStringLiteral(KILAPO_GALLERY_DIR "/Gallery.qml")));
    // If Gallery.qml fails to load, the program exits with 1 before showing anything.
    if (view.status() != QQuickView::Ready)
        return 1;
    view.resize(1366, 1024);
    view.show();
    if (shotIndex > 0 && shotIndex + 1 < args.size()) {
        const QString file = args[shotIndex + 1];
        // The grab waits 500 ms after showing so the page is drawn, then quits. Capturing the view
        // by reference holds because the view outlives app.exec().
        QTimer::singleShot(500, &app, [&view, file] {
            view.grabWindow().save(file);
            QGuiApplication::quit();
        });
    }
    return app.exec();
}
