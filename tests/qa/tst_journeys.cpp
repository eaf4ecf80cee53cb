// What a new user does with the program, end to end, in the real main window:
// files dropped from a file manager, names typed in place, renames applied on
// disk, saved lists and backups read back, serial numbers, the clipboard, row
// moves and deletion, and options that last. Message boxes and file dialogs
// are answered by a scripted interface; the program's own dialogs are the
// real ones, answered from the event loop.
#include "scripteduserinterface.h"
#include "settings/settingsfile.h"
#include "window/lineeditbox.h"
#include "window/mainwindow.h"
#include "window/renamegrid.h"
#include "windowparts.h"

#include "ui/linelistview.h"
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Runs answer on the modal dialog that opens next, once it is on screen
// (the intake of a drop runs after the drop event has returned).
void whenDialogOpens(const std::function<void(QWidget *)> &answer, QWidget *openNow = nullptr, int tries = 500)
{
    // The wait has to be armed before the code that opens the dialog, because a modal dialog runs
    // its own event loop and the caller is stuck until it closes. The first look comes at once,
    // later ones every 10 ms; 500 tries make about five seconds before the check below fails.
    QTimer::singleShot(tries == 500 ? 0 : 10, [answer, openNow, tries] {
        QWidget *dialog = QApplication::activeModalWidget();
        // A dialog opened from another dialog finds that first one still active. Passing it as
        // openNow makes the wait go on until a different one is on top.
        if ((!dialog || dialog == openNow) && tries > 0) {
            whenDialogOpens(answer, openNow, tries - 1);
            return;
        }
        QVERIFY(dialog);
        answer(dialog);
    });
}

// Finds the button by object name. A missing one fails the test with that name in the message and
// returns from this helper only. The click runs the connected slots directly, so if it opens a
// further modal dialog, the answer to that one must already be armed.
void press(QWidget *dialog, const char *button)
{
    auto *b = dialog->findChild<QPushButton *>(QString::fromLatin1(button));
    QVERIFY2(b, button);
    b->click();
}

// Creates the parent folders as needed and overwrites a file that is already there. Returns the
// path, or an empty string when the file cannot be opened.
QString makeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    // The bytes may still be in the buffer here; f closes as it goes out of scope, so the content
    // is on disk when the caller gets the path.
    f.write(content);
    return path;
}

// The marker keeps a file that is gone apart from an empty one, and shows up readably in a failed
// comparison. cleanupTestCase tests for the same marker, so the two must stay equal.
QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

} // namespace

