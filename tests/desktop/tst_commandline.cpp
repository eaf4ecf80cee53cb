/*
 * Follows program arguments on their way into the rows of the main window's list. commandLinePaths
 * turns the arguments, program name first, into absolute paths, and showMainWindow takes these in.
 * Tests then deliver posted events before they look at the list, since no event loop runs here.
 * initTestCase fills one temporary folder that the tests share. Where a report is expected, a
 * ScriptedUserInterface set on the window's app records it.
 */
#include "io/nativepath.h"
#include "list/renamelist.h"
#include "scripteduserinterface.h"
#include "window/application.h"
#include "window/mainwindow.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

class TestCommandLine : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return QDir::toNativeSeparators(QDir(m_dir.path()).filePath(name)); }
    // A failed QVERIFY marks the running test as failed but returns from this helper alone, so the
    // caller goes on. The folder must exist already, because QFile makes none.
    static void touch(const QString &file)
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // Rows are read from 1, as row 0 holds no file, and rows without a path are skipped, so a list
    // with nothing but blank rows gives an empty result.
    static QStringList listedPaths(const RenameList &list)
    {
        QStringList paths;
        for (int r = 1; r < list.rows(); ++r) {
            if (!list.text(r, colPath).isEmpty())
                paths << list.text(r, colPath);
        }
        return paths;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("photos/old")));
        touch(path(QStringLiteral("a.txt")));
        touch(path(QStringLiteral("b c.txt")));
        touch(path(QStringLiteral("photos/p1.jpg")));
        touch(path(QStringLiteral("photos/p2.jpg")));
        touch(path(QStringLiteral("photos/old/p0.jpg")));
    }

    void pathsFromTheCommandLine()
    {
        QDir::setCurrent(m_dir.path());
        // Six arguments follow the program name and five paths come out: "--" gives none, while
        // "photos/../a.txt" is cleaned to a.txt and stays as a second entry, so doubles are not
        // removed at this stage.
        const QStringList paths = commandLinePaths({ QStringLiteral("vemora"), path(QStringLiteral("a.txt")),
            QStringLiteral("b c.txt"), QStringLiteral("photos/"), QStringLiteral("missing.txt"), QStringLiteral("--"),
            QStringLiteral("photos/../a.txt") });
        // Relative names become absolute, a trailing separator goes, names of
        // nothing are kept for the drop to report.
        QCOMPARE(paths,
            (QStringList { path(QStringLiteral("a.txt")), path(QStringLiteral("b c.txt")),
                path(QStringLiteral("photos")), path(QStringLiteral("missing.txt")), path(QStringLiteral("a.txt")) }));
        QVERIFY(commandLinePaths({ QStringLiteral("vemora") }).isEmpty());
    }

    // A Shift_JIS name reaches the list with its bytes, shown decoded; a name
    // of neither encoding is reported as a drop reports it.
    void shiftJisNameFromTheCommandLine()
    {
#ifndef Q_OS_UNIX
        QSKIP("file names are UTF-16 here");
#else
        const QByteArray folder = QFile::encodeName(m_dir.path()) + '/';
        // In Shift_JIS the bytes 8d 75 8b 60 are 講義. They are not UTF-8, where 8d cannot begin a
        // character. In the other name 82 would begin a two-byte Shift_JIS character, but the dot
        // after it cannot end one, and UTF-8 rejects 82 in that place too.
        const QByteArray raw = folder + "\x8d\x75\x8b\x60.txt";
        const QByteArray neither = folder + "a\x82.txt";
        for (const QByteArray &name : { raw, neither }) {
            // Opened by system call, so the bytes go to the disk as they stand.
            const int fd = ::open(name.constData(), O_WRONLY | O_CREAT, 0644);
            QVERIFY(fd >= 0);
            ::close(fd);
        }
        // Made before the window, so it runs after the window is gone, and also when a later check
        // returns early.
        const auto removeFiles = qScopeGuard([&] {
            ::unlink(raw.constData());
            ::unlink(neither.constData());
        });
        // An argv needs writable text. data() on these copies detaches them, so raw and neither
        // keep their bytes for the comparisons below.
        QByteArray program("vemora");
        QByteArray argument = raw;
        QByteArray unreadable = neither;
        char *argv[] = { program.data(), argument.data(), unreadable.data(), nullptr };
        const QStringList paths = commandLinePaths(commandLineArguments(3, argv));
        QCOMPARE(paths.size(), 2);
        QCOMPARE(nativeFromPath(paths.at(0)), raw);
        QCOMPARE(nativeFromPath(paths.at(1)), neither);

        MainWindow window;
        ScriptedUserInterface ui;
        window.app().ui = &ui;
        showMainWindow(window, paths);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(window.app().list.dataRows(), 1);
        QCOMPARE(window.app().list.text(1, colBefore), QStringLiteral("講義.txt"));
        QCOMPARE(window.app().list.text(1, colPath), path(QStringLiteral("講義.txt")));
        // The list shows decoded text, which encodes to other bytes than the name on disk.
        // filePath has to give back the original bytes, or the file could not be found.
        QCOMPARE(nativeFromPath(window.app().list.filePath(1)), raw);
        const QList<ScriptedUserInterface::Shown> reports = ui.shownOfKind(QStringLiteral("report"));
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports.at(0).label, QStringLiteral("以下のファイルは名前を読み取れないため、取り込まれませんでした"));
        QCOMPARE(reports.at(0).text, path(QStringLiteral("a\uFFFD.txt")) + QStringLiteral("\r\n"));
        // ui is declared after window and so is destroyed first; the pointer must not outlive it.
        window.app().ui = nullptr;
