// Stands in for the desktop's browser in the sign-in tests: a process of its own that opens
// the URL in its first argument, follows redirects as a browser does (Google's authorisation
// page sends it on to the booth's loopback address), and prints the page it lands on. Exits 0
// when that page answered 200, 1 otherwise.
#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTextStream>

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    if (app.arguments().size() < 2)
        return 2;
    QNetworkAccessManager network;
    network.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    network.setTransferTimeout(10000);
    QNetworkReply *reply = network.get(QNetworkRequest(QUrl(app.arguments().at(1))));
    QObject::connect(reply, &QNetworkReply::finished, &app, [reply] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        QTextStream(stdout) << reply->readAll();
        QCoreApplication::exit(status == 200 ? 0 : 1);
    });
    return app.exec();
}
