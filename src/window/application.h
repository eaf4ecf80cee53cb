#pragma once

#include <QStringList>

class MainWindow;
class QIcon;

/// Creates the application and the main window and runs the event loop.
int runVemora(int argc, char *argv[]);

/// The program's icon in every size that the desktop entry installs.
QIcon vemoraIcon();

/// The text of ヘルプ → バージョン情報: name, version, what it does, licence.
QString versionInformation();

/// The arguments as the program takes them: each one's bytes as a path
/// (io/nativepath.h), where Qt would decode a Shift_JIS name as UTF-8 into
/// the name of nothing. Called after QApplication has taken out its options.
QStringList commandLineArguments(int argc, char *argv[]);

/// The files and folders named on a command line (arguments[0] is the
/// program), as absolute paths in their order. Names of nothing that exists
/// are kept, with a note on stderr: the drop they go to reports them in its
/// window, as a drop of files that are gone does.
/// --help and --version are the caller's business (QCommandLineParser::process).
QStringList commandLinePaths(const QStringList &arguments);

/// Shows the main window; once the event loop runs, the paths enter the list
/// as one drop of them would, with its dialogs and reports. No paths, no drop.
void showMainWindow(MainWindow &window, const QStringList &paths);
