/*
 * Keeps the one main window the cases share and plays its user. Set-up points the window's
 * AppState at scripted answers, attaches the paint counters and shows the window; a case then
 * fills the list, runs a command and compares paint counts from before and after. The accessors go
 * straight through the shared pointer, so they may be called only between set-up and release.
 */
#include "benchwindow.h"

#include "benchfiles.h"
#include "benchui.h"
#include "harness.h"

#include "app/appstate.h"
#include "app/listoperations.h"
#include "intake/filedate.h"
#include "serial/serialpreviewdialog.h"
#include "serial/serialquestions.h"
#include "window/mainwindow.h"
#include "window/renamegrid.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>

#include <memory>

bool PaintCounter::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::Paint)
        ++paints;
    // False lets the event go on to the widget, which still has to paint.
    return false;
}

namespace {

// The template dialog confirms the template it opens with; the preview is
// the program's own dialog, shown until it has painted, then confirmed.
class BenchSerialQuestions : public SerialQuestions {
public:
    QWidget *parent = nullptr;
    PaintCounter previewCounter;
    QString templateText;

    SerialDialogOutcome askTemplate(const SerialDialogSetup &setup, const SerialOkCheck &okCheck) override
    {
        SerialDialogOutcome outcome;
        outcome.target = setup.nameTargetEnabled ? 0 : 1;
        outcome.boxText = templateText.isEmpty() ? setup.templateText : templateText;
        // When the check refuses the text, confirmedTemplate keeps the value it was constructed
        // with.
        if (okCheck(outcome.boxText, outcome.target))
            outcome.confirmedTemplate = outcome.boxText;
        return outcome;
    }
    bool confirmPreview(const QStringList &lines) override
    {
        SerialPreviewDialog dialog(parent);
        dialog.setLines(lines);
        // Counts paint events of the dialog itself, not of its child widgets. Using show and
        // settleEvents in place of exec lets it paint without waiting for a user.
        dialog.installEventFilter(&previewCounter);
        dialog.show();
        settleEvents();
        dialog.accept();
        return true;
    }
};

// Members are destroyed last to first, so the window goes after the interfaces its AppState points
// to.
struct BenchWindow {
    MainWindow window;
    BenchUserInterface ui;
    BenchSerialQuestions serial;
    PaintCounter gridCounter;
};

std::unique_ptr<BenchWindow> bench;

} // namespace

void setUpBenchWindow(const QString &dataDir)
{
    bench = std::make_unique<BenchWindow>();
    AppState &app = bench->window.app();
    app.dataDir = dataDir;
    app.settings = Settings::defaults();
    app.ui = &bench->ui;
    app.renameQuestions = &bench->ui;
    app.dropQuestions = &bench->ui;
    bench->serial.parent = &bench->window;
    app.serialQuestions = &bench->serial;
    // A scroll area paints its contents on the viewport, so the filter belongs there and not on
    // the grid.
    bench->window.grid()->viewport()->installEventFilter(&bench->gridCounter);
    // Shown, as the program's window always is: a hidden one paints nothing
    // and answers questions about its screen on a slower path.
    bench->window.show();
    settleEvents();
}

MainWindow &benchWindow()
{
    return bench->window;
}

void releaseBenchWindow()
{
    if (!bench)
        return;
    // The window's own interfaces are gone with it; nothing may ask meanwhile.
    AppState &app = bench->window.app();
    app.serialQuestions = nullptr;
    bench.reset();
}

AppState &benchApp()
{
    return bench->window.app();
}

BenchUserInterface &benchQuestions()
{
    return bench->ui;
}

int gridPaints()
{
    return bench->gridCounter.paints;
}

int previewPaints()
{
    return bench->serial.previewCounter.paints;
}

void setBenchSerialTemplate(const QString &text)
{
    bench->serial.templateText = text;
}

QString renamedName(int i)
{
    // Has no extension, as the list keeps that in its own column: 7 gives 第0007回_講義.
    return QStringLiteral("第%1回_講義").arg(i, 4, 10, QLatin1Char('0'));
}

QStringList benchNames(int n)
{
    QStringList names;
    names.reserve(n);
    for (int i = 1; i <= n; ++i)
        names.append(benchFileName(i));
    return names;
}

void fillRows(AppState &app, const QString &folder, int n)
{
    RenameList &list = app.list;
    list.clear();
    resetList(app);
    // One row more than n, because row 0 holds the captions and the data starts at row 1.
    list.setRows(n + 1);
    // A fixed date keeps the texts the same from run to run.
    const QString date = fileDateText(QDateTime(QDate(2026, 12, 21), QTime(23, 54, 37)));
    for (int i = 1; i <= n; ++i) {
        const QString name = benchFileName(i);
        list.setText(i, colBefore, name);
        list.setText(i, colAfter, renamedName(i));
        list.setText(i, colExt, QStringLiteral("txt"));
        list.setText(i, colCreated, date);
        list.setText(i, colPath, folder + QLatin1Char('/') + name);
    }
    renumberRows(list);
    markListLoaded(app);
    // Comes last, when the texts the columns are fitted to are all in place.
    fitColumnWidths(app);
}
