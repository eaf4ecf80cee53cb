#include "app/appstate.h"
#include "clipboard/clipboardops.h"
#include "fakeclipboard.h"
#include "io/pathnames.h"
#include "list/editbox.h"
#include "rename/renameplan.h"
#include "rename/renaming.h"
#include "renamefaultcalls.h"
#include "renamefixture.h"
#include "renamerun.h"
#include "scriptedprogress.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

class TestRenameFlow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void composeNewName_data();
    void composeNewName();
    void composeNewPathKeepsTheFolder();
    void forbiddenCharsTable();
    void forbiddenCharsAnswers_data();
    void forbiddenCharsAnswers();
    void renamedRowsAreUpdated();
    void rowsLeftAlone();
    void missingFileIsReportedAndKeepsItsRow();
    void refusedAndFailedRowsAreReported_data();
    void refusedAndFailedRowsAreReported();
    void refusalsAreAskedBeforeTheFirstMove_data();
    void refusalsAreAskedBeforeTheFirstMove();
    void copyEditPasteRecipeKeepsEachExtensionOnce();
    void swapInTheList();
    void strandedRowFollowsItsFile();
    void stoppedRunKeepsTheRestPending_data();
    void stoppedRunKeepsTheRestPending();
    void runOfManyFilesTakesTurnsUntilItsRecordsAreFreed();

private:
    std::unique_ptr<RenameFixture> m_f;
};

void TestRenameFlow::init()
{
    m_f = std::make_unique<RenameFixture>();
}

void TestRenameFlow::composeNewName_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QString>("expected");

    QTest::newRow("both given") << "a.doc"
                                << "report"
                                << "txt"
                                << "report.txt";
    QTest::newRow("only extension keeps the base name") << "a.doc"
                                                        << ""
                                                        << "bak"
                                                        << "a.bak";
    QTest::newRow("only name keeps the extension") << "a.doc"
                                                   << "b"
                                                   << ""
                                                   << "b.doc";
    QTest::newRow("neither: no rename") << "a.doc"
                                        << ""
                                        << ""
                                        << "";
    QTest::newRow("only name keeps the last extension") << "a.tar.gz"
                                                        << "x"
                                                        << ""
                                                        << "x.gz";
    QTest::newRow("only extension replaces the last one") << "a.tar.gz"
                                                          << ""
                                                          << "zip"
                                                          << "a.tar.zip";
    QTest::newRow("only name, no extension stays none") << "README"
                                                        << "x"
                                                        << ""
                                                        << "x";
    QTest::newRow("only extension on a name without one") << "README"
                                                          << ""
                                                          << "md"
                                                          << "README.md";
    QTest::newRow("a leading dot is no extension") << ".bashrc"
                                                   << "x"
                                                   << ""
                                                   << "x";
    QTest::newRow("only extension after a leading-dot name") << ".bashrc"
                                                             << ""
                                                             << "bak"
                                                             << ".bashrc.bak";
    QTest::newRow("four-letter extension kept whole") << "photo.jpeg"
                                                      << "p"
                                                      << ""
                                                      << "p.jpeg";
    QTest::newRow("name shorter than four characters") << "ab"
                                                       << ""
                                                       << "txt"
                                                       << "ab.txt";
    QTest::newRow("one-letter extension") << "x.c"
                                          << "main"
                                          << ""
                                          << "main.c";
    QTest::newRow("a dot as the name is not joined to the extension") << "a.txt"
                                                                      << "."
                                                                      << "txt"
                                                                      << ".";
    QTest::newRow("two dots as the name do not keep the extension") << "a.txt"
                                                                    << ".."
                                                                    << ""
                                                                    << "..";
}

void TestRenameFlow::composeNewName()
{
    QFETCH(QString, current);
    QFETCH(QString, after);
    QFETCH(QString, ext);
    QFETCH(QString, expected);
    QCOMPARE(::composeNewName(QStringLiteral("/d/") + current, after, ext), expected);
}

