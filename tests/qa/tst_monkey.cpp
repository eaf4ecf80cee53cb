// Long random sessions in the real main window: commands in any order, on any
// selection (header cells included), with any answers, and files on disk that
// come and go. Whatever happens, the list keeps its shape and no file is lost.
#include "../serial/scriptedserialquestions.h"
#include "intake/dropintake.h"
#include "scripteddropquestions.h"
#include "scriptedrenamequestions.h"
#include "scripteduserinterface.h"
#include "window/mainwindow.h"
#include "window/renamegrid.h"
#include "windowparts.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Each session plays 400 random steps against scripted answers and checks the list after every
// one; the files on disk are counted up at the end. Wrong results of single commands go unnoticed
// here, only damage to the list or the files shows.
class TestMonkey : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void randomSessions_data()
    {
        QTest::addColumn<quint32>("seed");
        // Fixed seeds make a failure repeatable, and the row name tells which seed to run again.
        for (quint32 seed : { 1u, 7u, 42u, 2024u, 31337u, 65535u })
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
        // VEMORA_MONKEY_SEEDS=n adds the seeds 1000 to 1000 + n - 1 for a longer hunt by hand.
        const int more = qEnvironmentVariableIntValue("VEMORA_MONKEY_SEEDS");
        // The variable reads as 0 when it is unset or not a number, and then no rows are added.
        for (int i = 0; i < more; ++i)
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(1000 + i))) << quint32(1000 + i);
    }
    void randomSessions()
    {
        QFETCH(quint32, seed);
        // All the chances in a session come from this one generator. One more or one fewer draw
        // anywhere changes everything after it, so a seed repeats a session only as long as the
        // code is unchanged.
        QRandomGenerator random(seed);
        // Gives 0 to n - 1, so n must be at least 1. The check of the row count after every step
        // ensures that for pick(rows).
        const auto pick = [&random](int n) { return int(random.bounded(n)); };

        QTemporaryDir dir;
        QStringList contents;
        // f0 to f5 lie at the top and f6 to f11 in sub. The content is the file's number, which
        // identifies the file whatever it is called later.
        for (int i = 0; i < 12; ++i) {
            const QString sub = i < 6 ? QString() : QStringLiteral("sub/");
            QDir().mkpath(dir.filePath(QStringLiteral("sub")));
            QFile f(dir.filePath(sub + QStringLiteral("f%1.txt").arg(i)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray::number(i));
            contents << QString::number(i);
        }

        MainWindow window;
        ScriptedUserInterface ui;
        ScriptedDropQuestions drops;
        ScriptedRenameQuestions renames;
        ScriptedSerialQuestions serials;
        AppState &app = window.app();
        // All four interfaces are scripted, so that no step can stop at a real dialog with nobody
        // there to answer it.
        app.ui = &ui;
        app.dropQuestions = &drops;
        app.renameQuestions = &renames;
        app.serialQuestions = &serials;
        app.settings.backupMode = NoBackup;
        // Its own Backup.vmr and journal, away from the other tests' data folder.
        QTemporaryDir dataDir;
        app.dataDir = dataDir.path();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const QStringList commands { QStringLiteral("mFileC"), QStringLiteral("mReadvmr"), QStringLiteral("mSave"),
            QStringLiteral("mFileN"), QStringLiteral("mcut"), QStringLiteral("mCopy"), QStringLiteral("mPast"),
            QStringLiteral("mDelSel"), QStringLiteral("DelLis"), QStringLiteral("mRenban"), QStringLiteral("rCut"),
            QStringLiteral("rCopy"), QStringLiteral("rPast"), QStringLiteral("mSounyu"), QStringLiteral("rDel"),
            QStringLiteral("rDelSel"), QStringLiteral("rRenban"), QStringLiteral("Toolbar1_1"),
            QStringLiteral("Toolbar1_3"), QStringLiteral("Toolbar1_4"), QStringLiteral("Toolbar1_6"),
            QStringLiteral("Toolbar1_7"), QStringLiteral("Toolbar1_8"), QStringLiteral("Toolbar1_10"),
            QStringLiteral("Toolbar1_11") };
        // Chosen to be awkward: a path separator, an empty text, dots, number templates, and line
        // breaks of both kinds, with and without one at the end. They serve as typed names,
        // templates and clipboard content alike.
        const QStringList texts { QStringLiteral("x"), QStringLiteral("a/b"), QStringLiteral("名前"),
            QStringLiteral(""), QStringLiteral("a.b"), QStringLiteral("img_<n2>"), QStringLiteral("<mk>"),
            QStringLiteral("q\r\nw\r\n"), QStringLiteral("e\nr"), QStringLiteral("abc"), QStringLiteral("1.2.3"),
            QStringLiteral("ext") };
        QLineEdit *text1 = window.findChild<QLineEdit *>(QStringLiteral("Text1"));
        RenameList &list = app.list;
        const QStringList header { QStringLiteral(""), QStringLiteral("変換前"), QStringLiteral("変換後"),
            QStringLiteral("拡張子"), QStringLiteral("作成日時"), QStringLiteral("ファイルパス") };

        int triggered = 0;
        for (int step = 0; step < 400; ++step) {
            // Answers for whatever the step asks.
            for (int i = 0; i < 3; ++i) {
                // What a step does not use stays queued and is taken first by a later one. The
                // queues therefore tend to grow, and a step that asks more than three times can
                // draw on the surplus.
                ui.answers.enqueue(Answer(pick(3)));
                drops.folderAnswers.enqueue({ FolderChoice(3 + pick(6)), FolderAnswer::Apply(pick(4)) });
                drops.importAnswers.enqueue(ImportMethod(1 + pick(3)));
                renames.forbiddenCharsAnswers.enqueue(ForbiddenCharsAnswer(1 + pick(3)));
                serials.presses.enqueue(
                    { ScriptedSerialQuestions::Button(pick(3)), texts.at(pick(int(texts.size()))), pick(2) });
                serials.previewAnswers.enqueue(pick(2) == 0);
            }
            // Either name may not exist at that moment: list.vmr is there only after a save, and
            // the files in sub may have been renamed or moved.
            ui.fileNames.enqueue(pick(2) ? dir.filePath(QStringLiteral("list.vmr"))
                                         : dir.filePath(QStringLiteral("sub/f%1.txt").arg(6 + pick(6))));
            QGuiApplication::clipboard()->setText(texts.at(pick(int(texts.size()))));

            const int rows = list.rows();
            if (pick(10) == 0) {
                // Someone else moves a listed file away meanwhile, or changes a setting.
                const QString listed = list.text(qMax(1, pick(rows)), colPath);
                QDir().mkpath(dir.filePath(QStringLiteral("elsewhere")));
                // Step and random number make the target name new, since QFile::rename does not
                // overwrite. The target is still inside dir, so the final count finds the file. A
                // blank row has no path and is passed over.
                if (!listed.isEmpty())
                    QFile::rename(listed, dir.filePath(QStringLiteral("elsewhere/%1-%2").arg(step).arg(pick(1000))));
                app.settings.pasteSplitChar = texts.at(pick(int(texts.size()))).left(1);
                app.settings.copyDelimiter = pick(2) ? QStringLiteral(",") : QStringLiteral(".");
                app.settings.copyDotBetweenNameAndExt = pick(2);
                app.settings.fitColumnsAfterEdit = pick(2);
                app.settings.backupMode = BackupMode(pick(2));
            }
            switch (pick(6)) {
            case 0: { // a drop
                QStringList paths;
                // The bound is drawn again on each pass. The first path is always added, a second
                // in two cases out of three, and there are never more than three.
                for (int i = 0; i < 1 + pick(3); ++i) {
                    const int what = pick(4);
                    paths << (what == 0 ? dir.filePath(QStringLiteral("sub"))
                            : what == 1 ? dir.filePath(QStringLiteral("list.vmr"))
                                        : dir.filePath(QStringLiteral("f%1.txt").arg(pick(6))));
                }
                app.settings.folderDropMode = FolderDropMode(pick(3));
                app.settings.saveFileDropMode = SaveFileDropMode(pick(3));
                // Calls the intake directly, without drag events, and returns when it is done.
                dropPaths(app, paths);
                break;
            }
            case 1: // typing into a cell
                list.selectBlock(pick(rows), pick(6), list.row(), list.col());
                // Leaves out the header row, and the next line takes column 2 or 3, 変換後 or 拡張子.
                list.setRow(qMax(1, pick(rows)));
                list.setCol(2 + pick(2));
                QTest::mouseDClick(
                    grid()->viewport(), Qt::LeftButton, {}, grid()->cellRectPx(list.row(), list.col()).center());
                // Typed text, as an input method hands it over.
                if (text1->isVisible())
                    text1->insert(texts.at(pick(int(texts.size()))));
                // In about half the cases the text is left uncommitted, so the next step meets an
                // open edit box.
                if (text1->isVisible() && pick(2))
                    QTest::keyClick(text1, Qt::Key_Return);
                break;
            // Covers four of the six cases, or about 267 of the 400 steps. The limit of 100 at the
            // end leaves room for those that hit a disabled command.
            default: { // a command on a random block, the header row and column included
                const int r1 = pick(rows), r2 = pick(rows);
                list.selectBlock(r1, pick(6), r2, pick(6));
                QAction *a = actionNamed(window, commands.at(pick(int(commands.size()))));
                // A disabled command is normal here, with a random selection, and is simply not
                // counted.
                if (a->isEnabled()) {
                    a->trigger();
                    ++triggered;
                }
                break;
            }
            }
            // The shape of the list holds after every step.
            QCOMPARE(list.text(0, colBefore), header.at(1));
            QCOMPARE(list.text(0, colPath), header.at(5));
            QVERIFY(list.rows() >= 2);
            QVERIFY(list.rows() <= 5461);
            // Row r must read r, so deleting, moving and inserting have to renumber the rows
            // without gaps or repeats.
            for (int r = 1; r < list.rows(); ++r)
                QCOMPARE(list.text(r, colNumber), QString::number(r));
        }

        // The session did work: most steps ran a command.
        QVERIFY(triggered > 100);
        // No file is lost: the same contents are still on disk, under whatever names.
        QStringList found;
        // Covers sub and elsewhere as well. The data folder is a separate one, so the program's
        // own backup does not get into the count.
        QDirIterator it(dir.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (!f.open(QIODevice::ReadOnly))
                continue;
            // Save files written on the way may be listed and renamed too.
            const QString content = QString::fromUtf8(f.readAll());
            // Saved lists have their cells in quotes, while the twelve files hold only digits, so
            // a quote tells the two apart.
            if (!content.contains(QLatin1Char('"')))
                found << content;
        }
        // Both lists are sorted as text, so 10 stands before 2 in each. A file lost, changed or
        // doubled makes them differ.
        found.sort();
        contents.sort();
        QCOMPARE(found, contents);
    }

private:
    // The window is local to the test function, so it is looked up among the top-level widgets.
    // One main window exists at a time, which makes the first match the right one.
    RenameGrid *grid() const
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *window = qobject_cast<MainWindow *>(w))
                return window->grid();
        return nullptr;
    }
};

QTEST_MAIN(TestMonkey)
#include "tst_monkey.moc"
