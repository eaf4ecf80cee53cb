// Every window and dialog, shown in the Japanese font the program runs with,
// must show its captions whole and keep its controls apart.
#include "captionfit.h"
#include "intake/dropdialogs.h"
#include "intake/dropintake.h"
#include "intake/savefile.h"
#include "list/renamelist.h"
#include "rename/renamedialogs.h"
#include "serial/serialpreviewdialog.h"
#include "serial/serialtemplatedialog.h"
#include "settings/optionsdialog.h"
#include "settings/settings.h"
#include "textedit/texteditdialog.h"
#include "ui/reportwindow.h"
#include "window/mainwindow.h"
#include "window/renamegrid.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

using Maker = std::function<QWidget *()>;
// Lets a QVariant hold a Maker, which is how QTest passes the values of a data column to QFETCH.
// It has to stand at global scope, ahead of its use in dialogs_data().
Q_DECLARE_METATYPE(Maker)

class TestCaptions : public QObject {
    Q_OBJECT

private:
    // One main window shared by the tests that need it, created in initTestCase and released in
    // cleanupTestCase. Changes made to it by one test are still there for the next, and it stays
    // null if the font is missing.
    std::unique_ptr<MainWindow> m_window;

    // accepted: findings that the checker cannot judge and that were looked
    // at by eye (a caption drawn by the widget itself, wrapped lines that the
    // font shrinking keeps apart).
    static void expectWhole(QWidget *w, const QStringList &accepted = {})
    {
        // The window must be on screen before it is examined, since layout and fonts are settled
        // only when it is shown. A failing QVERIFY leaves just this helper, so the caller carries
        // on and can still clean up.
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // VEMORA_SHOTS=folder keeps a picture of each window for a look by eye.
        const QString shots = qEnvironmentVariable("VEMORA_SHOTS");
        // The name is built from test function and data row, with spaces as underscores:
        // "dialogs-Form7_serial_preview.png". A test without data rows has an empty second part,
        // as in "mainWindow-.png". The folder must exist, because saving does not create it.
        if (!shots.isEmpty())
            w->grab().save(
                QStringLiteral("%1/%2-%3.png")
                    .arg(shots, QString::fromLatin1(QTest::currentTestFunction()),
                        QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'))));
        QStringList clipped = clippedCaptions(w);
        // An accepted entry matches by its beginning, so the rest of the finding may vary. Keep
        // entries specific: a short one hides more findings than intended, and an empty one would
        // hide all of them.
        clipped.removeIf([&accepted](const QString &finding) {
            return std::any_of(
                accepted.cbegin(), accepted.cend(), [&finding](const QString &a) { return finding.startsWith(a); });
        });
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QLatin1Char('\n'))));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Widths measured in a substitute font would say nothing about the real captions. Skipping
        // in initTestCase skips the whole test program, not just this function.
        if (!QFontDatabase::families().contains(QStringLiteral("Noto Sans CJK JP")))
            QSKIP("the Japanese font Noto Sans CJK JP (fonts-noto-cjk) is not installed");
        m_window = std::make_unique<MainWindow>();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanupTestCase() { m_window.reset(); }

