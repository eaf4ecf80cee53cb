#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class BenchUserInterface;
class MainWindow;
struct AppState;

/// Counts the paints of the widget it filters.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

/// The program's main window, made once and shown, as every case works on
/// it: its AppState with the grid attached. Its questions are the bench's
/// scripted ones and its data folder is dataDir; the serial numbering
/// preview is the real dialog, shown and painted, then confirmed.
MainWindow &benchWindow();
void setUpBenchWindow(const QString &dataDir);
/// Closes it while the application still exists.
void releaseBenchWindow();
AppState &benchApp();
BenchUserInterface &benchQuestions();

/// How often the grid was painted so far: a case checks that its command
/// reached the screen.
int gridPaints();
/// How often a serial numbering preview was painted so far.
int previewPaints();
/// The template the serial numbering dialog confirms; empty for the one it
/// opens with.
void setBenchSerialTemplate(const QString &text);

/// The new name the cases type into row i.
QString renamedName(int i);
QStringList benchNames(int n);
/// Empties the list and fills n rows as a drop of the files in folder leaves
/// them, with new names typed in.
void fillRows(AppState &app, const QString &folder, int n);
