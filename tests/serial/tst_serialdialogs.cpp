/*
 * Runs serial numbering through its real dialogs: Form6, where the template and target are chosen,
 * and Form7, the preview. Each test fills the list, selects cells and queues a DialogScript step
 * before the call that opens the dialog, because that call returns only after the dialog has
 * closed. The steps read the controls into local variables and press buttons; the checks on the
 * list, the settings file and the recorded messages follow. The last test goes through the main
 * window and its shortcut instead of calling runSerialNumbering.
 */
#include "commandnames.h"
#include "filecontent.h"
#include "jpegfixture.h"
#include "scripteduserinterface.h"

#include "app/appstate.h"
#include "app/listoperations.h"
#include "serial/serialdialogs.h"
#include "serial/serialnumbering.h"
#include "serial/serialpreviewdialog.h"
#include "serial/serialquestions.h"
#include "settings/settings.h"
#include "settings/settingsfile.h"
#include "window/mainwindow.h"
#include "windowparts.h"

#include "ui/linelistview.h"
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Finds a control by object name and type. The result is null when the dialog is null, the name is
// unknown or the control has another type.
template<typename T> T *child(QWidget *dialog, const char *name)
{
    return dialog ? dialog->findChild<T *>(QString::fromLatin1(name)) : nullptr;
}

// Does nothing when there is no such button. Otherwise the click is handled before this returns,
// including any modal dialog it opens.
void click(QWidget *dialog, const char *name)
{
    if (auto *b = child<QAbstractButton>(dialog, name))
        b->click();
}

/// Runs fn on the modal dialog named name once it is shown. A dialog that
/// never appears is recorded in missing; one of another name is closed so
/// that the test cannot hang.
class DialogScript {
public:
    // Names of dialogs that never came up. cleanup() compares it with an empty list, so a step
    // that did not run fails the test.
    QStringList missing;

    // Returns at once. Call it before the action that opens the dialog, as the timer then fires
    // inside that dialog's own event loop.
    void on(const QString &name, std::function<void(QWidget *)> fn) { schedule(name, std::move(fn), 0); }

private:
    // Looks once per turn of the event loop and queues itself again until the dialog is there.
    // attempt counts the looks made so far.
    void schedule(const QString &name, std::function<void(QWidget *)> fn, int attempt)
    {
        // The lambda keeps this, so the DialogScript has to outlive its pending timers. mutable
        // lets fn be moved on to the next attempt instead of copied.
        QTimer::singleShot(0, qApp, [this, name, fn = std::move(fn), attempt]() mutable {
            QWidget *modal = QApplication::activeModalWidget();
            if (modal && modal->isVisible() && modal->objectName() == name) {
                // fn runs inside the dialog's event loop and has to close the dialog, or the code
                // that opened it does not go on.
                fn(modal);
                return;
            }
            // Attempts 0 to 199 queue another look and attempt 200 gives up, which makes 201 looks
            // in all.
            if (attempt < 200) {
                schedule(name, std::move(fn), attempt + 1);
                return;
            }
            missing << name;
            // With no modal widget the cast gives null and only the name is recorded.
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
        });
    }
};

} // namespace

