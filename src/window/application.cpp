#include "window/application.h"

#include "window/mainwindow.h"

#include <QApplication>

int runVemora(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vemora"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vemora"));
    MainWindow window;
    window.show();
    return app.exec();
}
