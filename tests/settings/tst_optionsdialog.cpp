/*
 * Drives the options dialog with simulated keys and clicks, and checks what reaches the settings
 * in memory and the settings file. Each test gets a new AppState whose data directory is
 * temporary. Those that need stored settings write them with loadFile(), then open the modal
 * dialog through runDialog(), which hands it to a lambda and applies the values if it was
 * accepted. describe() flattens Settings into a list of strings, so a test can compare the whole
 * state at once and notice a change in a field it did not mean to touch.
 */
#include "app/appstate.h"
#include "app/optionscommand.h"
#include "clipboard/clipboardops.h"
#include "clipboard/systemclipboard.h"
#include "filecontent.h"
#include "list/renamelist.h"
#include "settings/optionsdialog.h"
#include "settings/settings.h"
#include "settings/settingsfile.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// The order is a contract: the field numbers in controlMapsToField_data() and the indexes 9 and 10
// in controlMapsToField() point into this list. A new entry belongs at the end, or those numbers
// must move with it. Booleans become "0" or "1".
QStringList describe(const Settings &s)
{
    return { s.pasteSplitChar, s.copyDelimiter, QString::number(s.copyDotBetweenNameAndExt),
        QString::number(s.fitColumnsAfterEdit), QString::number(s.saveFileDropMode),
        QString::number(s.singleSaveFileClearsList), QString::number(s.folderDropMode), QString::number(s.folderDepth),
        QString::number(s.backupMode), QString::number(s.serialTarget), s.serialTemplate };
}

// Looks a control up by type and object name, at any depth. With T = QWidget any kind of control
// matches. If there is none, the result is null and the warning names the control that was sought.
template<typename T> T *child(QWidget *dialog, const QString &name)
{
    T *widget = dialog->findChild<T *>(name);
    if (!widget)
        qWarning("no control %s", qPrintable(name));
    return widget;
}

// Opens the options dialog as the main window does and runs action on it
// while it is shown modally; action must close it.
bool runDialog(AppState &app, const std::function<void(OptionsDialog *)> &action)
{
    // Tells that the dialog came up, not that it was accepted: a cancelled dialog also returns
    // true. Callers check it because otherwise a dialog that never opened would pass without its
    // action having run.
    bool ran = false;
    // Queued before askOptions() because that call blocks until the dialog closes; the dialog's
    // own event loop then fires the timer. The captured references stay valid because runDialog()
    // is still waiting at that point.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<OptionsDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        ran = true;
        // A failed QVERIFY or QCOMPARE inside action leaves just the lambda, so control comes back
        // here with the dialog possibly still open.
        action(dialog);
        // A failed step leaves the dialog open; never hang the test on it.
        if (dialog->isVisible())
            dialog->reject();
    });
    // A cancelled dialog yields no value, so applyOptions() is skipped and neither settings nor
    // file are touched by this path.
    if (std::optional<OptionsValues> values = askOptions(nullptr, optionsFromSettings(app.settings)))
        applyOptions(app, *values);
    return ran;
}

// Clicks the real button, so that the dialog's own accept path runs. Its signature lets it be
// passed to runDialog() directly as the action.
void clickOk(OptionsDialog *dialog)
{
    QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("cmdOK")), Qt::LeftButton);
}

// A config.cfg that differs from the defaults in every field.
const QByteArray customFile("\"_\",\";\",0,0\r\n1,1,0,3\r\n1\r\n0,\"<n2>, x\"\r\n");

} // namespace

// Each test works on m_app and m_dir, which init() creates before it and cleanup() deletes after
// it; Qt Test calls both around each table row too.
class TestOptionsDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void okWithoutChangesRewritesSameFile_data();
    void okWithoutChangesRewritesSameFile();
    void emptyBoxesStoreSpace();
    void controlMapsToField_data();
    void controlMapsToField();
    void cancelChangesNothing_data();
    void cancelChangesNothing();
    void ctrlTabCyclesTabs();
    void label3FollowsSplitChar();
    void captionsAndPlaces();
    void newDelimiterTakesEffectAtOnce();

private:
    void loadFile(const QByteArray &bytes);

    // Owned by the fixture and null between tests.
    QTemporaryDir *m_dir = nullptr;
    AppState *m_app = nullptr;
};

void TestOptionsDialog::init()
{
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    m_app = new AppState;
    // Has to come before a test uses settingsPath(), so that reading and writing happen in the
    // temporary directory.
    m_app->dataDir = m_dir->path();
}

