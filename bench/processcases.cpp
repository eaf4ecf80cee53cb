// Cases that start processes: start-up time and resident memory. The bench
// starts itself as the child; the child runs the program's own start-up
// (runVemora) or a minimal Qt program and watches for the first exposed
// window from an application event filter installed as the QApplication is
// constructed, so the program itself needs no switch for it.
#include "benchfiles.h"
#include "cases.h"

#include "intake/dropintake.h"
#include "intake/filedate.h"
#include "window/application.h"
#include "window/mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenuBar>
#include <QProcess>
#include <QTableWidget>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

namespace {

enum class ChildMode { None, StartupOurs, StartupBase, MemoryFilled, MemoryTexts };

ChildMode childMode = ChildMode::None;
QString childFolder;
int childRows = 0;

// VmHWM, the peak resident size of this address space. (getrusage's
// ru_maxrss would also count the parent's resident size at the fork.)
long peakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// The texts the list holds for n dropped files, each its own string, in
// one plain vector: 変換前, 変換後 and 拡張子 (empty), 作成日時, ファイルパス of
// every row. The row number is drawn, not held.
QVector<QString> plainTexts()
{
    QVector<QString> texts;
    texts.reserve(qsizetype(childRows) * 5);
    for (int i = 1; i <= childRows; ++i) {
        const QString name = benchFileName(i);
        const QString path = childFolder + QLatin1Char('/') + name;
        texts.append(name);
        texts.append(QString());
        texts.append(QString());
        texts.append(fileDateText(QFileInfo(path).lastModified()));
        texts.append(path);
    }
    return texts;
}

// Fills the main window's list the way a user does, one drop of n files,
// or holds the same texts in a plain vector beside the empty window.
// Prints "rss=KiB" and leaves at once.
void measureMemory(MainWindow *window)
{
    if (!window) {
        std::printf("error=no main window\n");
        std::_Exit(1);
    }
    AppState &app = window->app();
    QVector<QString> texts;
    if (childMode == ChildMode::MemoryTexts) {
        texts = plainTexts();
        if (texts.size() != qsizetype(childRows) * 5 || texts.last().isEmpty()) {
            std::printf("error=the texts of %d rows were not made\n", childRows);
            std::_Exit(1);
        }
    }
    if (childMode == ChildMode::MemoryFilled) {
        QStringList paths;
        paths.reserve(childRows);
        for (int i = 1; i <= childRows; ++i)
            paths.append(childFolder + QLatin1Char('/') + benchFileName(i));
        dropPaths(app, paths);
        if (app.list.dataRows() != childRows || app.list.text(childRows, colPath) != paths.last()) {
            std::printf("error=the drop did not fill %d rows\n", childRows);
            std::_Exit(1);
        }
        paths.clear();
    }
    // Paint what the window shows now, as the event loop would.
    window->repaint();
    QCoreApplication::processEvents();
    std::printf("rss=%ld\n", peakResidentKiB());
    std::fflush(stdout);
    std::_Exit(0);
}

class FirstExposeWatcher : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_seen || event->type() != QEvent::Expose)
            return false;
        auto *window = qobject_cast<QWindow *>(watched);
        if (!window || !window->isExposed())
            return false;
        m_seen = true;
        // Queued so that the expose (and the first paint it triggers) completes.
        QTimer::singleShot(0, [] {
            if (childMode == ChildMode::MemoryFilled || childMode == ChildMode::MemoryTexts) {
                MainWindow *main = nullptr;
                for (QWidget *w : QApplication::topLevelWidgets()) {
                    if (auto *m = qobject_cast<MainWindow *>(w))
                        main = m;
                }
                measureMemory(main);
            }
            std::_Exit(0);
        });
        return false;
    }

private:
    bool m_seen = false;
};

void installWatcher()
{
    QCoreApplication::instance()->installEventFilter(new FirstExposeWatcher);
}

// Starts the bench as a child with args; the child's stdout, or empty on failure.
QByteArray runChildProcess(const QString &program, const QStringList &args, double *ms)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer timer;
    timer.start();
    process.start(program, args);
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return QByteArray();
    }
    if (ms)
        *ms = double(timer.nsecsElapsed()) / 1e6;
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QByteArray();
    return process.readAllStandardOutput() + QByteArray(" ");
}