void TestRenameFlow::composeNewPathKeepsTheFolder()
{
    QCOMPARE(composeNewPath(QStringLiteral("/d/e/a.doc"), QStringLiteral("report"), QStringLiteral("txt")),
        QStringLiteral("/d/e/report.txt"));
    QCOMPARE(composeNewPath(QStringLiteral("/d/e/a.doc"), QString(), QString()), QString());
}

void TestRenameFlow::forbiddenCharsTable()
{
    QCOMPARE(replaceForbiddenChars(QStringLiteral("/<>?|\\,;:")), QStringLiteral("／＜＞？｜￥，；："));
    // Only the nine are looked for: * and " pass unchanged.
    QCOMPARE(replaceForbiddenChars(QStringLiteral("a*b\"c")), QStringLiteral("a*b\"c"));
    QVERIFY(!hasForbiddenChars(QStringLiteral("a*b\"c.d")));
    QVERIFY(hasForbiddenChars(QStringLiteral("a:b")));
}

void TestRenameFlow::forbiddenCharsAnswers_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("namesOnDisk");
    QTest::addColumn<QString>("firstAfter");
    QTest::addColumn<bool>("cancelled");

    QTest::newRow("はい converts and renames")
        << 1 << QStringList { QStringLiteral("a／b.txt"), QStringLiteral("clean.txt"), QStringLiteral("c；d.txt") }
        << QString() << false;
    QTest::newRow("いいえ leaves the offending rows, renames the rest")
        << 2 << QStringList { QStringLiteral("clean.txt"), QStringLiteral("one.txt"), QStringLiteral("two.txt") }
        << QStringLiteral("a/b") << false;
    QTest::newRow("キャンセル renames nothing")
        << 3 << QStringList { QStringLiteral("one.txt"), QStringLiteral("three.txt"), QStringLiteral("two.txt") }
        << QStringLiteral("a/b") << true;
}

// Two offending rows raise the question once; a later clean row is renamed
// whatever the answer, unless the run was cancelled.
void TestRenameFlow::forbiddenCharsAnswers()
{
    QFETCH(int, answer);
    QFETCH(QStringList, namesOnDisk);
    QFETCH(QString, firstAfter);
    QFETCH(bool, cancelled);

    m_f->addRow(QStringLiteral("one.txt"), QStringLiteral("a/b"), QString());
    m_f->addRow(QStringLiteral("two.txt"), QStringLiteral("c;d"), QString());
    m_f->addRow(QStringLiteral("three.txt"), QStringLiteral("clean"), QString());
    m_f->questions.forbiddenCharsAnswers << ForbiddenCharsAnswer(answer);

    bool renameCancelled = applyRenames(m_f->app) == RenameEnd::Cancelled;
    QCOMPARE(m_f->questions.forbiddenCharsAsked, 1);
    QCOMPARE(renameCancelled, cancelled);
    QCOMPARE(m_f->names(), namesOnDisk);
    QCOMPARE(m_f->app.list.text(1, colAfter), firstAfter);
    QCOMPARE(m_f->app.state.renamePending, cancelled);
    // The user's own choice is no failure to report.
    QVERIFY(m_f->ui.shownOfKind(QStringLiteral("report")).isEmpty());
}

void TestRenameFlow::renamedRowsAreUpdated()
{
    const int row = m_f->addRow(QStringLiteral("a.doc"), QStringLiteral("report"), QStringLiteral("txt"));
    bool cancelled = applyRenames(m_f->app) == RenameEnd::Cancelled;
    QVERIFY(!cancelled);
    QCOMPARE(m_f->names(), QStringList { QStringLiteral("report.txt") });
    QCOMPARE(m_f->read(QStringLiteral("report.txt")), QByteArray("a.doc"));
    const RenameList &list = m_f->app.list;
    QCOMPARE(list.text(row, colPath), m_f->path(QStringLiteral("report.txt")));
    QCOMPARE(list.text(row, colBefore), QStringLiteral("report.txt"));
    QCOMPARE(list.text(row, colAfter), QString());
    QCOMPARE(list.text(row, colExt), QString());
    QCOMPARE(list.text(row, colCreated), QStringLiteral("2026/01/02 3:04:05"));
    QCOMPARE(m_f->app.state.renamePending, false);
    QVERIFY(m_f->ui.shown.isEmpty());
}

