/*
 * Sends drag and drop events carrying a text/uri-list to the grid of a real MainWindow and checks
 * the rows, the marks on them, the reports and the command states. Each test goes through drop(),
 * which delivers the events and then lets the intake run, since the intake starts after the drop
 * event has returned. The tests build their own window, folder and scripted ui and share no
 * fields. A scripted progress object gives one test a hook into the middle of a running intake.
 */
#include "app/commandstate.h"
#include "intake/dropintake.h"
#include "intakefixture.h"
#include "scriptedprogress.h"
#include "window/mainwindow.h"
#include "window/renamegrid.h"
#include "windowparts.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QTimer>
#include <QToolTip>
#include <QUrl>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

class TestDropGrid : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void uriListDropFillsTheGrid();
    void shiftJisNameIsTakenAndMarked();
    void folderQuestionWrapsBetweenPhrases_data();
    void folderQuestionWrapsBetweenPhrases();
    void nothingElseStartsWhileADropRuns();

private:
    // Drags the data over the grid and drops it, as a file manager does.
    bool drop(MainWindow &window, const QByteArray &uriList);
};

// Returns false when the grid refuses the drag on entry, in which case no move or drop follows, or
// when it refuses the drop itself. The events keep a mere pointer to mime, so mime has to live
// until the last of them is delivered.
bool TestDropGrid::drop(MainWindow &window, const QByteArray &uriList)
{
    QWidget *target = window.grid()->viewport();
    const QPoint pos(40, 60);
    QMimeData mime;
    mime.setData(QStringLiteral("text/uri-list"), uriList);
    QDragEnterEvent enter(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers at once, so the accepted flag can be read on the next line.
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent dropEvent(QPointF(pos), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropEvent);
    // The intake runs once the drop event has returned.
    QCoreApplication::processEvents();
    return dropEvent.isAccepted();
}

void TestDropGrid::uriListDropFillsTheGrid()
{
    QTemporaryDir dir;
    const QString file = makeFile(dir.filePath(QStringLiteral("写真 1.jpg")));
    const QString folder = dir.filePath(QStringLiteral("folder"));
    const QString inFolder = makeFile(folder + QStringLiteral("/img2.png"));
    const QString inFolder10 = makeFile(folder + QStringLiteral("/img10.png"));

    MainWindow window;
    window.show();
    ScriptedUserInterface ui;
    window.app().ui = &ui;
    // Folders are taken without a question, so no dialog blocks the test.
    window.app().settings.folderDropMode = FoldersToDepth;
    window.app().settings.folderDepth = 5;

    // Percent-encoded local files in the order delivered; a remote URL is left out.
    const QByteArray uris = QUrl::fromLocalFile(file).toEncoded() + "\r\n" + QUrl::fromLocalFile(folder).toEncoded()
        + "\r\nhttps://example.org/x.txt\r\n";
    QVERIFY(drop(window, uris));
    // A reference to the live list, so the checks after the later drops see their effect.
    const RenameList &list = window.app().list;
    // Heading row, the single file and the folder's two files make 4. img2 comes before img10
    // because names are ordered by the value of their numbers.
    QCOMPARE(list.rows(), 4);
    QCOMPARE(list.text(1, colPath), file);
    QCOMPARE(list.text(1, colBefore), QStringLiteral("写真 1.jpg"));
    QCOMPARE(list.text(2, colPath), inFolder);
    QCOMPARE(list.text(3, colPath), inFolder10);
    QCOMPARE(list.text(3, colNumber), QStringLiteral("3"));
    QVERIFY(window.app().state.listHasFiles);
    QVERIFY(actionNamed(window, QStringLiteral("mSounyu"))->isEnabled());
    QVERIFY(actionNamed(window, QStringLiteral("mSave"))->isEnabled());

    // The same file again is reported, not added.
    QVERIFY(drop(window, QUrl::fromLocalFile(file).toEncoded() + "\r\n"));
    // The count is unchanged, and the report below names the path that was already listed.
    QCOMPARE(list.rows(), 4);
    const QList<ScriptedUserInterface::Shown> reports = ui.shownOfKind(QStringLiteral("report"));
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports.at(0).title, QStringLiteral("重複ファイル"));
    QCOMPARE(reports.at(0).text, crlfJoined({ file }));

    // A drop without local files is refused.
    QVERIFY(!drop(window, "https://example.org/y.txt\r\n"));
    QCOMPARE(list.rows(), 4);
}

void TestDropGrid::folderQuestionWrapsBetweenPhrases_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("points");
    // Noto Sans CJK JP at 9 points once left 「い。」 alone on the last line.
    for (int points : { 8, 9, 10, 11, 14 })
        QTest::addRow("Noto Sans CJK JP %d pt", points) << "Noto Sans CJK JP" << points;
    QTest::newRow("DejaVu Sans 9 pt") << "DejaVu Sans" << 9;
}