void TestOptionsDialog::cleanup()
{
    // The state goes before the directory that its dataDir names.
    delete m_app;
    m_app = nullptr;
    delete m_dir;
    m_dir = nullptr;
}

// Puts known bytes on disk and loads them, so memory and file agree when the dialog opens. A
// failed QVERIFY here ends just this helper; the test is still marked as failed.
void TestOptionsDialog::loadFile(const QByteArray &bytes)
{
    QVERIFY(writeFile(m_app->settingsPath(), bytes));
    loadSettings(m_app->settings, m_app->settingsPath(), false);
}

void TestOptionsDialog::okWithoutChangesRewritesSameFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("default file") << defaultSettingsBytes();
    QTest::newRow("every field changed, line 4 with a comma") << customFile;
    // OK must not add a fourth line to a file that has three.
    QTest::newRow("three-line file stays without line 4") << QByteArray("\".\",\",\",1,1\r\n2,1,2,5\r\n0\r\n");
}

void TestOptionsDialog::okWithoutChangesRewritesSameFile()
{
    QFETCH(QByteArray, file);
    loadFile(file);
    const QString path = m_app->settingsPath();
    // The bytes are expected to stay the same, so they can't show whether the file was written. An
    // old time stamp can: a rewrite moves it from two days ago to now.
    const QDateTime old = QDateTime::currentDateTime().addDays(-2);
    {
        // The inner block closes the file before the dialog writes to it.
        QFile stamp(path);
        QVERIFY(stamp.open(QIODevice::ReadWrite));
        QVERIFY(stamp.setFileTime(old, QFileDevice::FileModificationTime));
    }
    const QStringList before = describe(m_app->settings);

    QVERIFY(runDialog(*m_app, clickOk));

    QCOMPARE(contentOf(path), file);
    // One day of margin lies well between the old stamp and the present, so coarse file times
    // don't matter.
    QVERIFY(QFileInfo(path).lastModified() > old.addDays(1));
    QCOMPARE(describe(m_app->settings), before);
}

// An emptied box is stored as one space, so neither separator is ever an empty string after OK.
void TestOptionsDialog::emptyBoxesStoreSpace()
{
    loadFile(defaultSettingsBytes());
    QVERIFY(runDialog(*m_app, [](OptionsDialog *dialog) {
        for (const char *name : { "Text1", "Text2" }) {
            QLineEdit *box = child<QLineEdit>(dialog, QString::fromLatin1(name));
            box->setFocus();
            // End and then one Backspace empties the box because it holds a single character; the
            // QCOMPARE below confirms that.
            QTest::keyClick(box, Qt::Key_End);
            QTest::keyClick(box, Qt::Key_Backspace);
            QCOMPARE(box->text(), QString());
        }
        clickOk(dialog);
    }));
    QCOMPARE(m_app->settings.pasteSplitChar, QStringLiteral(" "));
    QCOMPARE(m_app->settings.copyDelimiter, QStringLiteral(" "));
    QVERIFY(contentOf(m_app->settingsPath()).startsWith("\" \",\" \",1,1\r\n2,0,2,5\r\n2\r\n1,\""));
}

// Each row changes one control from the default settings and names the field of describe() that
// must follow. The tab number is needed because a control on a page that is not shown can't be
// clicked.
void TestOptionsDialog::controlMapsToField_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("control");
    // "click", "keys:<text>" typed after clearing, or "slider:<keys>" with
    // H = Home, R = Right, L = Left.
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("value");

    QTest::newRow("Text1 is the split character") << 0 << "Text1"
                                                  << "keys:_" << 0 << "_";
    QTest::newRow("Text2 is the copy delimiter") << 0 << "Text2"
                                                 << "keys:;" << 1 << ";";
    QTest::newRow("Check2 is the dot between name and extension") << 0 << "Check2"
                                                                  << "click" << 2 << "0";
    QTest::newRow("Check1 is fitting columns after edits") << 0 << "Check1"
                                                           << "click" << 3 << "0";
    QTest::newRow("Option1_0 imports every save file") << 1 << "Option1_0"
                                                       << "click" << 4 << "0";
    QTest::newRow("Option1_1 takes save files as files") << 1 << "Option1_1"
                                                         << "click" << 4 << "1";
    QTest::newRow("Check3 is one save file clearing the list") << 1 << "Check3"
                                                               << "click" << 5 << "1";
    QTest::newRow("Option2_0 always imports folders") << 1 << "Option2_0"
                                                      << "click" << 6 << "0";
    QTest::newRow("Option2_1 never imports folders") << 1 << "Option2_1"
                                                     << "click" << 6 << "1";
    QTest::newRow("Slider1 at its first position is depth 1") << 1 << "Slider1"
                                                              << "slider:H" << 7 << "1";
    QTest::newRow("Slider1 at its third position is depth 3") << 1 << "Slider1"
                                                              << "slider:HRR" << 7 << "3";
    // Home goes to position 1 and four Rights reach 5; the fifth must stay there. Depth 5 is also
    // the default, so going Home first makes sure that the slider really moves.
    QTest::newRow("Slider1 at its fifth position is depth 5") << 1 << "Slider1"
                                                              << "slider:HRRRRR" << 7 << "5";
    // Option3_2 has no row here: 2 is already the default, so clicking it would change nothing.
    QTest::newRow("Option3_0 is no backup") << 2 << "Option3_0"
                                            << "click" << 8 << "0";
    QTest::newRow("Option3_1 is the backup without asking") << 2 << "Option3_1"
                                                            << "click" << 8 << "1";
}