void TestRenameFlow::rowsLeftAlone()
{
    m_f->addRow(QStringLiteral("first.txt"), QStringLiteral("renamed"), QString());
    const int untouched = m_f->addRow(QStringLiteral("keep.txt"), QString(), QString());
    const int same = m_f->addRow(QStringLiteral("same.txt"), QStringLiteral("same"), QStringLiteral("txt"));
    // An empty row of the list, as after a reset, with a stray new name.
    m_f->app.list.setRows(m_f->app.list.rows() + 1);
    m_f->app.list.setText(m_f->app.list.rows() - 1, colAfter, QStringLiteral("nothing"));

    applyRenames(m_f->app);
    QCOMPARE(m_f->names(),
        (QStringList { QStringLiteral("keep.txt"), QStringLiteral("renamed.txt"), QStringLiteral("same.txt") }));
    QCOMPARE(m_f->app.list.text(untouched, colPath), m_f->path(QStringLiteral("keep.txt")));
    QCOMPARE(m_f->app.list.text(same, colAfter), QStringLiteral("same"));
    QVERIFY(m_f->ui.shown.isEmpty());
}

void TestRenameFlow::missingFileIsReportedAndKeepsItsRow()
{
    const int gone = m_f->addRow(QStringLiteral("gone.txt"), QStringLiteral("new"), QStringLiteral("md"), false);
    m_f->addRow(QStringLiteral("here.txt"), QStringLiteral("there"), QString());
    applyRenames(m_f->app);

    QCOMPARE(m_f->names(), QStringList { QStringLiteral("there.txt") });
    const auto reports = m_f->ui.shownOfKind(QStringLiteral("report"));
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports.at(0).title, QStringLiteral("存在しないファイル"));
    QCOMPARE(reports.at(0).label, QStringLiteral("以下のファイルが存在しませんでした"));
    QCOMPARE(reports.at(0).text, m_f->path(QStringLiteral("gone.txt")) + QStringLiteral("\r\n"));
    QCOMPARE(m_f->app.list.text(gone, colAfter), QStringLiteral("new"));
    QCOMPARE(m_f->app.list.text(gone, colExt), QStringLiteral("md"));
    QCOMPARE(m_f->app.list.text(gone, colPath), m_f->path(QStringLiteral("gone.txt")));
    QCOMPARE(m_f->ui.statuses, QStringList { QStringLiteral("1件の名前を変更しました（存在しないファイル 1件）") });
}

void TestRenameFlow::refusedAndFailedRowsAreReported_data()
{
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("ext");
    QTest::addColumn<int>("failError"); // 0: real file system
    QTest::addColumn<QString>("reason");

    QTest::newRow("target exists") << "taken"
                                   << "" << 0 << "同じ名前のファイルが既にあります";
    QTest::newRow("slash from the extension column") << ""
                                                     << "a/b" << 0 << "新しい名前に「/」は使えません";
    QTest::newRow("a dot with an extension would be hidden ..txt") << "."
                                                                   << "txt" << 0 << "新しい名前が正しくありません";
    QTest::newRow("a dot keeping the extension would be hidden .txt") << "."
                                                                      << "" << 0 << "新しい名前が正しくありません";
    QTest::newRow("two dots with an extension") << ".."
                                                << "txt" << 0 << "新しい名前が正しくありません";
    QTest::newRow("two dots alone") << ".."
                                    << "" << 0 << "新しい名前が正しくありません";
    QTest::newRow("access denied") << "new"
                                   << "" << EACCES << "アクセスが拒否されました";
    QTest::newRow("disk full") << "new"
                               << "" << ENOSPC << "ディスクの空きが足りません";
    QTest::newRow("read-only") << "new"
                               << "" << EROFS << "書き込みできない場所です";
    QTest::newRow("across mounts") << "new"
                                   << "" << EXDEV
                                   << "別のドライブやマウントをまたいで名前を変更することはできません（エラー 18）";
    QTest::newRow("an I/O error") << "new"
                                  << "" << EIO << "ディスクの読み書きでエラーが起きました（エラー 5）";
    QTest::newRow("a network volume gone")
        << "new"
        << "" << ENOTCONN << QStringLiteral("フォルダのあるドライブとの接続が切れています（エラー %1）").arg(ENOTCONN);
}

