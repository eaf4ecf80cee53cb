/*
 * Runs the serial numbering command on a list in memory while scripted objects stand in for its
 * dialog, preview, messages and progress display. A test that runs the command fills the list,
 * selects a block, queues the button presses and preview answers, and only then calls
 * runSerialNumbering, which takes those answers as it goes. Afterwards the test compares the
 * cells, the recorded dialog setups and previews, the pending flag, or the settings file on disk.
 * The table tests for the dialog setup, the template check and the extension characters call those
 * functions directly and need no list of files or queued answers.
 */
#include "commandnames.h"
#include "filecontent.h"
#include "jpegfixture.h"
#include "scriptedprogress.h"
#include "scriptedserialquestions.h"
#include "scripteduserinterface.h"

#include "app/appstate.h"
#include "app/listoperations.h"
#include "serial/serialnumbering.h"
#include "settings/settings.h"
#include "settings/settingsfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using Button = ScriptedSerialQuestions::Button;

namespace {

// Both ends are included, so rows 3 to 5 give three texts from top to bottom. A last row above the
// first gives an empty list.
QStringList column(const RenameList &list, int col, int first, int last)
{
    QStringList out;
    for (int r = first; r <= last; ++r)
        out << list.text(r, col);
    return out;
}

} // namespace

// Qt Test calls the private slots by itself: init and cleanup run around every test, and again for
// each row of a table. A slot ending in _data fills the table for the slot of the same name, whose
// QFETCH names must match the column names.
class TestSerialNumbering : public QObject {
    Q_OBJECT

    QTemporaryDir *m_dir = nullptr;
    // Points at the two scripted members below, which are destroyed before it because members go
    // in reverse order. That is why cleanup releases it explicitly.
    std::unique_ptr<AppState> m_app;
    ScriptedUserInterface m_ui;
    ScriptedSerialQuestions m_questions;

    // Valid only between init and cleanup, since it dereferences the pointer without a check.
    AppState &app() { return *m_app; }

    // A list of files in rows 1..files, 20 data rows in all.
    void loadFiles(int files)
    {
        resetList(app());
        renumberRows(app().list);
        // Row 0 is the header, so files start at row 1. Row 2, for example, gets f2.txt and
        // /d/f2.txt. These are only texts in the list; a test that needs real file dates replaces
        // them with paths in the temporary directory.
        for (int r = 1; r <= files; ++r) {
            app().list.setText(r, colBefore, QStringLiteral("f%1.txt").arg(r));
            app().list.setText(r, colPath, QStringLiteral("/d/f%1.txt").arg(r));
        }
        markListLoaded(app());
    }

    // Reads the file from disk at each call, so it shows what was really saved, independently of
    // the settings held in memory.
    std::optional<SerialLine> line4() { return readSerialLine(contentOf(app().settingsPath())); }

private Q_SLOTS:
    void init()
    {
        // A new directory for every test, so a settings file saved by one test cannot influence
        // the next.
        m_dir = new QTemporaryDir;
        QVERIFY(m_dir->isValid());
        m_app = std::make_unique<AppState>();
        m_app->dataDir = m_dir->path();
        // The scripted objects are members that live through all tests. Assigning new ones drops
        // queued answers and recorded calls left by the previous test.
        m_ui = ScriptedUserInterface();
        m_questions = ScriptedSerialQuestions();
        m_app->ui = &m_ui;
        m_app->serialQuestions = &m_questions;
    }

    void cleanup()
    {
        // Checked after each test, so a call the scripts did not expect fails the test even if its
        // own comparisons passed.
        QCOMPARE(m_questions.unexpected, 0);
        QCOMPARE(m_ui.unexpected, QStringList());
        // The application object goes before the directory that its dataDir names.
        m_app.reset();
        delete m_dir;
        m_dir = nullptr;
    }

