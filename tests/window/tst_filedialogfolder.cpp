/*
 * Runs the open, save and insert commands of the real main window and checks the folder their
 * dialogs are given. Files are made in a temporary directory and put into the list; then a command
 * runs, and the folder that the ScriptedUserInterface noted for its dialog is compared with the
 * one expected. Scripted answers are queued before the trigger, because the command asks for them
 * while it runs. The last test uses QtUserInterface and a live QFileDialog instead.
 */
#include "app/listoperations.h"
#include "intake/savefile.h"
#include "io/pathnames.h"
#include "scripteduserinterface.h"
#include "window/mainwindow.h"
#include "window/qtuserinterface.h"
#include "windowparts.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QtTest>

// Where the open, save and insert dialogs of the real main window open:
// near the user's files, not in the folder the program was started from.
class TestFileDialogFolder : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<MainWindow> m_window;
    ScriptedUserInterface m_ui;
    // One directory serves the whole run, so files of earlier tests are still there; touch() copes
    // with a folder or file that exists.
    QTemporaryDir m_dir;

    AppState &app() { return m_window->app(); }
    QString folder(const char *name) { return QDir::toNativeSeparators(m_dir.filePath(QString::fromLatin1(name))); }
    QString touch(const char *folderName, const char *fileName)
    {
        QDir(m_dir.path()).mkpath(QString::fromLatin1(folderName));
        const QString path = QDir(folder(folderName)).filePath(QString::fromLatin1(fileName));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        return QDir::toNativeSeparators(path);
    }
    // One row per file, as a drop fills them; the first is current.
    void loadFiles(const QStringList &paths)
    {
        RenameList &list = app().list;
        // Row 0 holds the headings, so two paths need three rows and fill rows 1 and 2.
        list.setRows(int(paths.size()) + 1);
        for (int r = 1; r <= paths.size(); ++r) {
            list.setText(r, colBefore, fileNameOf(paths.at(r - 1)));
            list.setText(r, colPath, paths.at(r - 1));
        }
        renumberRows(list);
        markListLoaded(app());
    }
    // Runs a command whose dialog is cancelled; the folder it opened in.
    QString dialogFolder(const char *command)
    {
        m_ui.fileNames.enqueue(QString());
        // Earlier dialogs stay in shown, so the search starts after those counted here.
        const int before = int(m_ui.shown.size());
        actionNamed(*m_window, QString::fromLatin1(command))->trigger();
        for (int i = before; i < m_ui.shown.size(); ++i) {
            if (m_ui.shown.at(i).kind == QLatin1String("open") || m_ui.shown.at(i).kind == QLatin1String("save"))
                return m_ui.shown.at(i).folder;
        }
        // No folder has this text, so a command that opened no dialog fails even where an empty
        // folder is expected.
        return QStringLiteral("no dialog");
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_ui = ScriptedUserInterface();
        m_window = std::make_unique<MainWindow>();
        // The window's state keeps a plain pointer to m_ui, which as the later member would be
        // destroyed first; cleanup() therefore resets the window.
        app().ui = &m_ui;
        m_window->show();
    }
    void cleanup()
    {
        QVERIFY2(m_ui.unexpected.isEmpty(), qPrintable(m_ui.unexpected.join(QLatin1Char(','))));
        m_window.reset();
    }

    void beforeAnyFileTheDialogChooses() { QCOMPARE(dialogFolder("mReadvmr"), QString()); }

    void theCurrentRowsFolder_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("open") << "mReadvmr";
        QTest::newRow("save") << "mSave";
        QTest::newRow("insert") << "mSounyu";
    }
    void theCurrentRowsFolder()
    {
        QFETCH(QString, command);
        loadFiles({ touch("photos", "a.jpg"), touch("music", "b.mp3") });
        app().list.setRow(2);
        QCOMPARE(dialogFolder(command.toLatin1().constData()), folder("music"));
        // A second look with the other row: the folder follows the current row and isn't kept from
        // the cancelled dialog.
        app().list.setRow(1);
        QCOMPARE(dialogFolder(command.toLatin1().constData()), folder("photos"));
    }

    // The save file last read or saved wins over the current row.
    void theLastSaveFilesFolder()
    {
        loadFiles({ touch("photos", "a.jpg") });
        const QString saved = QDir(folder("lists")).filePath(QStringLiteral("list.vmr"));
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("lists")));
        m_ui.fileNames.enqueue(saved);
        actionNamed(*m_window, QStringLiteral("mSave"))->trigger();
        QVERIFY(QFile::exists(saved));
        QCOMPARE(dialogFolder("mSounyu"), folder("lists"));
        QCOMPARE(dialogFolder("mReadvmr"), folder("lists"));

        // Read from another folder (answered No: appended, a duplicate reported).
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("archive")));
        const QString other = QDir(folder("archive")).filePath(QStringLiteral("old.vmr"));
        QVERIFY(QFile::copy(saved, other));
        m_ui.fileNames.enqueue(other);
        m_ui.answers.enqueue(Answer::No);
        actionNamed(*m_window, QStringLiteral("mReadvmr"))->trigger();
        QCOMPARE(m_ui.shownOfKind(QStringLiteral("report")).size(), 1);
        QCOMPARE(dialogFolder("mSave"), folder("archive"));

        // A folder that has gone since is passed over.
        QVERIFY(QDir(folder("archive")).removeRecursively());
        // Not "lists", although that folder still exists: the current row's folder is next.
        QCOMPARE(dialogFolder("mSave"), folder("photos"));
    }

    // The real dialog opens where it is told.
    void theQtDialogOpensInTheFolder()
    {
        // absolutePath() gives forward slashes, as QDir does below; touch() returned native ones.
        const QString photos = QFileInfo(touch("photos", "a.jpg")).absolutePath();
        QtUserInterface ui(m_window.get());
        QString opened;
        // openFileName() returns only when the dialog closes, so the timer is set beforehand and
        // fires inside the dialog's own event loop.
        QTimer::singleShot(0, this, [&opened] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            opened = dialog->directory().absolutePath();
            dialog->reject();
        });
        QCOMPARE(ui.openFileName(QStringLiteral("vmr|*.vmr|"), QString(), photos), QString());
        QCOMPARE(opened, photos);
    }
};

QTEST_MAIN(TestFileDialogFolder)
#include "tst_filedialogfolder.moc"