// Each row that could not be renamed is listed with its reason, keeps its
// new name and extension, and its file stays untouched.
void TestRenameFlow::refusedAndFailedRowsAreReported()
{
    QFETCH(QString, after);
    QFETCH(QString, ext);
    QFETCH(int, failError);
    QFETCH(QString, reason);

    QFile taken(m_f->path(QStringLiteral("taken.txt")));
    QVERIFY(taken.open(QIODevice::WriteOnly));
    taken.write("other file");
    taken.close();
    const int row = m_f->addRow(QStringLiteral("mine.txt"), after, ext);

    RenameFaultCalls fs;
    if (failError) {
        fs.failFrom = 0;
        fs.failError = failError;
    }
    m_f->app.renameCalls = &fs;
    applyRenames(m_f->app);

    QCOMPARE(m_f->names(), (QStringList { QStringLiteral("mine.txt"), QStringLiteral("taken.txt") }));
    QCOMPARE(m_f->read(QStringLiteral("taken.txt")), QByteArray("other file"));
    const auto reports = m_f->ui.shownOfKind(QStringLiteral("report"));
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports.at(0).title, QStringLiteral("変更できなかったファイル"));
    QCOMPARE(reports.at(0).label, QStringLiteral("以下のファイルは名前を変更できませんでした"));
    QCOMPARE(reports.at(0).text, m_f->path(QStringLiteral("mine.txt")) + QStringLiteral("（%1）\r\n").arg(reason));
    QCOMPARE(m_f->app.list.text(row, colAfter), after);
    QCOMPARE(m_f->app.list.text(row, colExt), ext);
    QCOMPARE(m_f->app.list.text(row, colPath), m_f->path(QStringLiteral("mine.txt")));
}

void TestRenameFlow::refusalsAreAskedBeforeTheFirstMove_data()
{
    QTest::addColumn<bool>("clash");
    QTest::addColumn<bool>("yes");
    QTest::newRow("はい renames the rest") << true << true;
    QTest::newRow("いいえ renames nothing") << true << false;
    QTest::newRow("nothing refused: nothing asked") << false << true;
}