    // The two row columns are the anchor and the other end of the selection, in either order;
    // expected holds one text per row from the top down.
    void numbersSelectedRows_data()
    {
        QTest::addColumn<QString>("templateText");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("rowSel");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("<m> on rows 3 to 5 is the row number") << QStringLiteral(
            "<m>") << 3 << 5 << QStringList { QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5") };
        QTest::newRow("<n> on rows 3 to 5 counts from 1") << QStringLiteral(
            "<n>") << 3 << 5 << QStringList { QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3") };
        // The digit after n is the minimum width: 1 becomes 01.
        QTest::newRow("img_<n2>") << QStringLiteral("img_<n2>") << 1 << 3
                                  << QStringList { QStringLiteral("img_01"), QStringLiteral("img_02"),
                                         QStringLiteral("img_03") };
        QTest::newRow("kanji numerals") << QStringLiteral("第<nk>話") << 1 << 2
                                        << QStringList { QStringLiteral("第一話"), QStringLiteral("第二話") };
        // Only rows 1 to 6 hold files in this test, so rows 18 to 20 are empty and still get
        // numbers.
        QTest::newRow("rows without files are numbered too") << QStringLiteral(
            "<m>") << 18 << 20 << QStringList { QStringLiteral("18"), QStringLiteral("19"), QStringLiteral("20") };
        // The anchor is row 5 and the other end row 3. <m> gives the row itself and <n> counts
        // from the upper edge, so row 3 reads 3:1 and row 5 reads 5:3.
        QTest::newRow("extent above the anchor numbers from the upper edge") << QStringLiteral(
            "<m>:<n>") << 5 << 3 << QStringList { QStringLiteral("3:1"), QStringLiteral("4:2"), QStringLiteral("5:3") };
    }

    void numbersSelectedRows()
    {
        QFETCH(QString, templateText);
        QFETCH(int, row);
        QFETCH(int, rowSel);
        QFETCH(QStringList, expected);
        loadFiles(6);
        app().list.selectBlock(row, colAfter, rowSel, colAfter);
        // The three values are the button, the text in the box and the target: 0 writes the new
        // name, 1 the extension.
        m_questions.presses.enqueue({ Button::Ok, templateText, 0 });
        m_questions.previewAnswers.enqueue(true);

        runSerialNumbering(app());

        // The anchor may lie below the other end, so the edges are sorted before the cells are
        // read.
        const int top = qMin(row, rowSel);
        const int bottom = qMax(row, rowSel);
        QCOMPARE(column(app().list, colAfter, top, bottom), expected);
        // The preview ends every line with CR LF, the last one included.
        QCOMPARE(m_questions.previews, QStringList { expected.join(QLatin1String("\r\n")) + QLatin1String("\r\n") });
        // Nothing outside the selection.
        QCOMPARE(app().list.text(top - 1, colAfter), top == 1 ? QStringLiteral("変換後") : QString());
        // For the selection that ends at row 20 this reads row 21, past the last data row, and
        // expects an empty text.
        QCOMPARE(app().list.text(bottom + 1, colAfter), QString());
        QCOMPARE(column(app().list, colExt, 1, 20), QStringList(20, QString()));
        QVERIFY(app().state.renamePending);
        QVERIFY(commandEnabled(app().commands, QStringLiteral("mFileN")));
    }

    // <s> stands for the text the cell held before the run and <o> for the original name without
    // its extension. Row 1 held "a" and names f1.txt, giving a_f1; row 3 held nothing, giving _f3.
    void sReadsTheOldTextsOfTheRowsItOverwrites()
    {
        loadFiles(3);
        app().list.setText(1, colAfter, QStringLiteral("a"));
        app().list.setText(2, colAfter, QStringLiteral("b"));
        app().list.selectBlock(1, colAfter, 3, colAfter);
        m_questions.presses.enqueue({ Button::Ok, QStringLiteral("<s>_<o>"), 0 });
        m_questions.previewAnswers.enqueue(true);
        runSerialNumbering(app());
        QCOMPARE(column(app().list, colAfter, 1, 3),
            (QStringList { QStringLiteral("a_f1"), QStringLiteral("b_f2"), QStringLiteral("_f3") }));
    }

    void extensionTargetWritesTheExtensionColumn()
    {
        loadFiles(2);
        app().list.selectBlock(1, colExt, 2, colExt);
        m_questions.presses.enqueue({ Button::Ok, QStringLiteral("<n3>"), 1 });
        m_questions.previewAnswers.enqueue(true);
        runSerialNumbering(app());
        QCOMPARE(column(app().list, colExt, 1, 2), (QStringList { QStringLiteral("001"), QStringLiteral("002") }));
        // Target 1 must leave the new name column alone.
        QCOMPARE(column(app().list, colAfter, 1, 2), (QStringList { QStringLiteral(""), QStringLiteral("") }));
        QCOMPARE(app().settings.serialTarget, 1);
        QCOMPARE(line4()->target, 1);
        QCOMPARE(line4()->templateText, QStringLiteral("<n3>"));
    }

    // A block over rows 0 to 2 is cut down to rows 1 and 2, so the preview has two lines and the
    // numbers start at 1.
    void headerRowIsNeverNumbered()
    {
        loadFiles(3);
        app().list.selectBlock(0, colAfter, 2, colAfter); // a right-click on the header made row 0 current
        m_questions.presses.enqueue({ Button::Ok, QStringLiteral("<m>"), 0 });
        m_questions.previewAnswers.enqueue(true);
        runSerialNumbering(app());
        QCOMPARE(app().list.text(0, colAfter), QStringLiteral("変換後"));
        QCOMPARE(column(app().list, colAfter, 1, 2), (QStringList { QStringLiteral("1"), QStringLiteral("2") }));
        QCOMPARE(m_questions.previews, QStringList { QStringLiteral("1\r\n2\r\n") });
    }

    // No press is queued, because the command must return before it opens the dialog: the list of
    // setups stays empty.
    void onlyTheHeaderRowSelectedDoesNothing()
    {
        loadFiles(3);
        app().list.selectBlock(0, colAfter, 0, colAfter);
        runSerialNumbering(app());
        QCOMPARE(m_questions.setups.size(), 0);
        QCOMPARE(app().list.text(0, colAfter), QStringLiteral("変換後"));
        QVERIFY(!app().state.renamePending);
    }

    // A refused preview leaves the cells empty yet still sets the pending flag and enables the
    // command, so the flag does not prove that something was written. Closing the dialog without a
    // template, tested next, leaves both off.
    void cancelledPreviewWritesNothingButMarksPending()
    {
        loadFiles(3);
        app().list.selectBlock(1, colAfter, 3, colAfter);
        m_questions.presses.enqueue({ Button::Ok, QStringLiteral("<m>"), 0 });
        m_questions.previewAnswers.enqueue(false);
        runSerialNumbering(app());
        QCOMPARE(m_questions.previews.size(), 1);
        QCOMPARE(column(app().list, colAfter, 1, 3),
            (QStringList { QStringLiteral(""), QStringLiteral(""), QStringLiteral("") }));
        QVERIFY(app().state.renamePending);
        QVERIFY(commandEnabled(app().commands, QStringLiteral("mFileN")));
    }

    // Three ways to leave the dialog without starting the numbering. Whatever the box held is
    // still saved, even an empty text.
    void dialogClosedWithoutTemplateChangesNothingButLine4_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("text");
        QTest::newRow("キャンセル") << int(Button::Cancel) << QStringLiteral("typed <n2>");
        QTest::newRow("close box") << int(Button::CloseBox) << QStringLiteral("other <m>");
        QTest::newRow("OK with an empty template") << int(Button::Ok) << QString();
    }

    void dialogClosedWithoutTemplateChangesNothingButLine4()
    {
        QFETCH(int, button);
        QFETCH(QString, text);
        loadFiles(3);
        // The block covers both writable columns, so the extension target passed below is one the
        // dialog offers.
        app().list.selectBlock(1, colAfter, 3, colExt);
        m_questions.presses.enqueue({ Button(button), text, 1 });
        runSerialNumbering(app());
        QCOMPARE(m_questions.previews.size(), 0);
        QCOMPARE(column(app().list, colAfter, 1, 3),
            (QStringList { QStringLiteral(""), QStringLiteral(""), QStringLiteral("") }));
        QVERIFY(!app().state.renamePending);
        QVERIFY(!commandEnabled(app().commands, QStringLiteral("mFileN")));
        const QByteArray file = contentOf(app().settingsPath());
        // Four line ends: three lines of general settings and the serial line, each terminated.
        QCOMPARE(file.count("\r\n"), 4);
        QCOMPARE(line4()->target, 1);
        QCOMPARE(line4()->templateText, text);
        // Lines 1 to 3 are the settings the dialog read.
        Settings reread;
        readSettings(reread, file, false);
        QCOMPARE(reread.pasteSplitChar, Settings::defaults().pasteSplitChar);
        QCOMPARE(reread.folderDepth, Settings::defaults().folderDepth);
    }

    void openingReReadsTheFileAndReopensWithTheLastText()
    {
        loadFiles(2);
        Settings onDisk = Settings::defaults();
        onDisk.folderDepth = 3;
        // Written to disk behind the application's back. The dialog showing x<m> and target 1, and
        // the folder depth of 3 in memory, prove that the command reads the file again when it
        // opens.
        QVERIFY(writeFile(app().settingsPath(), settingsFileBytes(onDisk, SerialLine { 1, QStringLiteral("x<m>") })));
        app().list.selectBlock(1, colAfter, 2, colExt);
        m_questions.presses.enqueue({ Button::Cancel, QStringLiteral("kept <n>"), 0 });
        runSerialNumbering(app());
        QCOMPARE(m_questions.setups.size(), 1);
        QCOMPARE(m_questions.setups.at(0).templateText, QStringLiteral("x<m>"));
        QCOMPARE(m_questions.setups.at(0).target, 1);
        QCOMPARE(app().settings.folderDepth, 3);

        // The next opening shows what the box held when it closed, and the target chosen then.
        m_questions.presses.enqueue({ Button::Cancel, QStringLiteral("kept <n>"), 0 });
        runSerialNumbering(app());
        // The first closing saved the typed text and target 0 over the values from disk, so index
        // 1, the second opening, shows those.
        QCOMPARE(m_questions.setups.at(1).templateText, QStringLiteral("kept <n>"));
        QCOMPARE(m_questions.setups.at(1).target, 0);
    }

    // Neither the failed reading nor the failed saving of settings may keep the rows from being
    // numbered.
    void unwritableSettingsFileDoesNotStopTheCommand()
    {
        loadFiles(2);
        QVERIFY(writeFile(m_dir->filePath(QStringLiteral("file")), "x"));
        app().dataDir = m_dir->filePath(QStringLiteral("file/sub")); // below a file: nothing can be written
        app().list.selectBlock(1, colAfter, 2, colAfter);
        m_questions.presses.enqueue({ Button::Ok, QStringLiteral("<m>"), 0 });
        m_questions.previewAnswers.enqueue(true);
        runSerialNumbering(app());
        QCOMPARE(column(app().list, colAfter, 1, 2), (QStringList { QStringLiteral("1"), QStringLiteral("2") }));
        QVERIFY(!QFile::exists(app().settingsPath()));
        // The defaults were read instead of the missing file.
        QCOMPARE(m_questions.setups.at(0).templateText, Settings::defaults().serialTemplate);
    }

    // Each refused OK shows one message and the next queued press is taken. <s> is refused as a
    // tag, "a b" for its space, and j<n> passes and writes j1 and j2. That makes two messages for
    // three presses.
    void refusedOkKeepsTheDialogOpen()
    {
        loadFiles(2);
        app().list.selectBlock(1, colExt, 2, colExt);
        m_questions.presses.enqueue({ Button::Ok, QStringLiteral("<s>"), 1 });
        m_questions.presses.enqueue({ Button::Ok, QStringLiteral("a b"), 1 });
        m_questions.presses.enqueue({ Button::Ok, QStringLiteral("j<n>"), 1 });
        m_questions.previewAnswers.enqueue(true);
        runSerialNumbering(app());
        QCOMPARE(m_ui.shown.size(), 2);
        QCOMPARE(m_ui.shown.at(0).kind, QStringLiteral("message"));
        QCOMPARE(m_ui.shown.at(0).text,
            QStringLiteral("入力先が拡張子の時　変数 <mk> <nk> <o> <s> は使えません。\r\n文字列から削除してください"));
        QCOMPARE(m_ui.shown.at(0).title, QStringLiteral("Vemora"));
        QCOMPARE(m_ui.shown.at(1).kind, QStringLiteral("message"));
        QCOMPARE(m_ui.shown.at(1).text, QStringLiteral("拡張子に使用できない文字が含まれています。"));
        QCOMPARE(m_ui.shown.at(1).title, QStringLiteral("Vemora"));
        QCOMPARE(column(app().list, colExt, 1, 2), (QStringList { QStringLiteral("j1"), QStringLiteral("j2") }));
    }

    // Column 1 is the old name, 2 the new name and 3 the extension. A target is enabled only if
    // the selected columns include its own. If just one is enabled it overrides the last choice:
    // columns 3 to 5 with last target 0 give 1. With both enabled the last choice stands.
    void dialogSetupFollowsTheSelection_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("colSel");
        QTest::addColumn<int>("lastTarget");
        QTest::addColumn<bool>("nameEnabled");
        QTest::addColumn<bool>("extEnabled");
        QTest::addColumn<int>("target");
        QTest::newRow("変換後 only: 拡張子 disabled") << 2 << 2 << 1 << true << false << 0;
        QTest::newRow("from 変換前 to 変換後: 拡張子 disabled") << 1 << 2 << 1 << true << false << 0;
        QTest::newRow("拡張子 only: 変更後 disabled") << 3 << 3 << 0 << false << true << 1;
        QTest::newRow("from 拡張子 rightwards: 変更後 disabled") << 3 << 5 << 0 << false << true << 1;
        QTest::newRow("both columns, last choice 拡張子") << 2 << 3 << 1 << true << true << 1;
        QTest::newRow("both columns, last choice 変更後") << 2 << 3 << 0 << true << true << 0;
        QTest::newRow("whole rows") << 1 << 5 << 1 << true << true << 1;
    }

