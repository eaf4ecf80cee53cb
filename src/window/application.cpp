#include "window/application.h"

#include "window/mainwindow.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

int runVemora(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vemora"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vemora"));
    // The program speaks Japanese whatever the system's language: Qt's own
    // buttons (はい, いいえ, キャンセル) too, where the translation is installed.
    QTranslator qtTranslator;
    if (qtTranslator.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);
    MainWindow window;
    window.show();
    return app.exec();
}