// Every refusal of the plan is asked about at once, before the backup and the
// first move: いいえ leaves every file, the list and the backup as they were.
void TestRenameFlow::refusalsAreAskedBeforeTheFirstMove()
{
    QFETCH(bool, clash);
    QFETCH(bool, yes);
    m_f->app.settings.backupMode = BackupInDataFolder;
    QFile taken(m_f->path(QStringLiteral("taken.txt")));
    QVERIFY(taken.open(QIODevice::WriteOnly));
    taken.write("other file");
    taken.close();
    const int a = m_f->addRow(QStringLiteral("a.txt"), QStringLiteral("x"), QString());
    const int b = m_f->addRow(QStringLiteral("b.txt"), clash ? QStringLiteral("x") : QStringLiteral("y"), QString());
    const int c
        = m_f->addRow(QStringLiteral("c.txt"), clash ? QStringLiteral("taken") : QStringLiteral("z"), QString());
    m_f->questions.renameRestAnswers << yes;

    bool cancelled = backupAndRename(m_f->app) == RenameEnd::Cancelled;

    QCOMPARE(cancelled, !yes);
    QCOMPARE(m_f->app.state.renamePending, !yes);
    if (!clash) {
        QVERIFY(m_f->questions.renameRestAsked.isEmpty());
        QCOMPARE(m_f->names(),
            (QStringList { QStringLiteral("taken.txt"), QStringLiteral("x.txt"), QStringLiteral("y.txt"),
                QStringLiteral("z.txt") }));
        return;
    }
    QCOMPARE(m_f->questions.renameRestAsked,
        QStringList { QStringLiteral("2件のファイルは変更できません。残りのファイルの名前を変更しますか？") });
    QCOMPARE(m_f->questions.renameRestDetails,
        QStringList { m_f->path(QStringLiteral("b.txt")) + QStringLiteral("（前の行と同じ名前になります）\r\n")
            + m_f->path(QStringLiteral("c.txt")) + QStringLiteral("（同じ名前のファイルが既にあります）\r\n") });
    QCOMPARE(m_f->read(QStringLiteral("taken.txt")), QByteArray("other file"));
    QCOMPARE(QFile::exists(QDir(m_f->data.path()).filePath(QStringLiteral("Backup.vmr"))), yes);
    QVERIFY(!QFile::exists(QDir(m_f->data.path()).filePath(QStringLiteral("rename.journal"))));
    QCOMPARE(m_f->app.list.text(b, colAfter), QStringLiteral("x"));
    QCOMPARE(m_f->app.list.text(c, colAfter), QStringLiteral("taken"));
    if (yes) {
        QCOMPARE(m_f->names(),
            (QStringList { QStringLiteral("b.txt"), QStringLiteral("c.txt"), QStringLiteral("taken.txt"),
                QStringLiteral("x.txt") }));
        QCOMPARE(m_f->read(QStringLiteral("x.txt")), QByteArray("a.txt"));
        QCOMPARE(m_f->app.list.text(a, colPath), m_f->path(QStringLiteral("x.txt")));
    } else {
        QCOMPARE(m_f->names(),
            (QStringList { QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt"),
                QStringLiteral("taken.txt") }));
        QCOMPARE(m_f->app.list.text(a, colAfter), QStringLiteral("x"));
        QCOMPARE(m_f->app.list.text(a, colPath), m_f->path(QStringLiteral("a.txt")));
        QVERIFY(m_f->ui.shownOfKind(QStringLiteral("report")).isEmpty());
    }
}

// The README's recipe: copy 変換前, edit the lines, paste them into 変換後
// and 拡張子 with はい, rename. Every file gets the edited name with its
// extension once, dotted names and names without an extension included.
void TestRenameFlow::copyEditPasteRecipeKeepsEachExtensionOnce()
{
    const QStringList before { QStringLiteral("2024.01.05 京都.jpeg"), QStringLiteral("archive.tar.gz"),
        QStringLiteral("readme"), QStringLiteral("report.docx") };
    for (const QString &name : before)
        m_f->addRow(name, QString(), QString());
    FakeClipboard clipboard;
    PlainEditBox editBox;
    AppState &app = m_f->app;
    app.settings = Settings::defaults();
    app.clipboard = &clipboard;
    app.editBox = &editBox;
    app.focusedControl = [] { return QStringLiteral("grd"); };
    const int n = int(before.size());

    app.list.selectBlock(1, colBefore, n, colBefore);
    copySelection(app);
    QStringList lines = clipboard.text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines, before);
    for (QString &line : lines)
        line.prepend(QStringLiteral("旅_"));
    clipboard.setText(lines.join(QStringLiteral("\r\n")));
    app.list.selectBlock(1, colAfter, n, colExt);
    m_f->ui.answers.enqueue(Answer::Yes); // the text after "." into 拡張子?
    pasteIntoSelection(app);
    applyRenames(app);

    QVERIFY(m_f->ui.unexpected.isEmpty());
    QStringList expected = lines;
    expected.sort();
    QCOMPARE(m_f->names(), expected);
}