void TestOptionsDialog::controlMapsToField()
{
    QFETCH(int, tab);
    QFETCH(QString, control);
    QFETCH(QString, action);
    QFETCH(int, field);
    QFETCH(QString, value);

    loadFile(defaultSettingsBytes());
    // These two differ from the file on purpose. The dialog has no control for them, so OK must
    // keep them in memory without writing them.
    m_app->settings.serialTarget = 0;
    m_app->settings.serialTemplate = QStringLiteral("not written");
    QVERIFY(runDialog(*m_app, [&](OptionsDialog *dialog) {
        dialog->selectTab(tab);
        QWidget *widget = child<QWidget>(dialog, control);
        QVERIFY(widget);
        QVERIFY(widget->isVisible());
        if (action == QLatin1String("click")) {
            // Clicks near the left edge, at the button's indicator. Check boxes and radio buttons
            // ignore clicks beside their caption, so the centre of a wide control could miss.
            QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(8, widget->height() / 2));
        } else if (action.startsWith(QLatin1String("keys:"))) {
            auto *box = qobject_cast<QLineEdit *>(widget);
            box->setFocus();
            // The box takes one character, so the old one must be selected for the typed one to
            // replace it.
            box->selectAll();
            QTest::keyClicks(box, action.mid(5));
        } else {
            widget->setFocus();
            // mid(7) drops the prefix "slider:", as mid(5) above drops "keys:". "slider:HRR" sends
            // Home, Right, Right and ends at 3.
            for (const QChar key : action.mid(7))
                QTest::keyClick(widget, key == u'H' ? Qt::Key_Home : key == u'R' ? Qt::Key_Right : Qt::Key_Left);
        }
        clickOk(dialog);
    }));

    // Defaults with one field replaced: this proves that the control changes its field and leaves
    // the others alone.
    QStringList expected = describe(Settings::defaults());
    expected[field] = value;
    expected[9] = QStringLiteral("0");
    expected[10] = QStringLiteral("not written");
    QCOMPARE(describe(m_app->settings), expected);

    // The file holds the same, and line 4 is still the default one.
    Settings stored;
    loadSettings(stored, m_app->settingsPath(), true);
    QStringList expectedStored = describe(Settings::defaults());
    expectedStored[field] = value;
    QCOMPARE(describe(stored), expectedStored);
}

void TestOptionsDialog::cancelChangesNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("cmdCancel") << "cmdCancel";
    QTest::newRow("Esc key") << "Esc";
    QTest::newRow("close box") << "close";
}