// Qt Test runs init and cleanup around each test and each data row, so a test starts with a new
// window, an empty temporary folder and no settings file. Tests that act out a restart destroy the
// window and call startWindow again; the scripted interface, the folder and the settings file live
// on through that.
class TestJourneys : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<MainWindow> m_window;
    // The window's state holds a plain pointer to this object. init assigns a fresh value to it in
    // place, so the address stays the same.
    ScriptedUserInterface m_ui;
    // Replacing the object removes the folder of the test before, together with the files in it.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_settingsPath;
    QByteArray m_settingsBefore;

    // The reference is good only as long as the window lives; after a restart it has to be fetched
    // again.
    AppState &app() { return m_window->app(); }
    RenameGrid *grid() { return m_window->grid(); }
    QString path(const QString &name) { return m_dir->filePath(name); }
    void trigger(const char *name)
    {
        // QAction::trigger does nothing on a disabled action, so without the enabled check a
        // command that is wrongly greyed out would show up only later, as a puzzling result.
        QAction *a = actionNamed(*m_window, QString::fromLatin1(name));
        QVERIFY2(a, name);
        QVERIFY2(a->isEnabled(), name);
        a->trigger();
    }
    // Joins the cells of one column from row 1 down, leaving out the header in row 0. There is one
    // bar fewer than there are cells: six empty cells read as five bars.
    QString column(int col)
    {
        QStringList out;
        for (int r = 1; r < app().list.rows(); ++r)
            out << app().list.text(r, col);
        return out.join(QLatin1Char('|'));
    }
    // Opens the window on whatever settings file is there at that moment. The scripted interface
    // is put in place before the window is shown, and the wait for activation is needed because
    // the tests type with the keyboard and look at the focus.
    void startWindow()
    {
        m_window = std::make_unique<MainWindow>();
        app().ui = &m_ui;
        m_window->show();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }
    // Drags the paths over the grid and drops them, as a file manager does.
    void dropOntoGrid(const QStringList &paths)
    {
        // The text/uri-list format wants encoded URLs, each ended by CR LF, and this is the form
        // in which another program hands over its files.
        QByteArray uriList;
        for (const QString &p : paths)
            uriList += QUrl::fromLocalFile(p).toEncoded() + "\r\n";
        QMimeData mime;
        mime.setData(QStringLiteral("text/uri-list"), uriList);
        QWidget *target = grid()->viewport();
        const QPoint pos(40, 60);
        // Enter, move and drop are sent by hand, in the order of a real drag. The viewport gets
        // them, not the grid, since it is the widget under the mouse.
        QDragEnterEvent enter(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QVERIFY(enter.isAccepted());
        QDragMoveEvent move(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QDropEvent drop(QPointF(pos), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        QVERIFY(drop.isAccepted());
        // The intake waits in the event queue at this point. Running the queue here also runs the
        // dialogs it opens, so their answers must be armed before dropOntoGrid is called.
        QCoreApplication::processEvents();
    }
    // a.txt, b.txt and a folder photos with img1, img2, img10 and a subfolder.
    QStringList makeFiles()
    {
        // Each file has its own content, which lets a test tell after a rename which file ended up
        // under which name.
        makeFile(path(QStringLiteral("a.txt")), "A");
        makeFile(path(QStringLiteral("b.txt")), "B");
        makeFile(path(QStringLiteral("photos/img1.jpg")), "1");
        makeFile(path(QStringLiteral("photos/img10.jpg")), "10");
        makeFile(path(QStringLiteral("photos/img2.jpg")), "2");
        makeFile(path(QStringLiteral("photos/sub/deep.jpg")), "deep");
        // Only the folder itself is handed over, not what is in it; finding img1 to deep is the
        // work of the drop.
        return { path(QStringLiteral("a.txt")), path(QStringLiteral("b.txt")), path(QStringLiteral("photos")) };
    }
    // The drop of makeFiles() through the real folder dialog, all levels.
    void dropMadeFiles()
    {
        const QStringList dropped = makeFiles();
        whenDialogOpens([](QWidget *form2) {
            QCOMPARE(form2->objectName(), QStringLiteral("Form2"));
            QCOMPARE(form2->windowTitle(), QStringLiteral("フォルダ名　photos"));
            // The answer to Form5 is armed before the press that leads to it. Form2 is still the
            // active dialog then, so it is passed along to be skipped.
            whenDialogOpens(
                [](QWidget *form5) {
                    QCOMPARE(form5->objectName(), QStringLiteral("Form5"));
                    press(form5, "Command1");
                },
                form2);
            // The slider opens at the settings' depth: ∞ by default.
            press(form2, "Command1");
        });
        dropOntoGrid(dropped);
        // Pins the order the other tests count on: img2 comes before img10, so numbers in names
        // are compared by value, and a folder's own files come before those of its subfolder. Row
        // 5 is therefore img10.jpg and row 6 deep.jpg.
        QCOMPARE(column(colBefore), QStringLiteral("a.txt|b.txt|img1.jpg|img2.jpg|img10.jpg|deep.jpg"));
    }
    // Types names into 変換後 from row 1 down, as the user does.
    void typeNames(const QStringList &names)
    {
        const QPoint cell = grid()->cellRectPx(1, colAfter).center();
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, cell);
        // One edit box serves all the cells, so the same pointer is used for each name below.
        QLineEdit *text1 = m_window->findChild<QLineEdit *>(QStringLiteral("Text1"));
        QVERIFY(text1 && text1->isVisible());
        for (const QString &name : names) {
            // Return commits the name and takes the box to the next row, where the next name is
            // typed. Two names thus fill rows 1 and 2 and leave the box open on row 3.
            QTest::keyClicks(text1, name);
            QTest::keyClick(text1, Qt::Key_Return);
        }
        // A click elsewhere commits the last edit.
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, grid()->cellRectPx(1, colBefore).center());
    }
    void applyRenames()
    {
        // The record is emptied first so that first() below is the question of this run. Callers
        // that count messages or reports afterwards rely on this too.
        m_ui.shown.clear();
        // Queued before the command, which asks while it runs. Only one answer is given, so this
        // helper does not fit a run that also asks about a backup.
        m_ui.answers.enqueue(Answer::Yes); // ファイル名を更新しますか？ OK
        trigger("mFileN");
        QCOMPARE(m_ui.shown.first().text, QStringLiteral("ファイル名を更新しますか？"));
    }
    // The question before the first move, when some file cannot be renamed.
    void answerRenameRest(QMessageBox::StandardButton button)
    {
        // This question is a real message box and does not go through m_ui. It has to be armed
        // before applyRenames is called. The cast is sound because the name check returns first on
        // any other dialog.
        whenDialogOpens([button](QWidget *dialog) {
            QCOMPARE(dialog->objectName(), QStringLiteral("renameRestQuestion"));
            static_cast<QMessageBox *>(dialog)->button(button)->click();
        });
    }
    void readList(const QString &file, Answer clearFirst)
    {
        m_ui.fileNames.enqueue(file);
        // The question about clearing is expected only when files are listed. Queueing an answer
        // regardless would leave it behind, and the next question would take it.
        if (app().state.listHasFiles)
            m_ui.answers.enqueue(clearFirst);
        trigger("mReadvmr");
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The settings file beside the program, as a restart reads it.
        m_settingsPath = QDir(defaultDataDirectory()).filePath(QStringLiteral("config.cfg"));
        // Kept so that the run can put back the settings of whoever uses this data folder.
        m_settingsBefore = contentOf(m_settingsPath);
    }
    void init()
    {
        // Must come before startWindow, or the window would open with the options the test before
        // has stored.
        QFile::remove(m_settingsPath);
        m_ui = ScriptedUserInterface();
        m_dir = std::make_unique<QTemporaryDir>();
        startWindow();
    }
    void cleanup()
    {
        // Fails a test in which something was asked of the scripted interface that it had not
        // expected, even if all its own checks passed.
        QVERIFY2(m_ui.unexpected.isEmpty(), qPrintable(m_ui.unexpected.join(QLatin1Char(','))));
        // The window goes before its Backup.vmr does, and the next test finds no backup left over
        // from this one.
        m_window.reset();
        QFile::remove(QDir(defaultDataDirectory()).filePath(QStringLiteral("Backup.vmr")));
    }
    void cleanupTestCase()
    {
        QFile f(m_settingsPath);
        // The marker is tested before the open, since opening for writing would create an empty
        // settings file where none was at the start.
        if (m_settingsBefore != "(missing)" && f.open(QIODevice::WriteOnly))
            f.write(m_settingsBefore);
    }

    void dropTypeApplyAndUndoWithTheAutomaticBackup()
    {
        dropMadeFiles();
        // Saving needs only files in the list, while renaming stays disabled until a new name is
        // there.
        QVERIFY(actionNamed(*m_window, QStringLiteral("mSave"))->isEnabled());
        QVERIFY(!actionNamed(*m_window, QStringLiteral("mFileN"))->isEnabled());
        typeNames({ QStringLiteral("first"), QStringLiteral("second") });
        QCOMPARE(column(colAfter), QStringLiteral("first|second||||"));
        QVERIFY(actionNamed(*m_window, QStringLiteral("mFileN"))->isEnabled());

        app().settings.backupMode = BackupInDataFolder;
        applyRenames();
        // One message in all: the automatic backup is written without a question of its own.
        QCOMPARE(m_ui.shownOfKind(QStringLiteral("message")).size(), 1);
        QCOMPARE(contentOf(path(QStringLiteral("first.txt"))), QByteArray("A"));
        QCOMPARE(contentOf(path(QStringLiteral("second.txt"))), QByteArray("B"));
        QVERIFY(!QFile::exists(path(QStringLiteral("a.txt"))));
        // After the run the list describes the files as they are now: the new names have moved to
        // 変換前 and 変換後 is empty, so a second run would not repeat the first.
        QCOMPARE(column(colBefore), QStringLiteral("first.txt|second.txt|img1.jpg|img2.jpg|img10.jpg|deep.jpg"));
        QCOMPARE(column(colAfter), QStringLiteral("|||||"));
        // The backup, read back into the list of a new start and applied,
        // gives the old names back.
        const QString backup = QDir(app().dataDir).filePath(QStringLiteral("Backup.vmr"));
        QVERIFY(QFile::exists(backup));
        // The old window is destroyed first. startWindow builds the new one before it lets go of
        // the old, so without this line the two would exist side by side for a while.
        m_window.reset();
        startWindow();
        // m_ui outlives the restart, so its record is emptied to make the count of reports below
        // cover the reading alone.
        m_ui.shown.clear();
        readList(backup, Answer::Yes);
        QVERIFY(actionNamed(*m_window, QStringLiteral("mFileN"))->isEnabled());
        QCOMPARE(m_ui.shownOfKind(QStringLiteral("report")).size(), 0);
        QCOMPARE(column(colBefore), QStringLiteral("first.txt|second.txt|img1.jpg|img2.jpg|img10.jpg|deep.jpg"));
        // The backup names all six files, the four untouched ones included, with the extension
        // apart from the name. Those four get the name they already have, and applying must leave
        // them as they are.
        QCOMPARE(column(colAfter), QStringLiteral("a|b|img1|img2|img10|deep"));
        QCOMPARE(column(colExt), QStringLiteral("txt|txt|jpg|jpg|jpg|jpg"));
        // The undo is applied without a backup, so no further one is written.
        app().settings.backupMode = NoBackup;
        m_ui.shown.clear();
        applyRenames();
        QCOMPARE(contentOf(path(QStringLiteral("a.txt"))), QByteArray("A"));
        QCOMPARE(contentOf(path(QStringLiteral("b.txt"))), QByteArray("B"));
        QCOMPARE(contentOf(path(QStringLiteral("photos/img10.jpg"))), QByteArray("10"));
        QVERIFY(!QFile::exists(path(QStringLiteral("first.txt"))));
        QCOMPARE(column(colBefore), QStringLiteral("a.txt|b.txt|img1.jpg|img2.jpg|img10.jpg|deep.jpg"));
    }

    // In this mode a run asks twice, so both answers are queued in the order of the questions and
    // the command is triggered directly instead of through applyRenames.
    void undoWithTheBackupFileTheUserNames()
    {
        dropMadeFiles();
        typeNames({ QStringLiteral("x"), QStringLiteral("y") });
        app().settings.backupMode = BackupAsk;
        m_ui.answers.enqueue(Answer::Yes); // ファイル名を更新しますか？
        m_ui.answers.enqueue(Answer::Yes); // バックアップファイルを作りますか？
        // Given without an extension; the check below expects undo.vmr, so the program adds it.
        m_ui.fileNames.enqueue(path(QStringLiteral("undo")));
        trigger("Toolbar1_4");
        // value() gives an empty entry when fewer questions were shown, so a missing question
        // fails the comparison instead of stopping the program.
        QCOMPARE(m_ui.shown.value(0).title, QStringLiteral("更新確認"));
        QCOMPARE(m_ui.shown.value(1).text, QStringLiteral("現在の状態に戻せるバックアップファイルを作りますか？"));
        QVERIFY(QFile::exists(path(QStringLiteral("x.txt"))));
        QVERIFY(QFile::exists(path(QStringLiteral("undo.vmr"))));

        app().settings.backupMode = NoBackup;
        // The list still holds the renamed files here, so this reading does ask about clearing,
        // and Yes replaces the rows.
        readList(path(QStringLiteral("undo.vmr")), Answer::Yes);
        m_ui.shown.clear();
        applyRenames();
        QCOMPARE(contentOf(path(QStringLiteral("a.txt"))), QByteArray("A"));
        QCOMPARE(contentOf(path(QStringLiteral("b.txt"))), QByteArray("B"));
        QVERIFY(!QFile::exists(path(QStringLiteral("x.txt"))));
        QVERIFY(!QFile::exists(path(QStringLiteral("y.txt"))));
    }

    // Follows typed names through a saved file: the list is cleared, which must leave the disk
    // alone, and then read back with names, paths and numbers as they were.
    void saveClearAndReadTheList()
    {
        dropMadeFiles();
        typeNames({ QStringLiteral("keep1"), QStringLiteral("keep2") });
        m_ui.fileNames.enqueue(path(QStringLiteral("list")));
        trigger("mSave");
        QVERIFY(QFile::exists(path(QStringLiteral("list.vmr"))));

        m_ui.answers.enqueue(Answer::No); // ファイル名を更新しますか？ No: clear without renaming
        trigger("mFileC");
        // A cleared list is the header and 20 blank rows, 21 in all. The 20 empty cells joined by
        // column() give the 19 bars expected next.
        QCOMPARE(app().list.rows(), 21);
        QCOMPARE(column(colBefore), QString(19, QLatin1Char('|')));
        QVERIFY(!actionNamed(*m_window, QStringLiteral("mSave"))->isEnabled());
        QVERIFY(QFile::exists(path(QStringLiteral("a.txt"))));

        readList(path(QStringLiteral("list.vmr")), Answer::Yes);
        QCOMPARE(column(colBefore), QStringLiteral("a.txt|b.txt|img1.jpg|img2.jpg|img10.jpg|deep.jpg"));
        QCOMPARE(column(colAfter), QStringLiteral("keep1|keep2||||"));
        // The file from the subfolder is the telling one: its full path has to survive the saving,
        // not just its name.
        QCOMPARE(app().list.text(6, colPath), path(QStringLiteral("photos/sub/deep.jpg")));
        QCOMPARE(app().list.text(6, colNumber), QStringLiteral("6"));
        QVERIFY(actionNamed(*m_window, QStringLiteral("mSave"))->isEnabled());
    }

    void serialNumbersThroughTheRealDialogs_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("templateText");
        QTest::addColumn<QString>("names");
        QTest::addColumn<QString>("exts");
        // Three of the six rows are selected, so three cells are numbered and the last three stay
        // empty. That leaves three bars at the end of the expected text.
        QTest::newRow("arabic, two digits, into 変換後")
            << int(colAfter) << QStringLiteral("img_<n2>") << QStringLiteral("img_01|img_02|img_03|||")
            << QStringLiteral("|||||");
        // The +9 shifts the count: 1 + 9 = 10 gives 十, then 11 and 12 follow. The cells filled are
        // still those of rows 1 to 3, as in the other data rows.
        QTest::newRow("kanji numerals from row 4 on")
            << int(colAfter) << QStringLiteral("第<nk+9>回") << QStringLiteral("第十回|第十一回|第十二回|||")
            << QStringLiteral("|||||");
        // The column of the selection decides where the text goes; 変換後 must stay empty here.
        QTest::newRow("into 拡張子") << int(colExt) << QStringLiteral("b<n2>") << QStringLiteral("|||||")
                                     << QStringLiteral("b01|b02|b03|||");
    }
    // The template is typed into Form6, whose Command1 leads to the preview in Form7, and Command1
    // there fills the selected cells. Both answers run while trigger is still waiting, so the
    // local preview they write to is alive.
    void serialNumbersThroughTheRealDialogs()
    {
        QFETCH(int, col);
        QFETCH(QString, templateText);
        QFETCH(QString, names);
        QFETCH(QString, exts);
        dropMadeFiles();
        app().list.selectBlock(1, col, 3, col);
        QString preview;
        whenDialogOpens([templateText, &preview](QWidget *form6) {
            QCOMPARE(form6->objectName(), QStringLiteral("Form6"));
            form6->findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(templateText);
            whenDialogOpens(
                [&preview](QWidget *form7) {
                    QCOMPARE(form7->objectName(), QStringLiteral("Form7"));
                    // Read before the press, while the dialog is certain to exist. Only that there
                    // is a preview is checked, not its wording.
                    preview = form7->findChild<LineListView *>()->toPlainText();
                    press(form7, "Command1");
                },
                form6);
            press(form6, "Command1");
        });
        trigger("mRenban");
        QCOMPARE(column(colAfter), names);
        QCOMPARE(column(colExt), exts);
        QVERIFY(!preview.isEmpty());
        QVERIFY(actionNamed(*m_window, QStringLiteral("mFileN"))->isEnabled());

        // The template box reopens with the last text, also after a restart.
        m_window.reset();
        startWindow();
        // The numbered names were never applied, so the files on disk still have their old names
        // and are simply written again.
        dropMadeFiles();
        app().list.selectBlock(1, colAfter, 1, colAfter);
        QString reopened;
        whenDialogOpens([&reopened](QWidget *form6) {
            reopened = form6->findChild<QLineEdit *>(QStringLiteral("Text1"))->text();
            // No answer is armed for Form7, so this button has to end the dialog without a
            // preview.
            press(form6, "Command2");
        });
        trigger("mRenban");
        QCOMPARE(reopened, templateText);
    }

    void copyEditElsewhereAndPasteBack_data()
    {
        // Both texts end with a line break after the sixth name. The paste must not take it for a
        // seventh, empty line.
        QTest::addColumn<QString>("edited");
        QTest::newRow("lines ended by CR LF, as a Windows editor keeps them")
            << QStringLiteral("uno\r\ndos\r\ntres\r\ncuatro\r\ncinco\r\nseis\r\n");
        QTest::newRow("lines ended by LF, as an editor of this desktop writes them")
            << QStringLiteral("uno\ndos\ntres\ncuatro\ncinco\nseis\n");
    }
    // Six cells are copied, replaced by an edited text and pasted back, then applied, which shows
    // that each line reached the row it came from.
    void copyEditElsewhereAndPasteBack()
    {
        QFETCH(QString, edited);
        app().settings.backupMode = NoBackup;
        dropMadeFiles();
        typeNames({ QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three") });
        app().list.selectBlock(1, colAfter, 6, colAfter);
        trigger("mCopy");
        const QString copied = QGuiApplication::clipboard()->text();
        // Six cells are joined by five line breaks, with none after the last. The three empty
        // cells keep their lines, so a text editor shows one line per row.
        QCOMPARE(copied, QStringLiteral("one\r\ntwo\r\nthree\r\n\r\n\r\n"));

        // Changed in a text editor, one name a line, and copied back.
        QGuiApplication::clipboard()->setText(edited);
        app().list.selectBlock(1, colAfter, 6, colAfter);
        trigger("mPast");
        QCOMPARE(column(colAfter), QStringLiteral("uno|dos|tres|cuatro|cinco|seis"));
        QVERIFY(actionNamed(*m_window, QStringLiteral("mFileN"))->isEnabled());

        applyRenames();
        QCOMPARE(contentOf(path(QStringLiteral("uno.txt"))), QByteArray("A"));
        // Row 5 is img10.jpg, hence the content 10. The pasted names carry no extension or folder,
        // and the file keeps both.
        QCOMPARE(contentOf(path(QStringLiteral("photos/cinco.jpg"))), QByteArray("10"));
        QCOMPARE(contentOf(path(QStringLiteral("photos/sub/seis.jpg"))), QByteArray("deep"));
    }

    // Moving and deleting change the list only. The rows change places, but the numbers in
    // colNumber always run from 1 without gaps.
    void moveAndDeleteRows()
    {
        dropMadeFiles();
        // Rows 2 and 3 up by one, with the toolbar, then back down.
        app().list.selectBlock(2, colBefore, 3, colBefore);
        trigger("Toolbar1_10");
        // The block of two goes up together and a.txt, which stood above it, drops from row 1 to
        // row 3.
        QCOMPARE(column(colBefore), QStringLiteral("b.txt|img1.jpg|a.txt|img2.jpg|img10.jpg|deep.jpg"));
        QCOMPARE(column(colNumber), QStringLiteral("1|2|3|4|5|6"));
        // Nothing is selected anew, so this works only because the selection went along with the
        // rows, from 2 and 3 to 1 and 2.
        trigger("Toolbar1_11");
        QCOMPARE(column(colBefore), QStringLiteral("a.txt|b.txt|img1.jpg|img2.jpg|img10.jpg|deep.jpg"));

        // Rows 3 to 4 deleted from the context menu's command.
        app().list.selectBlock(3, colAfter, 4, colAfter);
        m_ui.answers.enqueue(Answer::Yes); // 選択された行の内容を削除しますか？
        trigger("rDelSel");
        QCOMPARE(column(colBefore), QStringLiteral("a.txt|b.txt|img10.jpg|deep.jpg"));
        QCOMPARE(column(colNumber), QStringLiteral("1|2|3|4"));
        // Deleting a row takes the file off the list and leaves it on disk.
        QVERIFY(QFile::exists(path(QStringLiteral("photos/img1.jpg"))));

        // The rest deleted with the keyboard: the list is empty, not gone.
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        // The key press below goes to the grid, which needs the focus in an active window for the
        // shortcut to be taken.
        grid()->setFocus();
        app().list.selectBlock(1, colBefore, 4, colBefore);
        m_ui.answers.enqueue(Answer::Yes);
        QTest::keyClick(grid(), Qt::Key_L, Qt::ControlModifier);
        // The header and at least one blank row must remain, so that there is still a cell to work
        // in.
        QVERIFY(app().list.rows() >= 2);
        QCOMPARE(app().list.text(0, colBefore), QStringLiteral("変換前"));
        QCOMPARE(app().list.text(1, colPath), QString());
    }

    // The folder options of the real dialog govern the very next drop.
    void folderOptionsGovernTheNextDrop_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<int>("depth");
        QTest::addColumn<QString>("names");
        // Depth 1 stops at the files directly in photos. deep.jpg lies one folder further down, so
        // it tells the two depths apart.
        QTest::newRow("always, the folder's own files only")
            << QStringLiteral("Option2_0") << 1 << QStringLiteral("a.txt|b.txt|img1.jpg|img2.jpg|img10.jpg");
        QTest::newRow("always, all levels")
            << QStringLiteral("Option2_0") << 5 << QStringLiteral("a.txt|b.txt|img1.jpg|img2.jpg|img10.jpg|deep.jpg");
        // The folder adds nothing here, and the depth has no effect; 3 is just a value the slider
        // can take.
        QTest::newRow("never") << QStringLiteral("Option2_1") << 3 << QStringLiteral("a.txt|b.txt");
    }
    void folderOptionsGovernTheNextDrop()
    {
        QFETCH(QString, option);
        QFETCH(int, depth);
        QFETCH(QString, names);
        // Sets the two options by the names of their widgets. Checking one radio button releases
        // the others of its group, so nothing has to be unchecked.
        whenDialogOpens([option, depth](QWidget *options) {
            options->findChild<QRadioButton *>(option)->setChecked(true);
            options->findChild<QSlider *>(QStringLiteral("Slider1"))->setValue(depth);
            press(options, "cmdOK");
        });
        // Returns only after the dialog has closed, so the options are in force before the drop.
        // No answer is armed for that drop: a question would stay open and fail the last check.
        trigger("moption");
        // No folder question is left to answer: the drop asks nothing.
        dropOntoGrid(makeFiles());
        QCoreApplication::processEvents();
        QCOMPARE(column(colBefore), names);
        QVERIFY(!QApplication::activeModalWidget());
    }

    // A command given while a name is still being typed keeps that name in its row.
    void commandsWhileANameIsBeingTyped()
    {
        app().settings.backupMode = NoBackup;
        dropMadeFiles();
        const QPoint cell = grid()->cellRectPx(2, colAfter).center();
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, cell);
        QLineEdit *text1 = m_window->findChild<QLineEdit *>(QStringLiteral("Text1"));
        QVERIFY(text1->isVisible());
        // No Return follows: the name is only in the edit box when the command arrives.
        QTest::keyClicks(text1, QStringLiteral("moved"));
        trigger("Toolbar1_10");
        QVERIFY(text1->isHidden());
        // The move has to commit the name to row 2 before the rows change places. Committed
        // afterwards, it would land on a.txt instead of b.txt.
        QCOMPARE(column(colBefore), QStringLiteral("b.txt|a.txt|img1.jpg|img2.jpg|img10.jpg|deep.jpg"));
        QCOMPARE(column(colAfter), QStringLiteral("moved|||||"));

        // Typed, not committed, then saved: the file holds it.
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, grid()->cellRectPx(2, colAfter).center());
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, grid()->cellRectPx(2, colAfter).center());
        // Row 2 is a.txt since the move, so this name belongs to the file with the content A.
        QTest::keyClicks(text1, QStringLiteral("saved"));
        m_ui.fileNames.enqueue(path(QStringLiteral("typed.vmr")));
        trigger("mSave");
        // Cells are written in quotes in the save file, which makes this a search for the whole
        // cell.
        QVERIFY(contentOf(path(QStringLiteral("typed.vmr"))).contains("\"saved\""));

        // Typed, not committed, then applied.
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, grid()->cellRectPx(3, colAfter).center());
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, grid()->cellRectPx(3, colAfter).center());
        QTest::keyClicks(text1, QStringLiteral("applied"));
        applyRenames();
        // One run renames all three files, each under the name typed in its own row, including the
        // one never committed by hand.
        QCOMPARE(contentOf(path(QStringLiteral("moved.txt"))), QByteArray("B"));
        QCOMPARE(contentOf(path(QStringLiteral("saved.txt"))), QByteArray("A"));
        QCOMPARE(contentOf(path(QStringLiteral("photos/applied.jpg"))), QByteArray("1"));
    }

    // Several lines pasted into the one-line edit box: the name would hold
    // line breaks, and the system would give the file exactly that name.
    void aNameWithLineBreaksIsRefused()
    {
        app().settings.backupMode = NoBackup;
        dropMadeFiles();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        const QPoint cell = grid()->cellRectPx(1, colAfter).center();
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, cell);
        QLineEdit *text1 = m_window->findChild<QLineEdit *>(QStringLiteral("Text1"));
        // Ctrl+V is meant for the edit box, so it must really have the focus by now.
        QCOMPARE(QApplication::focusWidget(), text1);
        QGuiApplication::clipboard()->setText(QStringLiteral("two\r\nlines"));
        QTest::keyClick(text1, Qt::Key_V, Qt::ControlModifier);
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, grid()->cellRectPx(1, colBefore).center());
        // The list takes the text as it is, line breaks included. The refusal comes only when the
        // names are applied.
        QCOMPARE(app().list.text(1, colAfter), QStringLiteral("two\r\nlines"));

        // Armed before the run starts, since the question comes up in the middle of applyRenames.
        // Yes goes on without the files that cannot be renamed.
        answerRenameRest(QMessageBox::Yes);
        applyRenames();
        QCOMPARE(contentOf(path(QStringLiteral("a.txt"))), QByteArray("A"));
        const auto reports = m_ui.shownOfKind(QStringLiteral("report"));
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports.first().title, QStringLiteral("変更できなかったファイル"));
        QVERIFY(reports.first().text.contains(path(QStringLiteral("a.txt"))));
        // Looks at the folder itself: files only, so photos is not in the list. Any file created
        // under the odd name would show up as an extra entry.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files),
            (QStringList { QStringLiteral("a.txt"), QStringLiteral("b.txt") }));
    }

    // Both files are .txt in the same folder, so both rows ask for same.txt. The first row gets
    // it, the second file keeps its name and content and is reported.
    void twoRowsAskingForOneNameNeverLoseAFile()
    {
        app().settings.backupMode = NoBackup;
        dropMadeFiles();
        typeNames({ QStringLiteral("same"), QStringLiteral("same") });
        answerRenameRest(QMessageBox::Yes);
        applyRenames();
        QCOMPARE(contentOf(path(QStringLiteral("same.txt"))), QByteArray("A"));
        QCOMPARE(contentOf(path(QStringLiteral("b.txt"))), QByteArray("B"));
        const auto reports = m_ui.shownOfKind(QStringLiteral("report"));
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports.first().title, QStringLiteral("変更できなかったファイル"));
        QVERIFY(reports.first().text.contains(path(QStringLiteral("b.txt"))));
        QCOMPARE(column(colBefore), QStringLiteral("same.txt|b.txt|img1.jpg|img2.jpg|img10.jpg|deep.jpg"));
        // The refused name stays in its cell, so the user can correct it and apply again.
        QCOMPARE(app().list.text(2, colAfter), QStringLiteral("same"));
    }

    void insertAFileFromTheContextMenu()
    {
        dropMadeFiles();
        // Lies outside the dropped folder, so it can only get into the list through the command.
        const QString extra = makeFile(path(QStringLiteral("other/extra.txt")), "X");
        const QPoint cell = grid()->cellRectPx(3, colAfter).center();
        m_ui.fileNames.enqueue(extra);
        bool shown = false;
        // Armed before the press, so that it runs once the menu has come up, even if the press
        // does not return until the menu closes. The item is picked by key, as a user would do it.
        QTimer::singleShot(0, [this, &shown] {
            QMenu *menu = contextMenuOf(*m_window);
            shown = menu->isVisible();
            menu->setActiveAction(actionNamed(*m_window, QStringLiteral("mSounyu")));
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QTest::mousePress(grid()->viewport(), Qt::RightButton, {}, cell);
        QTRY_VERIFY(shown);
        // The new row goes in at the clicked row 3 and pushes the others down; img1.jpg moves from
        // row 3 to row 4 and keeps its place before img2.jpg.
        QCOMPARE(column(colBefore), QStringLiteral("a.txt|b.txt|extra.txt|img1.jpg|img2.jpg|img10.jpg|deep.jpg"));
        QCOMPARE(column(colNumber), QStringLiteral("1|2|3|4|5|6|7"));
        QCOMPARE(app().list.text(3, colPath), extra);
    }

    // Copies the same block before and after the delimiter is changed in the dialog, applies with
    // the automatic backup, and then looks for both options in a new window.
    void optionsTakeEffectAtOnceAndLast()
    {
        dropMadeFiles();
        typeNames({ QStringLiteral("n1"), QStringLiteral("n2") });
        // 変換前 and 変換後: the delimiter stands between them.
        const QString before1 = app().list.text(1, colBefore);
        const QString before2 = app().list.text(2, colBefore);
        // The block covers two columns and two rows: the delimiter goes between the cells of a
        // row, CR LF between the rows, and nothing after the last cell.
        app().list.selectBlock(1, colBefore, 2, colAfter);
        trigger("mCopy");
        QCOMPARE(QGuiApplication::clipboard()->text(),
            before1 + QStringLiteral(",n1\r\n") + before2 + QStringLiteral(",n2"));

        // A tab as the copy delimiter and the automatic backup, through the real dialog.
        whenDialogOpens([](QWidget *options) {
            QCOMPARE(options->objectName(), QStringLiteral("frmOptions"));
            // The delimiter set here is a bar, which is what the second copy and the restarted
            // window are compared with.
            options->findChild<QLineEdit *>(QStringLiteral("Text2"))->setText(QStringLiteral("|"));
            options->findChild<QRadioButton *>(QStringLiteral("Option3_1"))->setChecked(true);
            press(options, "cmdOK");
        });
        trigger("moption");
        app().list.selectBlock(1, colBefore, 2, colAfter);
        trigger("mCopy");
        QCOMPARE(QGuiApplication::clipboard()->text(),
            before1 + QStringLiteral("|n1\r\n") + before2 + QStringLiteral("|n2"));
        // applyRenames queues a single answer, which is enough because Option3_1 stands for the
        // backup that is written unasked.
        applyRenames();
        QVERIFY(QFile::exists(QDir(app().dataDir).filePath(QStringLiteral("Backup.vmr"))));
        QVERIFY(QFile::exists(path(QStringLiteral("n1.txt"))));

        // A restart reads them back.
        m_window.reset();
        startWindow();
        // Read from the new window's state, so the values can only have come from what the old
        // window stored.
        QCOMPARE(app().settings.copyDelimiter, QStringLiteral("|"));
        QCOMPARE(int(app().settings.backupMode), 1);
    }
};

QTEST_MAIN(TestJourneys)
#include "tst_journeys.moc"