void TestRenameFlow::swapInTheList()
{
    const int a = m_f->addRow(QStringLiteral("a.txt"), QStringLiteral("b"), QString());
    const int b = m_f->addRow(QStringLiteral("b.txt"), QStringLiteral("a"), QString());
    applyRenames(m_f->app);
    QCOMPARE(m_f->read(QStringLiteral("b.txt")), QByteArray("a.txt"));
    QCOMPARE(m_f->read(QStringLiteral("a.txt")), QByteArray("b.txt"));
    QCOMPARE(m_f->names().size(), 2);
    QCOMPARE(m_f->app.list.text(a, colPath), m_f->path(QStringLiteral("b.txt")));
    QCOMPARE(m_f->app.list.text(b, colPath), m_f->path(QStringLiteral("a.txt")));
    QVERIFY(m_f->ui.shown.isEmpty());
}

// When every move fails from the last step of a swap on, one file is left
// under its temporary name: its row follows it there and keeps its new name,
// so applying again finishes the swap.
void TestRenameFlow::strandedRowFollowsItsFile()
{
    const int a = m_f->addRow(QStringLiteral("a.txt"), QStringLiteral("b"), QString());
    const int b = m_f->addRow(QStringLiteral("b.txt"), QStringLiteral("a"), QString());
    RenameFaultCalls fs;
    fs.failFrom = 2;
    m_f->app.renameCalls = &fs;
    applyRenames(m_f->app);

    const QString temporary = m_f->app.list.text(a, colPath);
    QVERIFY(fileNameOf(temporary).startsWith(QLatin1String(".vemora-")));
    QCOMPARE(m_f->app.list.text(a, colBefore), fileNameOf(temporary));
    QCOMPARE(m_f->app.list.text(a, colAfter), QStringLiteral("b"));
    QCOMPARE(m_f->app.list.text(b, colPath), m_f->path(QStringLiteral("a.txt")));
    QCOMPARE(m_f->ui.shownOfKind(QStringLiteral("report")).size(), 1);

    m_f->ui.shown.clear();
    m_f->app.renameCalls = nullptr;
    applyRenames(m_f->app);
    QCOMPARE(m_f->names(), (QStringList { QStringLiteral("a.txt"), QStringLiteral("b.txt") }));
    QCOMPARE(m_f->read(QStringLiteral("b.txt")), QByteArray("a.txt"));
    QCOMPARE(m_f->app.list.text(a, colPath), m_f->path(QStringLiteral("b.txt")));
    QVERIFY(m_f->ui.shown.isEmpty());
}

void TestRenameFlow::stoppedRunKeepsTheRestPending_data()
{
    QTest::addColumn<int>("stopAt");
    QTest::addColumn<QStringList>("pending");
    // The run asks before each group's first move and between a chain's
    // moves; a swap (a cycle) is asked about only before it opens.
    const auto names = [](const char *list) { return QString::fromLatin1(list).split(QLatin1Char(' ')); };
    QTest::newRow("before the first move: nothing renamed") << 1 << names("p.txt a.txt b.txt x.txt y.txt r.txt");
    QTest::newRow("after one move") << 2 << names("a.txt b.txt x.txt y.txt r.txt");
    QTest::newRow("inside the chain: b.txt has moved away, a.txt not yet") << 3 << names("a.txt x.txt y.txt r.txt");
    QTest::newRow("after the chain") << 4 << names("x.txt y.txt r.txt");
    QTest::newRow("before the swap: both files of it pending") << 5 << names("x.txt y.txt");
    QTest::newRow("never: every file renamed") << 0 << QStringList();
}

