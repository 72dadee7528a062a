#include "Database/AppDatabase.h"
#include "KilapoQmlModules.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Kilapo"));

    auto database = AppDatabase::openOnDisk();

    QQuickWindow window;
    window.setTitle(QStringLiteral("Kilapo"));
    window.setColor(database ? Qt::white : QColor(0xfff0f0));
    window.showFullScreen();
    return app.exec();
}