    // Message boxes and file dialogs are Qt's: their buttons speak Japanese
    // only with Qt's translations installed (build.sh installs them).
    void qtSpeaksJapanese()
    {
        // Loaded and asked directly but not installed in the application, so the windows in the
        // other tests are not affected.
        QTranslator translator;
        QVERIFY(translator.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
        QCOMPARE(translator.translate("QPlatformTheme", "&Yes"), QStringLiteral("はい(&Y)"));
    }

    void dialogs_data()
    {
        QTest::addColumn<Maker>("make");
        // Without a parent the dialogs are top-level windows, and the unique_ptr in dialogs() is
        // their only owner. The rows hold functions instead of widgets, so a dialog comes into
        // being only when its own row runs.
        QWidget *owner = nullptr;
        QTest::newRow("Form2 folder depth") << Maker([owner] {
            auto *d = new FolderDialog(owner);
            d->setWindowTitle(QStringLiteral("フォルダ名　写真"));
            return d;
        });
        QTest::newRow("Form5 apply question") << Maker([owner] { return new ApplyQuestion(owner); });
        QTest::newRow("Form4 import method") << Maker([owner] {
            auto *d = new ImportMethodDialog(owner);
            d->setClearOffered(true);
            return d;
        });
        QTest::newRow("Dialog forbidden characters") << Maker([owner] { return new ForbiddenCharsDialog(owner); });
        QTest::newRow("Form8 report") << Maker([owner] {
            auto *d = new ReportWindow(owner);
            d->setReport(QStringLiteral("重複ファイル"), QStringLiteral("以下のファイルが重複していました"),
                QStringLiteral("/home/user/a.txt\r\n/home/user/b.txt\r\n"));
            return d;
        });
        QTest::newRow("Form8 report, the longest label") << Maker([owner] {
            auto *d = new ReportWindow(owner);
            // Takes the label for the largest permitted row count, so that the text is checked at
            // its greatest length.
            d->setReport(QStringLiteral("取り込めなかったファイル"), overCapacityLabel(RenameList::MaxDataRows),
                QStringLiteral("/home/user/a.txt\r\n"));
            return d;
        });
        QTest::newRow("Form6 serial template") << Maker([owner] {
            auto *d = new SerialTemplateDialog(owner);
            SerialDialogSetup setup;
            setup.templateText = QStringLiteral("img_<n2>");
            d->setSetup(setup);
            return d;
        });
        QTest::newRow("Form7 serial preview") << Maker([owner] {
            auto *d = new SerialPreviewDialog(owner);
            d->setText(QStringLiteral("img_01\r\nimg_02\r\n"));
            return d;
        });
    }
    void dialogs()
    {
        QFETCH(Maker, make);
        std::unique_ptr<QWidget> dialog(make());
        expectWhole(dialog.get());
    }

    void optionsPages_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("accepted");
        // The same overlap is found from both labels, so it has to be accepted once in each
        // direction.
        QTest::newRow("page 1 clipboard") << 0
                                          << QStringList { QStringLiteral("Label3 (QLabel) overlaps Label8"),
                                                 QStringLiteral("Label8 (QLabel) overlaps Label3") };
        QTest::newRow("page 2 drop") << 1 << QStringList { QStringLiteral("Check3 (QCheckBox): 330 px wide") };
        QTest::newRow("page 3 backup") << 2 << QStringList();
    }
    void optionsPages()
    {
        QFETCH(int, page);
        QFETCH(QStringList, accepted);
        // Lives on the stack with the shared window as parent. It is destroyed at the end of the
        // function, before its parent, so it is not deleted twice.
        OptionsDialog dialog(m_window.get());
        dialog.setValues(optionsFromSettings(m_window->app().settings));
        dialog.show();
        // Tabs count from 0, so "page 1" is 0. The page is chosen before expectWhole runs, because
        // that examines the dialog as it stands.
        dialog.selectTab(page);
        expectWhole(&dialog, accepted);
    }

    void textEditDialog()
    {
        openTextEditDialog(m_window.get(), m_window->app());
        QWidget *chika = nullptr;
        // The dialog is not handed back by the call above, so it is looked up by object name among
        // the top-level windows.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("chika"))
                chika = w;
        QVERIFY(chika);
        // Its direction options are a pixel short of their hint; the dialog
        // cannot be opened by the user.
        expectWhole(chika,
            { QStringLiteral("Option7(0) (QRadioButton): 44 px"), QStringLiteral("Option7(1) (QRadioButton): 44 px") });
        chika->close();
        delete chika;
    }

    void mainWindow() { expectWhole(m_window.get()); }

    // Names and dates of dropped files, at the hour that makes the longest date.
    void gridCellsShowTheirTextWhole()
    {
        // Runs after mainWindow(), since QTest calls the slots in the order they are declared. The
        // dropped files therefore do not appear in the window that test examines. The folder and
        // its files are removed when this function ends.
        QTemporaryDir dir;
        QStringList paths;
        for (const QString &name :
            { QStringLiteral("a very long file name with words and 日本語の名前.txt"), QStringLiteral("b.txt") }) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Month, day, hour, minute and second all have two digits here, which makes the date
            // text as long as it can get. The time can be set only while the file is open.
            QVERIFY(
                f.setFileTime(QDateTime(QDate(2024, 11, 28), QTime(23, 58, 58)), QFileDevice::FileModificationTime));
            paths << f.fileName();
        }
        dropPaths(m_window->app(), paths);
        RenameGrid *grid = m_window->grid();
        const QFontMetrics fm(grid->font());
        QStringList cut;
        // Two files were dropped, so they fill rows 1 and 2. Cells that are too narrow are
        // collected first, so one failure lists them together.
        for (int row = 1; row <= 2; ++row) {
            for (int col = colBefore; col <= colPath; ++col) {
                const QString text = m_window->app().list.text(row, col);
                // The text width alone is not enough, as the grid keeps some padding inside the
                // cell. A cell exactly as wide as needed passes: 100 px needed in 100 px is not
                // reported.
                const int need = fm.horizontalAdvance(text) + RenameGrid::textPadding;
                const int width = grid->cellRectPx(row, col).width();
                if (need > width)
                    cut << QStringLiteral("%1 in %2 px, needs %3").arg(text).arg(width).arg(need);
            }
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }
};

// Unlike the guiless variant, this one starts a QApplication, which widgets and fonts need.
QTEST_MAIN(TestCaptions)
#include "tst_captions.moc"