// Stopped by キャンセル, the run leaves every file under the name its row
// shows, the journal settled, and the rows not reached still asking for
// their renames; applying again finishes the job.
void TestRenameFlow::stoppedRunKeepsTheRestPending()
{
    QFETCH(int, stopAt);
    QFETCH(QStringList, pending);
    ScriptedProgress progress;
    progress.stopIn = QStringLiteral("ファイルの名前を変更しています");
    progress.stopAtAdvance = stopAt > 0 ? stopAt : 1000;
    m_f->app.progress = &progress;
    // A chain (b.txt moves away before a.txt takes its name), a swap and a plain rename.
    const QList<QPair<QString, QString>> renames { { QStringLiteral("p.txt"), QStringLiteral("q") },
        { QStringLiteral("a.txt"), QStringLiteral("b") }, { QStringLiteral("b.txt"), QStringLiteral("c") },
        { QStringLiteral("x.txt"), QStringLiteral("y") }, { QStringLiteral("y.txt"), QStringLiteral("x") },
        { QStringLiteral("r.txt"), QStringLiteral("s") } };
    for (const auto &r : renames)
        m_f->addRow(r.first, r.second, QString());

    bool cancelled = applyRenames(m_f->app) == RenameEnd::Cancelled;
    QVERIFY(!cancelled);
    QCOMPARE(progress.open, 0);
    QVERIFY(!m_f->app.commands.isBusy());
    QCOMPARE(QDir(m_f->data.path()).entryList(QDir::Files | QDir::Hidden), QStringList());

    const RenameList &list = m_f->app.list;
    QStringList listed;
    QString report;
    QStringList pendingNames;
    for (int row = 1; row < list.rows(); ++row) {
        const QString name = list.text(row, colBefore);
        listed << name;
        QCOMPARE(list.text(row, colPath), m_f->path(name));
        // Each file is the row's own, under the name the row shows.
        QCOMPARE(m_f->read(name), renames.at(row - 1).first.toUtf8());
        const bool renamed = name != renames.at(row - 1).first;
        QCOMPARE(list.text(row, colAfter), renamed ? QString() : renames.at(row - 1).second);
        if (!renamed) {
            report += m_f->path(name) + QStringLiteral("\r\n");
            pendingNames << name;
        }
    }
    listed.sort();
    QCOMPARE(m_f->names(), listed);
    QCOMPARE(pendingNames, pending);
    const auto reports = m_f->ui.shownOfKind(QStringLiteral("report"));
    if (pending.isEmpty()) {
        QCOMPARE(reports.size(), 0);
        QVERIFY(!m_f->app.state.renamePending);
        return;
    }
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports.at(0).title, QStringLiteral("変更しなかったファイル"));
    QCOMPARE(reports.at(0).text, report);
    QVERIFY(m_f->app.state.renamePending);

    progress.stopIn.clear();
    applyRenames(m_f->app);
    QCOMPARE(m_f->names(),
        (QStringList { QStringLiteral("b.txt"), QStringLiteral("c.txt"), QStringLiteral("q.txt"),
            QStringLiteral("s.txt"), QStringLiteral("x.txt"), QStringLiteral("y.txt") }));
    QCOMPARE(m_f->read(QStringLiteral("c.txt")), QByteArray("b.txt"));
    QCOMPARE(m_f->read(QStringLiteral("x.txt")), QByteArray("y.txt"));
    QVERIFY(!m_f->app.state.renamePending);
}

// The records of a run of many files are freed while the moving task still
// hands the window its turns, after the rows already show the renamed files.
void TestRenameFlow::runOfManyFilesTakesTurnsUntilItsRecordsAreFreed()
{
    constexpr int n = 20000;
    ScriptedProgress progress;
    m_f->app.progress = &progress;
    for (int i = 1; i <= n; ++i)
        m_f->addRow(QStringLiteral("f%1.txt").arg(i), QStringLiteral("g%1").arg(i), QString());
    const RenameList &list = m_f->app.list;
    int turnsAfterTheRows = 0;
    progress.duringTask = [&] {
        if (list.text(n, colAfter).isEmpty())
            ++turnsAfterTheRows;
    };

    QCOMPARE(applyRenames(m_f->app), RenameEnd::Renamed);
    QCOMPARE(progress.open, 0);
    QVERIFY2(turnsAfterTheRows > 0, "the records were freed without a turn");
    QCOMPARE(list.text(n, colPath), m_f->path(QStringLiteral("g%1.txt").arg(n)));
    QCOMPARE(m_f->read(QStringLiteral("g1.txt")), QByteArray("f1.txt"));
    QCOMPARE(m_f->names().size(), n);
    QVERIFY(!m_f->app.state.renamePending);
}

QTEST_GUILESS_MAIN(TestRenameFlow)
#include "tst_renameflow.moc"
