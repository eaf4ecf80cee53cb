#include "window/application.h"

#include "intake/dropintake.h"
#include "io/nativepath.h"
#include "rename/journal.h"
#include "rename/recovery.h"
#include "window/deferrediconstyle.h"
#include "window/lazyicon.h"
#include "window/mainwindow.h"
#include "window/windowgeometry.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QIcon>
#include <QImageReader>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdio>

namespace {

void describeCommandLine(QCommandLineParser &parser)
{
    parser.setApplicationDescription(
        QStringLiteral("Renames many files at once.\nたくさんのファイルの名前をまとめて変更します。"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("paths"),
        QStringLiteral("Files and folders to put into the list, as if dropped onto it."),
        QStringLiteral("[files or folders...]"));
}

// Whether the command line only asks for the help or the version text.
bool asksOnlyForText(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--")
            return false;
        if (arg == "-h" || arg == "-?" || arg == "--help" || arg == "--help-all" || arg == "-v" || arg == "--version")
            return true;
    }
    return false;
}

} // namespace

QIcon vemoraIcon()
{
    // Decoded only when the platform asks for a size: most never do.
    return lazyIcon({ 16, 22, 24, 32, 48, 64, 128, 256 }, [](int size, QIcon::Mode mode) {
        // Read as PNG outright: guessing the format loads every image format
        // plugin first, and X11 reads every size as the window is made.
        QImageReader reader(QStringLiteral(":/icons/vemora-%1.png").arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        const QPixmap picture = QPixmap::fromImage(reader.read());
        if (mode != QIcon::Disabled)
            return picture;
        QIcon plain(picture);
        return plain.pixmap(picture.size(), QIcon::Disabled);
    });
}

QString versionInformation()
{
    return QStringLiteral("Vemora " VEMORA_VERSION "\n"
                          "たくさんのファイルの名前をまとめて変更します。\n\n"
                          "ライセンス: GNU General Public License バージョン3以降 (GPL-3.0-or-later)");
}

QStringList commandLineArguments(int argc, char *argv[])
{
#ifdef Q_OS_UNIX
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << pathFromNative(QByteArrayView(argv[i]));
    return arguments;
#else
    Q_UNUSED(argc)
    Q_UNUSED(argv)
    return QApplication::arguments();
#endif
}

QStringList commandLinePaths(const QStringList &arguments)
{
    QCommandLineParser parser;
    describeCommandLine(parser);
    parser.parse(arguments);
    QStringList paths;
    const QStringList names = parser.positionalArguments();
    for (const QString &name : names) {
        // Passed on all the same: the drop lists it in its report window, as
        // it does a dropped file that is gone.
        if (!pathExists(name))
            std::fprintf(stderr, "vemora: %s: no such file or folder\n",
                nativeFromPath(QDir::toNativeSeparators(name)).constData());
        // A folder named with a trailing separator would otherwise have no name of its own.
        paths << QDir::toNativeSeparators(QDir::cleanPath(absolutePath(name)));
    }
    return paths;
}

void showMainWindow(MainWindow &window, const QStringList &paths)
{
    window.show();
    if (paths.isEmpty())
        return;
    // Queued, so that the window is on screen before a folder question or a report appears.
    QMetaObject::invokeMethod(
        &window, [&window, paths] { dropPaths(window.app(), paths); }, Qt::QueuedConnection);
}

int runVemora(int argc, char *argv[])
{
    // --help and --version answer without a display, as desktop programs do:
    // the widgets application would abort where there is none.
    if (asksOnlyForText(argc, argv)) {
        QCoreApplication core(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("vemora"));
        QCoreApplication::setApplicationVersion(QStringLiteral(VEMORA_VERSION));
        QCommandLineParser parser;
        describeCommandLine(parser);
        parser.process(core); // prints the text and ends the program
        return 0;
    }
    QApplication app(argc, argv);
    installDeferredIconStyle();
    QApplication::setApplicationName(QStringLiteral("vemora"));
    // No display name: X11 would append it to every window's caption ("設定 — Vemora").
    // The program speaks Japanese whatever the system's language: Qt's own
    // buttons (はい, いいえ, キャンセル) too, where the translation is installed.
    QTranslator qtTranslator;
    if (qtTranslator.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);
    QApplication::setApplicationVersion(QStringLiteral(VEMORA_VERSION));
    // Lets the desktop match the running window with vemora.desktop and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("vemora"));
    QApplication::setWindowIcon(vemoraIcon());

    QCommandLineParser parser;
    describeCommandLine(parser);
    parser.process(app); // answers --help and --version, and refuses unknown options
    const QStringList paths = commandLinePaths(commandLineArguments(argc, argv));

    MainWindow window;
    restoreWindowGeometry(window, window.app().dataDir);
    recoverInterruptedRenames(window.app());
    showMainWindow(window, paths);
    const int status = app.exec();
    storeWindowGeometry(window, window.app().dataDir);
    return status;
}