// Changes four controls to values that differ from customFile, then leaves the dialog in one of
// three ways. Without real changes a dialog that saved on cancel would go unnoticed.
void TestOptionsDialog::cancelChangesNothing()
{
    QFETCH(QString, how);
    loadFile(customFile);
    const QStringList before = describe(m_app->settings);

    QVERIFY(runDialog(*m_app, [&](OptionsDialog *dialog) {
        QLineEdit *text1 = child<QLineEdit>(dialog, QStringLiteral("Text1"));
        text1->setFocus();
        text1->selectAll();
        QTest::keyClicks(text1, QStringLiteral("#"));
        child<QCheckBox>(dialog, QStringLiteral("Check1"))->click();
        child<QRadioButton>(dialog, QStringLiteral("Option3_2"))->click();
        child<QSlider>(dialog, QStringLiteral("Slider1"))->setValue(1);
        if (how == QLatin1String("cmdCancel"))
            QTest::mouseClick(child<QPushButton>(dialog, how), Qt::LeftButton);
        else if (how == QLatin1String("Esc"))
            QTest::keyClick(text1, Qt::Key_Escape);
        else
            dialog->close();
        // Checked inside the lambda because runDialog() rejects a dialog that is still open, which
        // would hide a button or key that does nothing.
        QVERIFY(!dialog->isVisible());
    }));

    QCOMPARE(describe(m_app->settings), before);
    QCOMPARE(contentOf(m_app->settingsPath()), customFile);

    // Reopening shows the old values.
    QVERIFY(runDialog(*m_app, [&](OptionsDialog *dialog) {
        // Read from a newly opened dialog, so this also shows that the edits dropped before do not
        // live on in it.
        const OptionsValues shown = dialog->values();
        const OptionsValues stored = optionsFromSettings(m_app->settings);
        QCOMPARE(shown.pasteSplitChar, stored.pasteSplitChar);
        QCOMPARE(shown.fitColumnsAfterEdit, stored.fitColumnsAfterEdit);
        QCOMPARE(shown.backupMode, stored.backupMode);
        QCOMPARE(shown.folderDepth, stored.folderDepth);
        dialog->reject();
    }));
}