// The lines of the folder question as its label draws them: none is a
// syllable and a full stop alone, and the text is the question's whole text.
void TestDropGrid::folderQuestionWrapsBetweenPhrases()
{
    QFETCH(QString, family);
    QFETCH(int, points);
    // The font belongs to the whole application. It is put back before the comparisons at the end,
    // so a failing one does not hand this row's font to the next.
    const QFont appFont = QApplication::font();
    QFont font(family);
    font.setPointSize(points);
    QApplication::setFont(font);

    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("photos"));
    makeFile(folder + QStringLiteral("/a.jpg"));
    MainWindow window;
    window.show();
    ScriptedUserInterface ui;
    window.app().ui = &ui;
    window.app().settings.folderDropMode = FoldersAsk;

    QStringList lines;
    QString whole;
    // The intake runs after the drop event; the dialog opens within it.
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, this, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        poll.stop();
        QCOMPARE(dialog->objectName(), QStringLiteral("Form2"));
        const auto *label = dialog->findChild<QLabel *>(QStringLiteral("Label1"));
        QString text = label->text();
        // Kept without breaks for comparing the wording; the copy with breaks is laid out below.
        whole = QString(text).remove(QLatin1Char('\n'));
        // QTextLayout breaks lines at a line separator, not at a newline. One character replaces
        // one, so the positions in the layout still fit text.
        text.replace(QLatin1Char('\n'), QChar::LineSeparator);
        QTextLayout layout(text, label->font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        // createLine gives an invalid line once the text is used up. A line's length is settled by
        // setLineWidth, so the width comes before the text is cut out.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(label->contentsRect().width());
            lines << text.mid(line.textStart(), line.textLength()).remove(QChar::LineSeparator);
        }
        layout.endLayout();
        // キャンセル closes the dialog, which lets drop() return.
        for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
            if (button->text() == QStringLiteral("キャンセル"))
                button->click();
        }
    });
    poll.start();
    QVERIFY(drop(window, QUrl::fromLocalFile(folder).toEncoded() + "\r\n"));
    QApplication::setFont(appFont);

    QCOMPARE(whole,
        QStringLiteral("ドロップされた内容にはフォルダが含まれています。どの階層まで取り込むか指定してください。"));
    QVERIFY(lines.size() >= 2);
    // A line fails when it has at most two characters and ends in a full stop: 「い。」 has two and
    // fails, while a longer ending passes.
    for (const QString &line : std::as_const(lines))
        QVERIFY2(!(line.size() <= 2 && line.endsWith(QStringLiteral("。"))), qPrintable(lines.join(QLatin1Char('/'))));
    QCOMPARE(window.app().list.text(1, colPath), QString());
}