// The program's start-up to its first window on screen, against a
// QMainWindow with the same three menu titles and an empty table.
QVector<CaseResult> startup(const BenchContext &ctx)
{
    bool failed = false;
    auto child = [&](const char *mode) {
        return [&, mode]() {
            Trial t;
            t.run = [&, mode]() {
                if (runChildProcess(ctx.program, { QStringLiteral("--child-startup"), QLatin1String(mode) }, nullptr)
                        .isEmpty())
                    failed = true;
            };
            return t;
        };
    };
    CaseResult result = compareTrials(QStringLiteral("startup"), 0, 1.3, child("ours"), child("base"), ctx.timing);
    // The window is another process's: this one only waited for it.
    result.stall = -1;
    if (failed)
        return caseFailed(result.name, QStringLiteral("a child process did not show its window"));
    return { result };
}

// Peak resident memory of the program holding n dropped rows, against the
// same program with its empty list holding the same texts in a plain
// QVector<QString> (KiB).
QVector<CaseResult> memory(const BenchContext &ctx)
{
    const int n = ctx.n;
    const QString folder = ctx.root + QStringLiteral("/memory");
    QStringList names;
    for (int i = 1; i <= n; ++i)
        names.append(benchFileName(i));
    if (!freshFolder(folder) || !createFiles(folder, names))
        return caseFailed(QStringLiteral("memory"), QStringLiteral("cannot create files"));

    auto measure = [&](const QString &mode, double *rss) {
        const QByteArray out = runChildProcess(
            ctx.program, { QStringLiteral("--child-memory"), mode, folder, QString::number(n) }, nullptr);
        long r = 0;
        if (std::sscanf(out.constData(), "rss=%ld", &r) != 1 || r <= 0)
            return false;
        *rss = double(r);
        return true;
    };
    Rounds rounds;
    // Resident sizes hardly vary between runs; a few rounds tell them.
    for (int round = 0; round < 5; ++round) {
        double filled = 0;
        double texts = 0;
        if (!measure(QStringLiteral("filled"), &filled))
            return caseFailed(QStringLiteral("memory"), QStringLiteral("the filled program did not report"));
        if (!measure(QStringLiteral("texts"), &texts))
            return caseFailed(QStringLiteral("memory"), QStringLiteral("the program with the texts did not report"));
        rounds.ours.append(filled);
        rounds.base.append(texts);
    }
    removeFolder(folder);
    CaseResult result = summarize(QStringLiteral("memory"), n, 1.0, rounds);
    result.unit = QStringLiteral("kib");
    return { result };
}

} // namespace

QVector<BenchCase> processCases()
{
    return {
        { QStringLiteral("startup"), startup },
        { QStringLiteral("memory"), memory },
    };
}

int runChild(int argc, char *argv[])
{
    if (argc < 3)
        return -1;
    const QByteArray kind = argv[1];
    const QByteArray mode = argv[2];
    if (kind == "--child-startup")
        childMode = mode == "ours" ? ChildMode::StartupOurs : ChildMode::StartupBase;
    else if (kind == "--child-memory" && argc >= 5) {
        childMode = mode == "filled" ? ChildMode::MemoryFilled : ChildMode::MemoryTexts;
        childFolder = QString::fromLocal8Bit(argv[3]);
        childRows = std::atoi(argv[4]);
    } else
        return -1;

    qAddPreRoutine(installWatcher);
    if (childMode == ChildMode::StartupBase) {
        int programArgc = 1;
        QApplication app(programArgc, argv);
        QMainWindow window;
        for (const char *title : { "ファイル(&F)", "編集(&E)", "ツール(&T)" })
            window.menuBar()->addMenu(QString::fromUtf8(title));
        window.setCentralWidget(new QTableWidget(&window));
        window.show();
        return app.exec();
    }
    // The program started without arguments, as from its menu entry.
    int programArgc = 1;
    return runVemora(programArgc, argv);
}