// Holds one application state for each test, with scripted message boxes but real serial dialogs.
// Every test starts from an empty temporary data directory, so a settings file is there only if
// the test or the code under test wrote it.
class TestSerialDialogs : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Parent handed to makeSerialDialogs, so it must be there before m_questions is made and is
    // released after it.
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<SerialQuestions> m_questions;
    // Keeps plain pointers to m_ui and m_questions and owns neither. It therefore goes first in
    // cleanup().
    std::unique_ptr<AppState> m_app;
    ScriptedUserInterface m_ui;
    DialogScript m_script;

    AppState &app() { return *m_app; }

    // Fills rows 1 to files with made-up names and paths, for example f1.jpg and /d/f1.jpg, and
    // leaves the new name and extension cells unset. The paths are just text here; tests that read
    // photos put real ones in their place. The list is marked as loaded last, once its rows are
    // filled.
    void loadFiles(int files)
    {
        resetList(app());
        renumberRows(app().list);
        for (int r = 1; r <= files; ++r) {
            app().list.setText(r, colBefore, QStringLiteral("f%1.jpg").arg(r));
            app().list.setText(r, colPath, QStringLiteral("/d/f%1.jpg").arg(r));
        }
        markListLoaded(app());
    }

    // Replaces the whole settings file with the defaults and the given target and template. Target
    // 0 is the new name and 1 the extension. Call it before runSerialNumbering, which shows the
    // stored values in Form6.
    void writeLine4(int target, const QString &text)
    {
        QVERIFY(writeFile(app().settingsPath(), settingsFileBytes(Settings::defaults(), SerialLine { target, text })));
    }

    // Reads the file anew at each call, so it sees what was saved and not what is in memory.
    std::optional<SerialLine> line4() { return readSerialLine(contentOf(app().settingsPath())); }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_window = std::make_unique<QWidget>();
        m_app = std::make_unique<AppState>();
        m_app->dataDir = m_dir->path();
        // Fresh objects, so that messages and missing dialogs of one test are not counted in the
        // next. They are assigned in place, which keeps the address of m_ui that AppState gets
        // below.
        m_ui = ScriptedUserInterface();
        m_script = DialogScript();
        m_app->ui = &m_ui;
        m_questions = makeSerialDialogs(m_window.get());
        m_app->serialQuestions = m_questions.get();
        QVERIFY(m_app->serialQuestions);
    }

    void cleanup()
    {
        // Checked after each test, because a dialog that never opened would otherwise leave the
        // test comparing untouched local variables.
        QCOMPARE(m_script.missing, QStringList());
        // The reverse of the order in init(): each object goes before the ones it points to or
        // depends on.
        m_app.reset();
        m_questions.reset();
        m_window.reset();
        m_dir.reset();
    }

    void form6Controls()
    {
        loadFiles(1);
        app().list.selectBlock(1, colAfter, 1, colAfter);
        // Filled by the script and compared after the dialog has closed. A failed QCOMPARE inside
        // the lambda would return from the lambda before the click that closes the dialog.
        QSize size;
        QString title, example, mCaption, oCaption, note;
        QStringList texts, dateCaptions;
        m_script.on(QStringLiteral("Form6"), [&](QWidget *d) {
            size = d->size();
            title = d->windowTitle();
            example = child<QLabel>(d, "Label8")->text();
            mCaption = child<QLabel>(d, "Label10")->text();
            oCaption = child<QLabel>(d, "Label12")->text();
            note = child<QLabel>(d, "Label9")->text();
            dateCaptions << child<QLabel>(d, "Label13")->text() << child<QLabel>(d, "Label14")->text();
            for (const char *name : { "Frame1", "Frame2", "Frame3" })
                texts << child<QGroupBox>(d, name)->title();
            for (const char *name : { "Option1_0", "Option1_1", "Command1", "Command2" })
                texts << child<QAbstractButton>(d, name)->text();
            // Cancel closes Form6, which lets runSerialNumbering return.
            click(d, "Command2");
        });
        runSerialNumbering(app());
        QCOMPARE(title, QStringLiteral("連番入力"));
        // The designed size; taller where the font's lines need more room.
        QCOMPARE(size.width(), 401);
        QVERIFY(size.height() >= 326);
        // Frame titles first, then the button texts, in the order of the two loops: Option1_0 is
        // the new name, Option1_1 the extension, Command1 is OK and Command2 is Cancel.
        QCOMPARE(texts,
            (QStringList { QStringLiteral("変数"), QStringLiteral("変更後"), QStringLiteral("入力先"),
                QStringLiteral("変更後"), QStringLiteral("拡張子"), QStringLiteral("OK"),
                QStringLiteral("キャンセル") }));
        QCOMPARE(mCaption, QStringLiteral("<m>　通し行番号(桁指定なし)"));
        QCOMPARE(oCaption, QStringLiteral("<o> 「変換前」列のファイル名"));
        QVERIFY(note.startsWith(QStringLiteral("補足：<m2+100>、<mk+3600>,<n3-1>")));
        QCOMPARE(dateCaptions,
            (QStringList {
                QStringLiteral("<d>　更新日時(yyyyMMdd)"), QStringLiteral("<x>　撮影日時(Exif。なければ更新日時)") }));
        QVERIFY(note.contains(QStringLiteral("<d:yyyy-MM-dd_HHmm>、<x:yyyyMMdd>のように書式を指定できる")));
        // The caption is shown as it always was, though the engine writes 三百五十一.
        QCOMPARE(example.split(QLatin1Char('\n')),
            (QStringList { QStringLiteral("例"), QStringLiteral("第５千<nk+350>回　講義内容　「<s>」"),
                QStringLiteral("↓"), QStringLiteral("第５千三五一回　講義内容　「平面ベク・・・」"),
                QStringLiteral("第５千三五二回　講義内容　「複素・・・」"), QStringLiteral("第５千三五三回・・・・"),
                QStringLiteral("第・・"), QStringLiteral("・・・"), QStringLiteral("・") }));
    }

    // Columns 2 and 3 are the new name and the extension. In the first two rows the stored target
    // contradicts the selection, and the selection must win. With both columns selected, the
    // stored target decides.
    void targetOptionsFollowTheSelection_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("colSel");
        QTest::addColumn<int>("lastTarget");
        QTest::addColumn<bool>("nameEnabled");
        QTest::addColumn<bool>("extEnabled");
        QTest::addColumn<bool>("extSelected");
        QTest::newRow("変換後 only: 拡張子 disabled") << 2 << 2 << 1 << true << false << false;
        QTest::newRow("拡張子 only: 変更後 disabled") << 3 << 3 << 0 << false << true << true;
        QTest::newRow("both, last choice 拡張子") << 2 << 3 << 1 << true << true << true;
        QTest::newRow("both, last choice 変更後") << 2 << 3 << 0 << true << true << false;
    }

    void targetOptionsFollowTheSelection()
    {
        QFETCH(int, col);
        QFETCH(int, colSel);
        QFETCH(int, lastTarget);
        QFETCH(bool, nameEnabled);
        QFETCH(bool, extEnabled);
        QFETCH(bool, extSelected);
        loadFiles(2);
        writeLine4(lastTarget, QStringLiteral("t<m>"));
        app().list.selectBlock(1, col, 2, colSel);
        bool name = false, ext = false, selected = false;
        QString text;
        QStringList greyed;
        m_script.on(QStringLiteral("Form6"), [&](QWidget *d) {
            name = child<QRadioButton>(d, "Option1_0")->isEnabled();
            ext = child<QRadioButton>(d, "Option1_1")->isEnabled();
            selected = child<QRadioButton>(d, "Option1_1")->isChecked();
            text = child<QLineEdit>(d, "Text1")->text();
            // Collects the captions by state and not by name, so a caption greyed by mistake is
            // noticed too.
            for (QLabel *label : d->findChildren<QLabel *>()) {
                if (!label->isEnabled())
                    greyed << label->objectName();
            }
            click(d, "Command2");
        });
        runSerialNumbering(app());
        QCOMPARE(name, nameEnabled);
        QCOMPARE(ext, extEnabled);
        QCOMPARE(selected, extSelected);
        QCOMPARE(text, QStringLiteral("t<m>"));
        // Sorted by name, so the comparison does not depend on the order in which findChildren
        // returns the labels.
        greyed.sort();
        // Label12 is the caption of <o>, one of the variables an extension cannot use. The
        // captions must already be grey when the dialog opens on the extension, before any click.
        QCOMPARE(greyed,
            (extSelected ? QStringList { QStringLiteral("Label12"), QStringLiteral("Label3"), QStringLiteral("Label6"),
                 QStringLiteral("Label7") }
                         : QStringList()));
    }

    // Switches the target back and forth in the open dialog. Going back to the new name must
    // enable every caption again.
    void choosingATargetGreysTheCaptions()
    {
        loadFiles(1);
        writeLine4(0, QString());
        app().list.selectBlock(1, colAfter, 1, colExt);
        QStringList greyedExt, greyedName;
        auto greyed = [](QWidget *d) {
            QStringList out;
            for (QLabel *label : d->findChildren<QLabel *>()) {
                if (!label->isEnabled())
                    out << label->objectName();
            }
            out.sort();
            return out;
        };
        m_script.on(QStringLiteral("Form6"), [&](QWidget *d) {
            child<QRadioButton>(d, "Option1_1")->click();
            greyedExt = greyed(d);
            child<QRadioButton>(d, "Option1_0")->click();
            greyedName = greyed(d);
            // Leaves the extension selected when the dialog closes. The stored target was 0, so
            // the 1 read afterwards can only come from this choice.
            child<QRadioButton>(d, "Option1_1")->click();
            d->close(); // the close box
        });
        runSerialNumbering(app());
        QCOMPARE(greyedExt,
            (QStringList { QStringLiteral("Label12"), QStringLiteral("Label3"), QStringLiteral("Label6"),
                QStringLiteral("Label7") }));
        QCOMPARE(greyedName, QStringList());
        QCOMPARE(line4()->target, 1);
    }

    // Presses OK three times in one opening. The first two templates are refused with a message
    // and Form6 stays open; the third is accepted and leads to the preview.
    void okRefusesTemplatesUnfitForAnExtension()
    {
        loadFiles(2);
        app().list.selectBlock(1, colExt, 2, colExt);
        QList<bool> openAfter;
        QString preview;
        m_script.on(QStringLiteral("Form6"), [&](QWidget *d) {
            auto *text = child<QLineEdit>(d, "Text1");
            text->setText(QStringLiteral("x<o>"));
            click(d, "Command1");
            // The refusal is over by now: m_ui records the message instead of showing a box, so
            // click() returns straight away.
            openAfter << d->isVisible();
            // The space is what makes this unfit; the template holds no variable at all.
            text->setText(QStringLiteral("j p"));
            click(d, "Command1");
            openAfter << d->isVisible();
            text->setText(QStringLiteral("j<n2>"));
            // Queued before the click on OK, because Form7 opens inside that click and the script
            // could not act on it later.
            m_script.on(QStringLiteral("Form7"), [&](QWidget *p) {
                preview = child<LineListView>(p, "Text1")->toPlainText();
                click(p, "Command1");
            });
            click(d, "Command1");
        });
        runSerialNumbering(app());
        QCOMPARE(openAfter, (QList<bool> { true, true }));
        // Two messages for three presses: the accepted template raises none.
        QCOMPARE(m_ui.shown.size(), 2);
        QCOMPARE(m_ui.shown.at(0).kind, QStringLiteral("message"));
        QCOMPARE(m_ui.shown.at(0).text,
            QStringLiteral("入力先が拡張子の時　変数 <mk> <nk> <o> <s> は使えません。\r\n文字列から削除してください"));
        QCOMPARE(m_ui.shown.at(0).title, QStringLiteral("Vemora"));
        QCOMPARE(m_ui.shown.at(1).kind, QStringLiteral("message"));
        QCOMPARE(m_ui.shown.at(1).text, QStringLiteral("拡張子に使用できない文字が含まれています。"));
        QCOMPARE(m_ui.shown.at(1).title, QStringLiteral("Vemora"));
        // <n2> pads the row number to two digits, so the two selected rows become j01 and j02.
        QCOMPARE(preview, QStringLiteral("j01\nj02\n"));
        QCOMPARE(app().list.text(1, colExt), QStringLiteral("j01"));
        QCOMPARE(app().list.text(2, colExt), QStringLiteral("j02"));
        // The numbers go to the extension column alone; the new name stays empty.
        QCOMPARE(app().list.text(1, colAfter), QString());
    }

    void closingWithoutOkWritesLine4_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("キャンセル") << false;
        QTest::newRow("close box") << true;
    }

    // Cancel and the close box must both keep what was typed for the next opening, while the list
    // stays as it was.
    void closingWithoutOkWritesLine4()
    {
        QFETCH(bool, closeBox);
        loadFiles(2);
        // Both stored values differ from what is entered below, so the check fails if either is
        // not written.
        writeLine4(1, QStringLiteral("old"));
        app().list.selectBlock(1, colAfter, 2, colExt);
        m_script.on(QStringLiteral("Form6"), [&](QWidget *d) {
            child<QLineEdit>(d, "Text1")->setText(QStringLiteral("typed <n3>"));
            child<QRadioButton>(d, "Option1_0")->click();
            if (closeBox)
                d->close();
            else
                click(d, "Command2");
        });
        runSerialNumbering(app());
        QCOMPARE(app().list.text(1, colAfter), QString());
        QVERIFY(!app().state.renamePending);
        // Still four line ends: the new serial line takes the place of the old one and is not
        // added as a fifth.
        QCOMPARE(contentOf(app().settingsPath()).count("\r\n"), 4);
        QCOMPARE(line4()->target, 0);
        QCOMPARE(line4()->templateText, QStringLiteral("typed <n3>"));

        // After a restart the box reopens with that text and target.
        m_app = std::make_unique<AppState>();
        // The new state shares just the data directory with the old one, so the text and target
        // can only come from the settings file.
        m_app->dataDir = m_dir->path();
        m_app->ui = &m_ui;
        // Replacing m_questions destroys the old dialogs. That is possible here because the
        // AppState that pointed to them is already gone.
        m_questions = makeSerialDialogs(m_window.get());
        m_app->serialQuestions = m_questions.get();
        loadFiles(2);
        app().list.selectBlock(1, colAfter, 2, colExt);
        QString reopened;
        bool nameSelected = false;
        m_script.on(QStringLiteral("Form6"), [&](QWidget *d) {
            reopened = child<QLineEdit>(d, "Text1")->text();
            nameSelected = child<QRadioButton>(d, "Option1_0")->isChecked();
            click(d, "Command2");
        });
        runSerialNumbering(app());
        QCOMPARE(reopened, QStringLiteral("typed <n3>"));
        QVERIFY(nameSelected);
    }

    // The first photo has an Exif date and the second has none, so <x:yyyyMMdd> takes the capture
    // date for one and the modification date for the other.
    void photoDatesReachThePreviewWithTheirMarks()
    {
        const QDateTime modified(QDate(2023, 5, 6), QTime(7, 8, 9));
        const QList<QPair<QString, QByteArray>> files {
            { QStringLiteral("IMG_0001.jpg"), jpegfixture::jpegTakenAt("2024:11:03 10:20:30") },
            { QStringLiteral("scan.jpg"), jpegfixture::plainJpeg() },
        };
        loadFiles(2);
        for (int i = 0; i < files.size(); ++i) {
            const QString path = m_dir->filePath(files.at(i).first);
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Flushed before the time is set, since bytes still buffered would be written on
            // closing and change the modification time again.
            QVERIFY(file.write(files.at(i).second) == files.at(i).second.size() && file.flush());
            QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
            // Files are counted from 0 and list rows from 1. These real names and paths replace
            // the made-up ones from loadFiles.
            app().list.setText(i + 1, colBefore, files.at(i).first);
            app().list.setText(i + 1, colPath, path);
        }
        app().list.selectBlock(1, colAfter, 2, colAfter);
        QString shown;
        m_script.on(QStringLiteral("Form6"), [&](QWidget *d) {
            child<QLineEdit>(d, "Text1")->setText(QStringLiteral("<x:yyyyMMdd>_<n3>"));
            m_script.on(QStringLiteral("Form7"), [&](QWidget *p) {
                shown = child<LineListView>(p, "Text1")->toPlainText();
                click(p, "Command1");
            });
            click(d, "Command1");
        });
        runSerialNumbering(app());
        // 20241103 is the capture date and 20230506 the modification date, followed by the note
        // that no capture date was found.
        QCOMPARE(shown, QStringLiteral("20241103_001\n20230506_002　　※撮影日時なし（更新日時）\n"));
        // The note belongs to the preview only: the cell of the second row gets 20230506_002
        // without it.
        QCOMPARE((QStringList { app().list.text(1, colAfter), app().list.text(2, colAfter) }),
            (QStringList { QStringLiteral("20241103_001"), QStringLiteral("20230506_002") }));
    }

    void previewListsEveryRowAndWritesOnlyOnOk_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("OK writes") << true;
        QTest::newRow("キャンセル writes nothing") << false;
    }

    // Runs the same numbering twice, once confirmed and once cancelled in the preview, and expects
    // the same preview both times.
    void previewListsEveryRowAndWritesOnlyOnOk()
    {
        QFETCH(bool, confirm);
        loadFiles(3);
        app().list.selectBlock(1, colAfter, 3, colAfter);
        QString title, label, given, shown;
        bool readOnly = false, bothBars = false;
        QSize size;
        m_script.on(QStringLiteral("Form6"), [&](QWidget *d) {
            child<QLineEdit>(d, "Text1")->setText(QStringLiteral("img_<n2>"));
            m_script.on(QStringLiteral("Form7"), [&](QWidget *p) {
                title = p->windowTitle();
                size = p->size();
                label = child<QLabel>(p, "Label1")->text();
                auto *box = child<LineListView>(p, "Text1");
                // The text handed to the dialog has CR LF after each line, while the view gives
                // its rows back with LF. Both forms are compared below.
                given = qobject_cast<SerialPreviewDialog *>(p)->text();
                shown = box->toPlainText();
                readOnly = box->editTriggers() == QAbstractItemView::NoEditTriggers;
                bothBars = box->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn
                    && box->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
                click(p, confirm ? "Command1" : "Command2");
            });
            click(d, "Command1");
        });
        runSerialNumbering(app());
        QCOMPARE(title, QStringLiteral("確認"));
        QCOMPARE(size, QSize(337, 292));
        QCOMPARE(label, QStringLiteral("Preview"));
        QCOMPARE(given, QStringLiteral("img_01\r\nimg_02\r\nimg_03\r\n"));
        QCOMPARE(shown, QStringLiteral("img_01\nimg_02\nimg_03\n"));
        QVERIFY(readOnly);
        QVERIFY(bothBars);
        // After Cancel the three cells are still empty, although the preview had listed their new
        // values.
        const QStringList expected = confirm
            ? QStringList { QStringLiteral("img_01"), QStringLiteral("img_02"), QStringLiteral("img_03") }
            : QStringList { QStringLiteral(""), QStringLiteral(""), QStringLiteral("") };
        QCOMPARE(
            (QStringList { app().list.text(1, colAfter), app().list.text(2, colAfter), app().list.text(3, colAfter) }),
            expected);
        // Expected after Cancel as well: reaching the preview is enough to set it. Closing Form6
        // without OK, by contrast, leaves it unset.
        QVERIFY(app().state.renamePending);
        QVERIFY(commandEnabled(app().commands, QStringLiteral("mFileN")));
    }

    // As a user would: select the 変換後 (or 拡張子) cells of some rows in the
    // main window, press Ctrl+R, type a template, OK, OK.
    void ctrlRInTheMainWindowNumbersTheSelectedCells_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("templateText");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("enter"); // Enter in the template box instead of the OK button
        // The rows cover both target columns, and both ways to accept the template: the OK button
        // and the Enter key.
        QTest::newRow("img_<n2> into 変換後")
            << int(colAfter) << QStringLiteral("img_<n2>")
            << QStringList { QStringLiteral("img_01"), QStringLiteral("img_02"), QStringLiteral("img_03") } << false;
        QTest::newRow("kanji numerals, Enter in the template box")
            << int(colAfter) << QStringLiteral("第<mk>回")
            << QStringList { QStringLiteral("第一回"), QStringLiteral("第二回"), QStringLiteral("第三回") } << true;
        QTest::newRow("into 拡張子") << int(colExt) << QStringLiteral("j<n3>")
                                     << QStringList { QStringLiteral("j001"), QStringLiteral("j002"),
                                            QStringLiteral("j003") }
                                     << false;
    }

    void ctrlRInTheMainWindowNumbersTheSelectedCells()
    {
        QFETCH(int, col);
        QFETCH(QString, templateText);
        QFETCH(QStringList, expected);
        QFETCH(bool, enter);
        // The window brings its own AppState, and the local app hides the method of that name.
        // m_app is not used for the numbering here.
        MainWindow window;
        AppState &app = window.app();
        // The same directory as m_app uses, so line4(), which goes through m_app, reads the file
        // this window writes.
        app.dataDir = m_dir->path();
        for (int r = 1; r <= 3; ++r) {
            app.list.setText(r, colBefore, QStringLiteral("p%1.jpg").arg(r));
            app.list.setText(r, colPath, QStringLiteral("/d/p%1.jpg").arg(r));
        }
        markListLoaded(app);
        window.show();
        // The shortcut depends on the window being active, so the key must not be sent before
        // that.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        app.list.selectBlock(1, col, 3, col);
        QVERIFY(actionNamed(window, QStringLiteral("mRenban"))->isEnabled());
        // Disabled before the numbering and enabled after it, so the last check on this action
        // shows a real change.
        QVERIFY(!actionNamed(window, QStringLiteral("mFileN"))->isEnabled());

        bool extSelected = false;
        int rowWidth = 0;
        m_script.on(QStringLiteral("Form6"), [&](QWidget *d) {
            extSelected = child<QRadioButton>(d, "Option1_1")->isChecked();
            auto *text = child<QLineEdit>(d, "Text1");
            // With the old text selected, insert() replaces it instead of adding to it.
            text->selectAll();
            text->insert(templateText); // keyClicks knows ASCII only
            m_script.on(QStringLiteral("Form7"), [&](QWidget *p) {
                // Rows are as wide as the widest line, as the view's font draws it.
                auto *lines = p->findChild<LineListView *>(QStringLiteral("Text1"));
                QVERIFY(lines);
                int widest = 0;
                for (const QString &line : std::as_const(expected))
                    widest = qMax(widest, lines->fontMetrics().horizontalAdvance(line));
                // The first row is enough, since the rows share one width. Widths are measured
                // with the view's own font, so the limits hold whatever font is installed.
                rowWidth = lines->model()->index(0, 0).data(Qt::SizeHintRole).toSize().width();
                QVERIFY2(rowWidth >= widest, qPrintable(QStringLiteral("%1 < %2").arg(rowWidth).arg(widest)));
                // An upper limit as well, so that rows far wider than their text do not pass.
                QVERIFY(rowWidth <= widest + 40);
                click(p, "Command1");
            });
            if (enter)
                QTest::keyClick(text, Qt::Key_Return);
            else
                click(d, "Command1");
        });
        // Returns after both dialogs have closed, because the shortcut runs the numbering while
        // the key press is being handled. With no focused widget the key goes to the window
        // itself.
        QTest::keyClick(window.focusWidget() ? window.focusWidget() : &window, Qt::Key_R, Qt::ControlModifier);

        // Nothing was clicked in Form6, so the selected column alone must have chosen the target.
        QCOMPARE(extSelected, col == colExt);
        // Stays 0 if the preview script never ran.
        QVERIFY(rowWidth > 0);
        QCOMPARE((QStringList { app.list.text(1, col), app.list.text(2, col), app.list.text(3, col) }), expected);
        QVERIFY(actionNamed(window, QStringLiteral("mFileN"))->isEnabled());
        // The template is saved after an accepted run too, in the form it was typed and not as the
        // numbered result.
        QCOMPARE(line4()->templateText, templateText);
    }
};

QTEST_MAIN(TestSerialDialogs)
#include "tst_serialdialogs.moc"