void TestOptionsDialog::ctrlTabCyclesTabs()
{
    loadFile(defaultSettingsBytes());
    QVERIFY(runDialog(*m_app, [](OptionsDialog *dialog) {
        auto *tabs = child<QTabBar>(dialog, QStringLiteral("tbsOptions"));
        QCOMPARE(tabs->currentIndex(), 0);
        // Lists the numbers of the visible pages. Comparing with "1" therefore checks that page 1
        // is shown and also that pages 0 and 2 are hidden.
        auto visiblePages = [dialog] {
            QString pages;
            for (int i = 0; i < 3; ++i) {
                if (child<QWidget>(dialog, QStringLiteral("picOptions_%1").arg(i))->isVisible())
                    pages += QString::number(i);
            }
            return pages;
        };
        QCOMPARE(visiblePages(), QStringLiteral("0"));

        // The key reaches the dialog first, whichever control has the focus.
        QLineEdit *text1 = child<QLineEdit>(dialog, QStringLiteral("Text1"));
        text1->setFocus();
        QTest::keyClick(text1, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(tabs->currentIndex(), 1);
        QCOMPARE(visiblePages(), QStringLiteral("1"));
        // The slider is on the page just opened, so the key is now sent to a different kind of
        // control than before.
        QSlider *slider = child<QSlider>(dialog, QStringLiteral("Slider1"));
        slider->setFocus();
        QTest::keyClick(slider, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(tabs->currentIndex(), 2);
        QCOMPARE(visiblePages(), QStringLiteral("2"));
        // From the last tab the key wraps round to the first, here sent to the dialog itself.
        QTest::keyClick(dialog, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(visiblePages(), QStringLiteral("0"));

        // Tab alone and Ctrl+Shift+Tab leave the tab as it is.
        text1->setFocus();
        QTest::keyClick(text1, Qt::Key_Tab);
        QTest::keyClick(dialog, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(tabs->currentIndex(), 0);

        // A click on a tab shows its page.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
        QCOMPARE(visiblePages(), QStringLiteral("2"));
        dialog->reject();
    }));
}

void TestOptionsDialog::label3FollowsSplitChar()
{
    // The custom split character "_" differs from the default, so the first check shows that the
    // label is filled from the settings and not from a fixed caption.
    loadFile(customFile);
    QVERIFY(runDialog(*m_app, [](OptionsDialog *dialog) {
        QLabel *label3 = child<QLabel>(dialog, QStringLiteral("Label3"));
        QCOMPARE(label3->text(), QStringLiteral("れていたら「_」より右側を同じ行の拡張子列に入力する。"));
        QLineEdit *text1 = child<QLineEdit>(dialog, QStringLiteral("Text1"));
        text1->setFocus();
        QTest::keyClick(text1, Qt::Key_Backspace);
        // An empty box shows empty brackets; the space that OK would store does not appear while
        // typing.
        QCOMPARE(label3->text(), QStringLiteral("れていたら「」より右側を同じ行の拡張子列に入力する。"));
        QTest::keyClicks(text1, QStringLiteral("-"));
        QCOMPARE(label3->text(), QStringLiteral("れていたら「-」より右側を同じ行の拡張子列に入力する。"));
        // The box takes one character.
        QTest::keyClicks(text1, QStringLiteral("x"));
        QCOMPARE(text1->text(), QStringLiteral("-"));
        dialog->reject();
    }));
}

void TestOptionsDialog::captionsAndPlaces()
{
    // Built without being shown and without settings: captions and places must be complete after
    // construction.
    OptionsDialog dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("frmOptions"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("設定"));
    auto *tabs = child<QTabBar>(&dialog, QStringLiteral("tbsOptions"));
    QCOMPARE(tabs->count(), 3);
    QCOMPARE(tabs->tabText(1), QStringLiteral("ドラッグ＆ドロップ"));
    QCOMPARE(tabs->tabToolTip(0), QStringLiteral("ｸﾞﾙｰﾌﾟ 1 のｵﾌﾟｼｮﾝの設定"));
    QCOMPARE(tabs->tabToolTip(2), QString());
    QCOMPARE(tabs->tabData(2).toString(), QStringLiteral("Group3"));
    QCOMPARE(child<QLabel>(&dialog, QStringLiteral("Label10"))->text(), QStringLiteral("1   2   3  4   ∞"));
    QCOMPARE(child<QPushButton>(&dialog, QStringLiteral("cmdCancel"))->text(), QStringLiteral("ｷｬﾝｾﾙ"));

    // Twips at 1440 to the logical inch.
    if (dialog.logicalDpiX() != 96)
        QSKIP("the places below are for 96 dpi");
    // At 96 dpi a pixel is 1440 / 96 = 15 twips, so a width of 380 pixels is 5700 twips. Geometry
    // is relative to the parent widget, so places of controls with different parents can't be
    // compared directly.
    QCOMPARE(dialog.size(), QSize(380, 276));
    QCOMPARE(child<QPushButton>(&dialog, QStringLiteral("cmdOK"))->geometry(), QRect(215, 246, 73, 25));
    QCOMPARE(child<QWidget>(&dialog, QStringLiteral("picOptions_1"))->geometry(), QRect(10, 31, 360, 200));
    QCOMPARE(child<QLineEdit>(&dialog, QStringLiteral("Text1"))->geometry(), QRect(283, 11, 20, 18));
    QCOMPARE(child<QSlider>(&dialog, QStringLiteral("Slider1"))->geometry(), QRect(115, 15, 78, 18));
}

// Copies the same cells before and after the dialog, without reloading anything between, so the
// second text can differ just through the applied options.
void TestOptionsDialog::newDelimiterTakesEffectAtOnce()
{
    loadFile(defaultSettingsBytes());
    SystemClipboard clipboard;
    // A local object that AppState only points to, so it must outlive both calls of
    // copySelection().
    m_app->clipboard = &clipboard;
    m_app->focusedControl = [] { return QStringLiteral("grd"); };
    RenameList &list = m_app->list;
    list.setRows(3);
    list.setText(1, colBefore, QStringLiteral("a.txt"));
    list.setText(1, colAfter, QStringLiteral("b"));
    list.setText(1, colExt, QStringLiteral("doc"));
    list.setRow(1);
    // Together with the row this selects three cells from colBefore to colExt: "a.txt", "b" and
    // "doc".
    list.setCol(colBefore);
    list.setColSel(colExt);

    copySelection(*m_app);
    // With the dot option on, name and extension join as "b.doc" and the delimiter stands just
    // before them.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("a.txt,b.doc"));

    QVERIFY(runDialog(*m_app, [](OptionsDialog *dialog) {
        QLineEdit *text2 = child<QLineEdit>(dialog, QStringLiteral("Text2"));
        text2->setFocus();
        text2->selectAll();
        QTest::keyClicks(text2, QStringLiteral(";"));
        child<QCheckBox>(dialog, QStringLiteral("Check2"))->click();
        clickOk(dialog);
    }));

    copySelection(*m_app);
    // Check2 is now off, so the extension is a cell of its own: three cells and two of the new
    // delimiters.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("a.txt;b;doc"));
}

// Widgets need a QApplication, which this macro creates before it runs the tests.
QTEST_MAIN(TestOptionsDialog)
#include "tst_optionsdialog.moc"