    void dialogSetupFollowsTheSelection()
    {
        QFETCH(int, col);
        QFETCH(int, colSel);
        QFETCH(int, lastTarget);
        QFETCH(bool, nameEnabled);
        QFETCH(bool, extEnabled);
        QFETCH(int, target);
        // A bare list is enough, since the setup is worked out from the selection and the settings
        // alone.
        RenameList list;
        list.selectBlock(1, col, 3, colSel);
        Settings settings = Settings::defaults();
        settings.serialTarget = lastTarget;
        const SerialDialogSetup setup = serialDialogSetup(list, settings);
        QCOMPARE(setup.nameTargetEnabled, nameEnabled);
        QCOMPARE(setup.extensionTargetEnabled, extEnabled);
        QCOMPARE(setup.target, target);
        QCOMPARE(setup.templateText, settings.serialTemplate);
    }

    // The table also fixes the order of the checks: malformed date tags first, for either target,
    // then forbidden tags, then forbidden characters. The last two apply only to the extension
    // target, and the first problem found decides the result.
    void okCheck_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("check");
        const int ok = int(SerialTemplateCheck::Accepted);
        const int tag = int(SerialTemplateCheck::ExtensionTagNotAllowed);
        const int chr = int(SerialTemplateCheck::ExtensionCharacterNotAllowed);
        QTest::newRow("変更後 accepts anything") << QStringLiteral("第<nk> <s>　<o>|") << 0 << ok;
        QTest::newRow("拡張子: <s>") << QStringLiteral("a<s>") << 1 << tag;
        QTest::newRow("拡張子: <o>") << QStringLiteral("<o>") << 1 << tag;
        QTest::newRow("拡張子: <mk> tag") << QStringLiteral("<mk+3>") << 1 << tag;
        QTest::newRow("拡張子: <nk> tag") << QStringLiteral("<nk>") << 1 << tag;
        // The search is for the characters <mk, not for a complete tag, so this text is refused
        // although it never closes.
        QTest::newRow("拡張子: <mk that starts no tag") << QStringLiteral("<mkx") << 1 << tag;
        QTest::newRow("拡張子: tag message comes before character message") << QStringLiteral("あ<s>") << 1 << tag;
        // The tag search is case-sensitive, and the three characters of <S> are all allowed in an
        // extension.
        QTest::newRow("拡張子: upper-case <S> is only characters") << QStringLiteral("<S>") << 1 << ok;
        QTest::newRow("拡張子: a space") << QStringLiteral("a b") << 1 << chr;
        QTest::newRow("拡張子: a kanji") << QStringLiteral("番<n>") << 1 << chr;
        QTest::newRow("拡張子: number tags and letters") << QStringLiteral("t<m><n2><n3+5>") << 1 << ok;
        QTest::newRow("拡張子: empty text") << QString() << 1 << ok;
        const int date = int(SerialTemplateCheck::DateTagMalformed);
        QTest::newRow("変更後: date tags") << QStringLiteral("<x:yyyyMMdd>_<d>_<x>_<d:HHmm>") << 0 << ok;
        // The > that follows belongs to <n3> and does not close the date tag.
        QTest::newRow("変更後: unclosed date tag") << QStringLiteral("<d:yyyy_<n3>") << 0 << date;
        QTest::newRow("変更後: empty date format") << QStringLiteral("<x:>") << 0 << date;
        QTest::newRow("変更後: date format without a field") << QStringLiteral("<d:_>") << 0 << date;
        QTest::newRow("拡張子: date tags") << QStringLiteral("<d:yyyy>") << 1 << ok;
        // This text also holds <s> and a space, each of which would be refused on its own for an
        // extension.
        QTest::newRow("拡張子: the date check comes first") << QStringLiteral("<x:> <s>") << 1 << date;
    }

    void malformedDateTagIsNamedAndNothingWritten()
    {
        loadFiles(2);
        app().list.selectBlock(1, colAfter, 2, colAfter);
        m_questions.presses.enqueue({ Button::Ok, QStringLiteral("IMG_<d:yyyyMMdd_<n3>"), 0 });
        // A refused OK leaves the dialog open, so a second press is needed to end it.
        m_questions.presses.enqueue({ Button::Cancel, QStringLiteral("IMG_<d:yyyyMMdd_<n3>"), 0 });
        runSerialNumbering(app());
        QCOMPARE(m_ui.shown.size(), 1);
        // The message quotes the faulty tag up to the next <, here <d:yyyyMMdd_, so the user can
        // find it in a longer template.
        QCOMPARE(m_ui.shown.at(0).text,
            QStringLiteral("日付の変数の書式が正しくありません：<d:yyyyMMdd_\r\n"
                           "書式は「>」で閉じ、yyyy MM dd HH mm ss などの項目を入れてください。"
                           "（例：<d:yyyy-MM-dd_HHmm>）"));
        QCOMPARE(m_ui.shown.at(0).title, QStringLiteral("Vemora"));
        QCOMPARE(m_questions.previews, QStringList());
        QCOMPARE(column(app().list, colAfter, 1, 2), (QStringList { QString(), QString() }));
    }

    // <x> takes the date the photo was taken from the Exif data and falls back to the modification
    // time of the file. If the file cannot be read, the date part is empty and the rest of the
    // template is still filled in.
    void datesComeFromTheRowsFiles()
    {
        using namespace jpegfixture;
        // A photo, a JPEG without Exif, a damaged one, and a row whose file is gone.
        const QDateTime modified(QDate(2023, 5, 6), QTime(7, 8, 9));
        const struct {
            const char *name;
            QByteArray bytes;
        } files[] = {
            { "IMG_0001.jpg", jpegTakenAt("2024:11:03 10:20:30") },
            { "scan.jpg", plainJpeg() },
            { "broken.jpg", jpegWithExif(QByteArray(40, '\xa5')) },
        };
        // Gives all four rows placeholder names. The loop then points rows 1 to 3 at real files,
        // while row 4 gets a path at which nothing was created.
        loadFiles(4);
        for (int i = 0; i < 3; ++i) {
            const QString path = m_dir->filePath(QString::fromLatin1(files[i].name));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Written out before the time is set, which the close would undo.
            QVERIFY(file.write(files[i].bytes) == files[i].bytes.size() && file.flush());
            // Qt can set the time only on an open file, so this has to happen before the file
            // object leaves scope.
            QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
            app().list.setText(i + 1, colBefore, QString::fromLatin1(files[i].name));
            app().list.setText(i + 1, colPath, path);
        }
        app().list.setText(4, colPath, m_dir->filePath(QStringLiteral("gone.jpg")));
        app().list.selectBlock(1, colAfter, 4, colAfter);
        m_questions.presses.enqueue({ Button::Ok, QStringLiteral("<x:yyyyMMdd>_<n3>"), 0 });
        m_questions.previewAnswers.enqueue(true);
        runSerialNumbering(app());
        // The photo gives 20241103. The plain and the damaged JPEG both fall back to 20230506, and
        // the missing file leaves only _004.
        QCOMPARE(column(app().list, colAfter, 1, 4),
            (QStringList { QStringLiteral("20241103_001"), QStringLiteral("20230506_002"),
                QStringLiteral("20230506_003"), QStringLiteral("_004") }));
        // The notes on fallback and unreadable dates appear in the preview alone; the cells
        // compared above do not contain them.
        QCOMPARE(m_questions.previews,
            QStringList { QStringLiteral("20241103_001\r\n"
                                         "20230506_002　　※撮影日時なし（更新日時）\r\n"
                                         "20230506_003　　※撮影日時なし（更新日時）\r\n"
                                         "_004　　※日付を読めません\r\n") });

        // The modified date marks no photo: every file has one.
        m_questions.presses.enqueue({ Button::Ok, QStringLiteral("<d:yyyy-MM-dd_HHmm>"), 0 });
        m_questions.previewAnswers.enqueue(false);
        // Row 4 is left out, so each row has a file with a modification time. All three show 07:08
        // from that time, even the photo with its own Exif date.
        app().list.selectBlock(1, colAfter, 3, colAfter);
        runSerialNumbering(app());
        QCOMPARE(
            m_questions.previews.at(1), QStringLiteral("2023-05-06_0708\r\n2023-05-06_0708\r\n2023-05-06_0708\r\n"));
    }

    // No preview answer is queued, because stopping while the dates are read must end the command
    // before the preview.
    void cancelledDateReadingWritesNothing()
    {
        loadFiles(2);
        app().list.selectBlock(1, colAfter, 2, colAfter);
        m_questions.presses.enqueue({ Button::Ok, QStringLiteral("<d>"), 0 });
        ScriptedProgress progress;
        // Names the task in which the scripted progress asks to stop.
        progress.stopIn = QStringLiteral("ファイルの日付を読んでいます");
        app().progress = &progress;
        runSerialNumbering(app());
        // The progress object is local to this test while the application lives on until cleanup,
        // so the pointer must not stay behind.
        app().progress = nullptr;
        QCOMPARE(progress.texts(), QStringList { progress.stopIn });
        QCOMPARE(progress.tasks.first().total, 2);
        QCOMPARE(progress.tasks.first().stopping, Stopping::Offered);
        // The only progress reported is 0 of 2, so the stop took effect before a file was counted
        // as done.
        QCOMPARE(progress.tasks.first().done, QList<qint64> { 0 });
        QCOMPARE(progress.open, 0);
        QCOMPARE(m_questions.previews, QStringList());
        QCOMPARE(column(app().list, colAfter, 1, 2), (QStringList { QString(), QString() }));
        // As after a cancelled preview.
        QVERIFY(app().state.renamePending);
    }

    void okCheck()
    {
        QFETCH(QString, text);
        QFETCH(int, target);
        QFETCH(int, check);
        // The result is compared as an integer because the table stores the enumeration values
        // that way.
        QCOMPARE(int(checkSerialTemplate(text, target)), check);
    }

    // The allowed characters form one range from * (42) to { (123), both included. Code 41 just
    // below and 124 just above are refused, and so is everything tried outside ASCII. The signs <
    // > and + lie inside the range, which lets tags pass. An empty text is valid.
    void extensionCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("lowest: *") << QStringLiteral("*") << true;
        QTest::newRow("highest: {") << QStringLiteral("{") << true;
        QTest::newRow("letters digits and tag signs") << QStringLiteral("Jpg_1<m2+3>-") << true;
        QTest::newRow("space") << QStringLiteral(" ") << false;
        QTest::newRow("closing parenthesis, 41") << QStringLiteral("a)") << false;
        QTest::newRow("exclamation mark, 33") << QStringLiteral("!") << false;
        QTest::newRow("vertical bar, 124") << QStringLiteral("|") << false;
        QTest::newRow("tilde, 126") << QStringLiteral("~") << false;
        QTest::newRow("tab") << QStringLiteral("\t") << false;
        QTest::newRow("full-width letter") << QStringLiteral("ａ") << false;
        QTest::newRow("half-width katakana") << QStringLiteral("ｱ") << false;
        QTest::newRow("accented letter") << QStringLiteral("é") << false;
    }

    void extensionCharacters()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(isValidExtensionText(text), valid);
    }

    // The comparison covers the order of the names as well as the names themselves.
    void extensionUnusableCaptions()
    {
        QCOMPARE(extensionUnusableLabels(),
            (QStringList { QStringLiteral("Label3"), QStringLiteral("Label6"), QStringLiteral("Label7"),
                QStringLiteral("Label12") }));
    }
};

// Starts a core application without a GUI, which is enough because the dialogs are scripted. The
// class is declared in a source file, so the generated moc code has to be included below it.
QTEST_GUILESS_MAIN(TestSerialNumbering)
#include "tst_serialnumbering.moc"