#endif
    }

    void startsWithTwoFilesAndAFolder()
    {
        MainWindow window;
        // Folders are taken in down to every level without asking.
        window.app().settings.folderDropMode = FoldersToDepth;
        // photos/old lies one level below the dropped folder, well within a depth of 5.
        window.app().settings.folderDepth = 5;
        const QStringList paths = commandLinePaths({ QStringLiteral("vemora"), path(QStringLiteral("a.txt")),
            path(QStringLiteral("b c.txt")), path(QStringLiteral("photos")) });
        showMainWindow(window, paths);
        QVERIFY(window.isVisible());
        QCoreApplication::sendPostedEvents();

        const QStringList listed = listedPaths(window.app().list);
        // Exactly as a drop: the files first, then the folder's own files, then its subfolders'.
        QCOMPARE(listed,
            (QStringList { path(QStringLiteral("a.txt")), path(QStringLiteral("b c.txt")),
                path(QStringLiteral("photos/p1.jpg")), path(QStringLiteral("photos/p2.jpg")),
                path(QStringLiteral("photos/old/p0.jpg")) }));
        QCOMPARE(window.app().list.text(2, colBefore), QStringLiteral("b c.txt"));
        QVERIFY(window.app().state.listHasFiles);
    }

    // What the command line cannot take is shown as a drop shows it, in the
    // report window, and the rest enters the list.
    void missingPathsAreReportedAsADropReportsThem()
    {
        MainWindow window;
        ScriptedUserInterface ui;
        window.app().ui = &ui;
        const QStringList paths = commandLinePaths(
            { QStringLiteral("vemora"), path(QStringLiteral("a.txt")), path(QStringLiteral("gone.txt")) });
        showMainWindow(window, paths);
        QCoreApplication::sendPostedEvents();

        QCOMPARE(listedPaths(window.app().list), QStringList { path(QStringLiteral("a.txt")) });
        const QList<ScriptedUserInterface::Shown> reports = ui.shownOfKind(QStringLiteral("report"));
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports.at(0).title, QStringLiteral("存在しないファイル"));
        QCOMPARE(reports.at(0).label, QStringLiteral("以下のファイルが存在しませんでした"));
        QCOMPARE(reports.at(0).text, path(QStringLiteral("gone.txt")) + QStringLiteral("\r\n"));
        window.app().ui = nullptr;
    }

    void startsEmptyWithoutArguments()
    {
        MainWindow window;
        showMainWindow(window, {});
        QCoreApplication::sendPostedEvents();
        QVERIFY(window.isVisible());
        QVERIFY(listedPaths(window.app().list).isEmpty());
        QVERIFY(!window.app().state.listHasFiles);
    }

    void iconInEverySize()
    {
        const QIcon icon = vemoraIcon();
        QVERIFY(!icon.isNull());
        const QList<QSize> sizes = icon.availableSizes();
        QCOMPARE(sizes.size(), 8);
        QVERIFY(sizes.contains(QSize(16, 16)));
        QVERIFY(sizes.contains(QSize(256, 256)));
        QVERIFY(!icon.pixmap(48, 48).isNull());
        // Each size is the picture of its file, greyed as QIcon greys it.
        for (const QSize &size : sizes) {
            // The width picks the picture, 16 giving :/icons/vemora-16.png, so a size added to the
            // icon needs a file named after it.
            const QPixmap file(QStringLiteral(":/icons/vemora-%1.png").arg(size.width()));
            QCOMPARE(icon.pixmap(size).toImage(), file.toImage());
            QCOMPARE(icon.pixmap(size, QIcon::Disabled).toImage(), QIcon(file).pixmap(size, QIcon::Disabled).toImage());
        }
    }
};

QTEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