// A file manager hands a Shift_JIS name over percent-encoded; the row shows
// it decoded and its number cell says how it is stored.
void TestDropGrid::shiftJisNameIsTakenAndMarked()
{
#ifndef Q_OS_UNIX
    QSKIP("file names are UTF-16 here");
#else
    QTemporaryDir dir;
    // The name is given as bytes and created through the system call, since QFile takes text and
    // would encode it its own way.
    const QByteArray raw = QFile::encodeName(dir.path()) + "/\x8d\x75\x8b\x60.txt";
    const int fd = ::open(raw.constData(), O_WRONLY | O_CREAT, 0644);
    QVERIFY(fd >= 0);
    ::close(fd);
    // A UTF-8 name in a Shift_JIS folder (資料).
    const QByteArray folder = QFile::encodeName(dir.path()) + "/\x8e\x91\x97\xbf";
    QCOMPARE(::mkdir(folder.constData(), 0755), 0);
    const QByteArray inFolder = folder + "/memo.txt";
    const int fdInFolder = ::open(inFolder.constData(), O_WRONLY | O_CREAT, 0644);
    QVERIFY(fdInFolder >= 0);
    ::close(fdInFolder);
    // Runs before the temporary folder is removed, being declared after it. The inner file goes
    // before its folder because rmdir takes only an empty one.
    const auto removeFile = qScopeGuard([&] {
        ::unlink(raw.constData());
        ::unlink(inFolder.constData());
        ::rmdir(folder.constData());
    });
    const QString plain = makeFile(dir.filePath(QStringLiteral("plain.txt")));

    MainWindow window;
    window.show();
    ScriptedUserInterface ui;
    window.app().ui = &ui;
    // The URL is put together by hand because QUrl::fromLocalFile starts from text and could not
    // carry these bytes. The slashes stay as they are, and 8d 75 8b 60 becomes %8Du%8B%60.
    const QByteArray uris = "file://" + raw.toPercentEncoding("/") + "\r\n" + QUrl::fromLocalFile(plain).toEncoded()
        + "\r\nfile://" + inFolder.toPercentEncoding("/");
    QVERIFY(drop(window, uris));
    const RenameList &list = window.app().list;
    QCOMPARE(list.dataRows(), 3);
    QCOMPARE(list.text(1, colBefore), QStringLiteral("講義.txt"));
    // Row 1 is marked for its own name and row 3 for its folder's name, although memo.txt itself
    // is plain.
    QVERIFY(list.hasStoredFilePath(1));
    QCOMPARE(list.text(3, colPath), dir.filePath(QStringLiteral("資料/memo.txt")));
    QVERIFY(list.hasStoredFilePath(3));
    QVERIFY(ui.shown.isEmpty());

    RenameGrid *grid = window.grid();
    const QPoint marked = grid->cellRectPx(1, colNumber).center();
    const QPoint unmarked = grid->cellRectPx(2, colNumber).center();
    QVERIFY(grid->toolTipAt(marked).startsWith(QStringLiteral("このファイルの名前はShift_JIS")));
    QCOMPARE(grid->toolTipAt(unmarked), QString());
    // Only the folder is stored so: the tooltip says that renaming leaves it.
    const QPoint folderMarked = grid->cellRectPx(3, colNumber).center();
    QVERIFY(grid->toolTipAt(folderMarked).contains(QStringLiteral("フォルダの名前はShift_JIS")));
    // The tooltip belongs to the number cell; the name cell of the same marked row has none.
    QCOMPARE(grid->toolTipAt(grid->cellRectPx(1, colBefore).center()), QString());
    // The tooltip as the pointer resting on the cell brings it up.
    QHelpEvent rest(QEvent::ToolTip, marked, grid->viewport()->mapToGlobal(marked));
    QApplication::sendEvent(grid->viewport(), &rest);
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), grid->toolTipAt(marked));
    const QImage picture = grid->viewport()->grab().toImage();
    // Two pixels inside the cell, off its border, where the background colour shows.
    const QPoint corner = grid->cellRectPx(1, colNumber).topLeft() + QPoint(2, 2);
    QCOMPARE(picture.pixelColor(corner), RenameGrid::storedNameColor());
    QVERIFY(
        picture.pixelColor(grid->cellRectPx(2, colNumber).topLeft() + QPoint(2, 2)) != RenameGrid::storedNameColor());
    QCOMPARE(
        picture.pixelColor(grid->cellRectPx(3, colNumber).topLeft() + QPoint(2, 2)), RenameGrid::storedNameColor());
#endif
}

// The slot defined further down is already declared in the class, which is enough for the code
// that runs the slots.
QTEST_MAIN(TestDropGrid)
#include "tst_dropgrid.moc"

// While the files of a drop are taken in, every command is disabled, a
// second drop is refused and the close box waits for the intake's end.
void TestDropGrid::nothingElseStartsWhileADropRuns()
{
    QTemporaryDir dir;
    const QString first = makeFile(dir.filePath(QStringLiteral("first.txt")));
    const QString second = makeFile(dir.filePath(QStringLiteral("second.txt")));
    MainWindow window;
    window.show();
    ScriptedUserInterface ui;
    ScriptedProgress progress;
    window.app().ui = &ui;
    window.app().progress = &progress;

    QStringList enabledMeanwhile;
    // This flag and the next start with the values that fail, so a hook that is never called
    // cannot pass the test.
    bool secondDropTaken = true;
    bool visibleAfterClose = false;
    bool once = false;
    // Called while the intake reports its progress, which can be more than once. The flag lets the
    // first call alone act, as the drop made in here processes events again.
    progress.duringTask = [&] {
        if (once)
            return;
        once = true;
        // The names are collected rather than checked on the spot, so a failure lists each command
        // that was left enabled.
        for (const CommandInfo &info : commandTable()) {
            if (window.action(info.command)->isEnabled())
                enabledMeanwhile << info.name();
        }
        secondDropTaken = drop(window, QUrl::fromLocalFile(second).toEncoded() + "\r\n");
        window.close();
        visibleAfterClose = window.isVisible();
    };
    QVERIFY(drop(window, QUrl::fromLocalFile(first).toEncoded() + "\r\n"));
    QVERIFY(once);
    QCOMPARE(enabledMeanwhile, QStringList());
    QVERIFY(!secondDropTaken);
    QVERIFY(visibleAfterClose);
    QCOMPARE(window.app().list.dataRows(), 1);
    QCOMPARE(window.app().list.text(1, colPath), first);
    QVERIFY(actionNamed(window, QStringLiteral("mSave"))->isEnabled());
    QVERIFY(actionNamed(window, QStringLiteral("mReadvmr"))->isEnabled());
    // The close asked for meanwhile comes once the intake is over.
    QTRY_VERIFY(!window.isVisible());
}
