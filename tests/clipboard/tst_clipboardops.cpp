#include "app/appstate.h"
#include "app/listoperations.h"
#include "clipboard/clipboardops.h"
#include "commandnames.h"
#include "fakeclipboard.h"
#include "list/datetext.h"
#include "list/editbox.h"
#include "list/renamelist.h"
#include "scriptedprogress.h"
#include "scripteduserinterface.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// The line end between copied rows, and the one separator that makes a pasted text count as lines.
// A copy writes it between rows and not after the last one.
const QString crLf = QStringLiteral("\r\n");
const QString created1 = QStringLiteral("2024/01/02 03:04:05");
const QString created2 = QStringLiteral("2024/05/06 07:08:09");

/// A loaded list with the focus on the grid, a fake clipboard and scripted questions.
struct Fixture {
    // The constructor stores the addresses of the members below in app, and a lambda that captures
    // this. A copied or moved Fixture would still refer to the old object, so build each one in
    // place.
    AppState app;
    FakeClipboard clipboard;
    ScriptedUserInterface ui;
    PlainEditBox editBox;
    // Read through app.focusedControl at the time of the call, so a test may change it after
    // construction. The tests use "grd" for the list, "Text1" for the edit box and "grd2" for a
    // control that is neither.
    QString focus = QStringLiteral("grd");

    explicit Fixture(int dataRows = 2)
    {
        resetList(app);
        // Row 0 holds the headers, so n data rows need n + 1 grid rows, and data row r is grid row
        // r.
        app.list.setRows(dataRows + 1);
        renumberRows(app.list);
        for (int r = 1; r <= dataRows; ++r) {
            app.list.setText(r, colBefore, QStringLiteral("f%1.txt").arg(r));
            app.list.setText(r, colPath, QStringLiteral("/d/f%1.txt").arg(r));
        }
        // Pastes set renamePending in a loaded list. pasteEndsWithCommandsAndPending resets the
        // list again to see the other case.
        markListLoaded(app);
        app.settings = Settings::defaults();
        // These settings are pinned after the defaults, so the expected texts below don't move
        // when a default does.
        app.settings.copyDelimiter = QStringLiteral(",");
        app.settings.copyDotBetweenNameAndExt = true;
        app.settings.pasteSplitChar = QStringLiteral(".");
        // Widths stay put unless a test turns this on, which lets the fitting tests compare the
        // width before and after.
        app.settings.fitColumnsAfterEdit = false;
        app.clipboard = &clipboard;
        app.ui = &ui;
        app.editBox = &editBox;
        app.focusedControl = [this] { return focus; };
    }

    /// The two-row example: memo.txt -> report.doc, img01.jpg -> photo without extension.
    void fillExample()
    {
        // Row 2 has an empty extension on purpose: many expected texts turn on what happens to the
        // dot in front of it.
        RenameList &list = app.list;
        list.setText(1, colBefore, QStringLiteral("memo.txt"));
        list.setText(1, colAfter, QStringLiteral("report"));
        list.setText(1, colExt, QStringLiteral("doc"));
        list.setText(1, colCreated, created1);
        list.setText(2, colBefore, QStringLiteral("img01.jpg"));
        list.setText(2, colAfter, QStringLiteral("photo"));
        list.setText(2, colExt, QString());
        list.setText(2, colCreated, created2);
    }

    // Leaves out the header, so index 0 of the result is row 1. Expected lists are written in the
    // same order.
    QStringList column(int col) const
    {
        QStringList texts;
        for (int r = 1; r < app.list.rows(); ++r)
            texts << app.list.text(r, col);
        return texts;
    }

    /// Header texts and row numbers, which no command may change.
    QStringList frame() const
    {
        QStringList texts;
        for (int c = 0; c < RenameList::Cols; ++c)
            texts << app.list.text(0, c);
        for (int r = 1; r < app.list.rows(); ++r)
            texts << app.list.text(r, colNumber);
        return texts;
    }
};

} // namespace

// Qt Test runs each private slot as a test, and a slot with the suffix _data fills the table for
// the slot it is named after. QFETCH looks values up by column name and type, so both sides must
// change together. Several slots share their name with the free function they test, which hides it
// inside the class; those calls need the leading ::.
class TestClipboardOps : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // (row, col) is the anchor of the selection and (rowSel, colSel) its other end. The columns
    // are written as numbers: 0 is the row number, 1 変換前, 2 変換後, 3 拡張子, 4 作成日時 and 5 ファイルパス.
    void copyBlock_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("rowSel");
        QTest::addColumn<int>("colSel");
        QTest::addColumn<QString>("delimiter");
        // An int and not a bool, so that the table can hold the value 2, which has to count as
        // off.
        QTest::addColumn<int>("dot");
        QTest::addColumn<QString>("expected");

        const QString comma = QStringLiteral(",");
        QTest::newRow("one row, name only") << 1 << 2 << 1 << 2 << comma << 1 << QStringLiteral("report");
        QTest::newRow("one row, dot joins name and extension")
            << 1 << 2 << 1 << 3 << comma << 1 << QStringLiteral("report.doc");
        QTest::newRow("one row, dot setting off uses the delimiter")
            << 1 << 2 << 1 << 3 << comma << 0 << QStringLiteral("report,doc");
        QTest::newRow("dot setting other than 1 counts as off")
            << 1 << 2 << 1 << 3 << comma << 2 << QStringLiteral("report,doc");
        // The dot belongs to the join between columns 2 and 3. With column 3 alone there is no
        // join, so the text is "doc" and not ".doc".
        QTest::newRow("extension alone loses its leading dot")
            << 1 << 3 << 1 << 3 << comma << 1 << QStringLiteral("doc");
        // The dot is written even when nothing follows it: "photo" and an empty extension give
        // "photo.". The round trip relies on this, because a paste splits at the last dot.
        QTest::newRow("one row keeps the dot before an empty extension")
            << 2 << 2 << 2 << 3 << comma << 1 << QStringLiteral("photo.");
        QTest::newRow("several rows: the dot also before an empty extension")
            << 1 << 2 << 2 << 3 << comma << 1 << (QStringLiteral("report.doc") + crLf + QStringLiteral("photo."));
        QTest::newRow("several rows without the extension column")
            << 1 << 1 << 2 << 2 << comma << 1
            << (QStringLiteral("memo.txt,report") + crLf + QStringLiteral("img01.jpg,photo"));
        QTest::newRow("several rows, name only")
            << 1 << 2 << 2 << 2 << comma << 1 << (QStringLiteral("report") + crLf + QStringLiteral("photo"));
        QTest::newRow("another delimiter, dot off") << 1 << 2 << 2 << 3 << QStringLiteral(";") << 0
                                                    << (QStringLiteral("report;doc") + crLf + QStringLiteral("photo;"));
        // The dot replaces the delimiter at one join only. Between columns 3 and 4 the comma is
        // back, which gives "report.doc," and then the date.
        QTest::newRow("one row into 作成日時: dot, then the delimiter")
            << 1 << 2 << 1 << 4 << comma << 1 << (QStringLiteral("report.doc,") + created1);
        QTest::newRow("several rows into 作成日時")
            << 1 << 2 << 2 << 4 << comma << 1
            << (QStringLiteral("report.doc,") + created1 + crLf + QStringLiteral("photo.,") + created2);
        // Row 2 has an empty extension, so its line starts with the comma. The empty cell keeps
        // its place and the date stays in the second field.
        QTest::newRow("several rows from the extension into 作成日時")
            << 1 << 3 << 2 << 4 << comma << 1
            << (QStringLiteral("doc,") + created1 + crLf + QStringLiteral(",") + created2);
        QTest::newRow("whole rows with a tab delimiter")
            << 1 << 1 << 1 << 5 << QStringLiteral("\t") << 1
            << (QStringLiteral("memo.txt\treport.doc\t") + created1 + QStringLiteral("\t/d/f1.txt"));
        QTest::newRow("header row is copied like any row")
            << 0 << 1 << 1 << 2 << comma << 1
            << (QStringLiteral("変換前,変換後") + crLf + QStringLiteral("memo.txt,report"));
        // The extent is not swapped into order. From row 2 to row 1 there are no rows, so the text
        // is empty.
        QTest::newRow("extent above the anchor gives the empty text") << 2 << 2 << 1 << 3 << comma << 1 << QString();
        QTest::newRow("extent left of the anchor, one row: empty text") << 1 << 3 << 1 << 2 << comma << 1 << QString();
        // From column 3 to column 2 there are no columns, but both rows still count: two empty
        // lines joined by one CR LF.
        QTest::newRow("extent left of the anchor, two rows: one line end") << 1 << 3 << 2 << 2 << comma << 1 << crLf;
    }

    // Checks the same expectation twice, once through the command with its settings and selection,
    // and once through copyBlockText with plain arguments, so a failure in one alone shows which
    // half went wrong.
    void copyBlock()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(int, rowSel);
        QFETCH(int, colSel);
        QFETCH(QString, delimiter);
        QFETCH(int, dot);
        QFETCH(QString, expected);

        Fixture f;
        f.fillExample();
        f.app.list.selectBlock(row, col, rowSel, colSel);
        // Settings are read when the command runs, not when the state was made.
        f.app.settings.copyDelimiter = delimiter;
        f.app.settings.copyDotBetweenNameAndExt = dot == 1; // the file's number: on for 1 alone
        copySelection(f.app);
        QCOMPARE(f.clipboard.content, expected);
        QCOMPARE(copyBlockText(f.app.list, row, col, rowSel, colSel, delimiter, dot == 1), expected);
    }

    // Cells are neither quoted nor escaped. The copied text therefore holds three lines for two
    // rows, and pasteLines would read it as "a,b", "\"c\"" and "photo", since it splits at each CR
    // LF.
    void copyTakesCellTextsUnchanged()
    {
        Fixture f;
        f.fillExample();
        f.app.list.setText(1, colAfter, QStringLiteral("a,b\r\n\"c\""));
        f.app.list.selectBlock(1, 2, 2, 2);
        copySelection(f.app);
        QCOMPARE(f.clipboard.content, QStringLiteral("a,b\r\n\"c\"\r\nphoto"));
    }

    // Taken-in files keep their name in the path and their date as a time:
    // a copy of whole rows gives them as the grid shows them, numbers too.
    void copyOfWholeRowsOfTakenInFiles()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Fixture f;
        QStringList expected;
        for (int r = 1; r <= 2; ++r) {
            const QString path = dir.filePath(QStringLiteral("写真%1.jpeg").arg(r));
            QFile file(path);
            // Opening for writing creates an empty file, so that lastModified below has a real
            // time to return. It is closed first so the time is read from a finished file.
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.close();
            const QDateTime modified = QFileInfo(path).lastModified();
            f.app.list.setFile(r, path, path);
            // The list gets whole seconds, while the expected text is made from the full
            // QDateTime. The two agree as long as the date column shows nothing finer than a
            // second.
            f.app.list.setFileDate(r, modified.toSecsSinceEpoch());
            f.app.list.setText(r, colAfter, QStringLiteral("旅行_%1").arg(r));
            // One arg call replaces all three %1 markers. The dot before the second-last tab is
            // the join to the empty extension. The path is appended after arg has run, so a
            // percent sign in the temporary directory's name can't be taken for a marker.
            expected << QStringLiteral("%1\t写真%1.jpeg\t旅行_%1.\t").arg(r) + dateColumnText(modified)
                    + QStringLiteral("\t") + path;
        }
        f.app.settings.copyDelimiter = QStringLiteral("\t");
        f.app.list.selectBlock(1, colNumber, 2, colPath);
        copySelection(f.app);
        QCOMPARE(f.clipboard.content, expected.join(crLf));
    }

    void copyFinishesWithSelectionCommands()
    {
        Fixture f;
        f.fillExample();
        // Without this check the ones below would prove nothing, as the command might have been
        // enabled from the start.
        QVERIFY(!commandEnabled(f.app.commands, QStringLiteral("mcut")));
        f.app.list.selectBlock(1, 2, 2, 3);
        copySelection(f.app);
        QVERIFY(commandEnabled(f.app.commands, QStringLiteral("mcut")));
        QVERIFY(commandEnabled(f.app.commands, QStringLiteral("Toolbar1_7")));
    }

    void commandsWithoutTargetLeaveClipboardAndList()
    {
        Fixture f;
        f.fillExample();
        f.focus = QStringLiteral("grd2"); // names compare in full
        // hold puts text on the clipboard without counting as a write. The count of 0 below
        // therefore shows that no command wrote, not even the same text again.
        f.clipboard.hold(QStringLiteral("kept"));
        f.app.list.selectBlock(1, 2, 2, 3);
        copySelection(f.app);
        cutSelection(f.app);
        pasteIntoSelection(f.app);
        QCOMPARE(f.clipboard.content, QStringLiteral("kept"));
        QCOMPARE(f.clipboard.writes, 0);
        QCOMPARE(f.column(colAfter), (QStringList { QStringLiteral("report"), QStringLiteral("photo") }));
        // A paste sets renamePending whatever it wrote.
        QVERIFY(f.app.state.renamePending);
    }

    // A cut copies the whole block just as a copy does, but empties at most one cell, the anchor,
    // and that only in 変換後 or 拡張子 of a data row.
    void cutInList_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("rowSel");
        QTest::addColumn<int>("colSel");
        QTest::addColumn<QString>("copied");
        QTest::addColumn<int>("emptiedRow"); // -1: nothing emptied
        QTest::addColumn<int>("emptiedCol");

        // The cast makes the value an int, because Qt Test compares the type of each value with
        // the type its column was declared with.
        QTest::newRow("new name cell") << 1 << 2 << 1 << 2 << QStringLiteral("report") << 1 << int(colAfter);
        QTest::newRow("extension cell") << 1 << 3 << 1 << 3 << QStringLiteral("doc") << 1 << int(colExt);
        QTest::newRow("block empties only its anchor cell")
            << 1 << 2 << 2 << 3 << (QStringLiteral("report.doc") + crLf + QStringLiteral("photo.")) << 1
            << int(colAfter);
        // The block reaches into 変換後, yet nothing is emptied: the anchor's column decides, not the
        // columns the block covers. With emptiedRow at -1 no cell matches, so the 0 after it has
        // no effect.
        QTest::newRow("anchor in 変換前 is copied, not emptied")
            << 1 << 1 << 1 << 2 << QStringLiteral("memo.txt,report") << -1 << 0;
        QTest::newRow("anchor in 作成日時 is copied, not emptied") << 2 << 4 << 2 << 4 << created2 << -1 << 0;
        QTest::newRow("anchor in ファイルパス is copied, not emptied")
            << 1 << 5 << 1 << 5 << QStringLiteral("/d/f1.txt") << -1 << 0;
        QTest::newRow("number column survives") << 1 << 0 << 1 << 0 << QStringLiteral("1") << -1 << 0;
        QTest::newRow("header row survives") << 0 << 2 << 0 << 2 << QStringLiteral("変換後") << -1 << 0;
    }

    void cutInList()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(int, rowSel);
        QFETCH(int, colSel);
        QFETCH(QString, copied);
        QFETCH(int, emptiedRow);
        QFETCH(int, emptiedCol);

        Fixture f;
        f.fillExample();
        AppState &app = f.app;
        QVector<QString> before;
        // Takes every cell, header and row numbers included, so a change anywhere in the grid is
        // caught. The cells lie row after row: cell (r, c) is at r * Cols + c, so row 1, column 2
        // is at Cols + 2.
        for (int r = 0; r < app.list.rows(); ++r)
            for (int c = 0; c < RenameList::Cols; ++c)
                before << app.list.text(r, c);
        app.list.selectBlock(row, col, rowSel, colSel);
        cutSelection(app);

        QCOMPARE(f.clipboard.content, copied);
        for (int r = 0; r < app.list.rows(); ++r) {
            for (int c = 0; c < RenameList::Cols; ++c) {
                const QString expected
                    = (r == emptiedRow && c == emptiedCol) ? QString() : before.at(r * RenameList::Cols + c);
                QCOMPARE(app.list.text(r, c), expected);
            }
        }
        // Here a cut differs from a paste: it may empty a name, but it doesn't set renamePending.
        QVERIFY(!app.state.renamePending);
    }

    void cutFitsColumnsWhenAsked()
    {
        Fixture f;
        f.fillExample();
        // Gives "photo" in row 2 a width no other text has, so the fitted width shows which text
        // it came from.
        f.app.measure = [](const QString &t) { return t == QLatin1String("photo") ? 5000 : 10; };
        f.app.list.selectBlock(1, 2, 1, 2);
        cutSelection(f.app);
        QCOMPARE(f.app.list.colWidth(colAfter), 1800);
        f.app.settings.fitColumnsAfterEdit = true;
        // The anchor cell is already empty from the first cut, but the fit still runs. It measures
        // the rest of the column too, and finds the 5000 of "photo" in row 2.
        cutSelection(f.app);
        QCOMPARE(f.app.list.colWidth(colAfter), 5000);
        QCOMPARE(f.app.list.colWidth(colCreated), 1700);
    }

    // The box always starts with "report". Selecting 4 characters from position 2 takes "port",
    // and a cut leaves "re". A paste puts the caret behind the inserted text: 2 + 3 for "abc"
    // gives 5.
    void editBox_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("selStart");
        QTest::addColumn<int>("selLength");
        QTest::addColumn<QString>("clipboardBefore");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("clipboardAfter");

        const QString port = QStringLiteral("port");
        const QString report = QStringLiteral("report");
        const QString old = QStringLiteral("old");
        QTest::newRow("copy with a selection leaves the box") << "copy" << 2 << 4 << old << report << 2 << port;
        // With nothing selected the empty text is still written, so "old" is gone afterwards. The
        // same holds for a cut without a selection.
        QTest::newRow("copy without a selection empties the clipboard")
            << "copy" << 2 << 0 << old << report << 2 << QString();
        QTest::newRow("cut with a selection") << "cut" << 2 << 4 << old << QStringLiteral("re") << 2 << port;
        QTest::newRow("cut without a selection leaves the box") << "cut" << 2 << 0 << old << report << 2 << QString();
        QTest::newRow("paste at the caret")
            << "paste" << 2 << 0 << QStringLiteral("abc") << QStringLiteral("reabcport") << 5 << QStringLiteral("abc");
        QTest::newRow("paste over a selection")
            << "paste" << 2 << 4 << QStringLiteral("abc") << QStringLiteral("reabc") << 5 << QStringLiteral("abc");
        // The inserted text has 6 characters, CR and LF counted separately, so the caret goes from
        // 6 to 12.
        QTest::newRow("paste inserts line ends unchanged")
            << "paste" << 6 << 0 << (QStringLiteral("a") + crLf + QStringLiteral("b\r\n"))
            << (QStringLiteral("reporta") + crLf + QStringLiteral("b\r\n")) << 12
            << (QStringLiteral("a") + crLf + QStringLiteral("b\r\n"));
        // The box is limited to 256 characters, but all 300 pasted ones arrive and "report" stays
        // behind them, 306 in total. The limit doesn't cut a paste.
        QTest::newRow("paste beyond the typing limit")
            << "paste" << 0 << 0 << QString(300, QLatin1Char('x')) << (QString(300, QLatin1Char('x')) + report) << 300
            << QString(300, QLatin1Char('x'));
    }

    void editBox()
    {
        QFETCH(QString, command);
        QFETCH(int, selStart);
        QFETCH(int, selLength);
        QFETCH(QString, clipboardBefore);
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(QString, clipboardAfter);

        Fixture f;
        f.fillExample();
        // Sends the commands to the edit box instead of the grid.
        f.focus = QStringLiteral("Text1");
        f.editBox.setVisible(true);
        f.editBox.setMaxLength(256);
        f.editBox.setText(QStringLiteral("report"));
        f.editBox.setSelection(selStart, selLength);
        f.clipboard.hold(clipboardBefore);
        // The list is filled as well, so that a command that wrote to the grid by mistake would
        // show up in this column.
        const QStringList names = f.column(colAfter);

        if (command == QLatin1String("copy"))
            copySelection(f.app);
        else if (command == QLatin1String("cut"))
            cutSelection(f.app);
        else
            pasteIntoSelection(f.app);

        QCOMPARE(f.editBox.text(), text);
        QCOMPARE(f.editBox.selStart(), caret);
        // The table has no expected selection length for cut and paste, so it is compared for copy
        // alone, which must leave the selection as it was.
        if (command == QLatin1String("copy"))
            QCOMPARE(f.editBox.selLength(), selLength);
        QCOMPARE(f.clipboard.content, clipboardAfter);
        QCOMPARE(f.column(colAfter), names);
        // A paste sets renamePending even when its target is the edit box. Copy and cut don't.
        QCOMPARE(f.app.state.renamePending, command == QLatin1String("paste"));
    }

    void pasteIntoEditBoxWithoutText()
    {
        Fixture f;
        f.focus = QStringLiteral("Text1");
        f.editBox.setText(QStringLiteral("report"));
        f.editBox.setSelection(2, 4);
        // No text was put on the clipboard. Were that treated like an empty text, the selected
        // "port" would be replaced by nothing and "re" would be left.
        pasteIntoSelection(f.app);
        QCOMPARE(f.editBox.text(), QStringLiteral("report"));
        QCOMPARE(f.editBox.selLength(), 4);
    }

    // The cases pin one rule, applied again and again from the end: a CR in the last-but-one place
    // takes two characters away, a CR in the last place takes one, and anything else stops.
    // "x\r\n\r\n\r\n" needs three such steps to become "x".
    void stripTrailingLineEnds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("no line end") << QStringLiteral("abc") << QStringLiteral("abc");
        QTest::newRow("one CR LF") << QStringLiteral("abc\r\n") << QStringLiteral("abc");
        QTest::newRow("several CR LF") << QStringLiteral("x\r\n\r\n\r\n") << QStringLiteral("x");
        QTest::newRow("stops at a one-character text") << QStringLiteral("1\r\n") << QStringLiteral("1");
        QTest::newRow("CR CR") << QStringLiteral("ab\r\r") << QStringLiteral("ab");
        QTest::newRow("lone CR") << QStringLiteral("ab\r") << QStringLiteral("ab");
        // The character after the CR is not looked at: "ab\rc" loses both the CR and the c, just
        // as if it ended in CR LF.
        QTest::newRow("CR in the last-but-one place takes the last character")
            << QStringLiteral("ab\rc") << QStringLiteral("ab");
        QTest::newRow("line end followed by two characters stays")
            << QStringLiteral("ab\r\ncd") << QStringLiteral("ab\r\ncd");
        QTest::newRow("only a line end") << QStringLiteral("\r\n") << QString();
        QTest::newRow("only a CR") << QStringLiteral("\r") << QString();
        QTest::newRow("lone LF stays") << QStringLiteral("a\n") << QStringLiteral("a\n");
        // The last two characters are both LF, so the first step already stops and the CR LF
        // further in is never reached.
        QTest::newRow("LF after CR LF stops the stripping")
            << QStringLiteral("a\r\n\n\n") << QStringLiteral("a\r\n\n\n");
    }

    void stripTrailingLineEnds()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(::stripTrailingLineEnds(text), expected);
    }

    void stripTrailingLineEndsIsLinear()
    {
        // A text made of nothing but line ends: must not copy the text per step.
        const QString text = QStringLiteral("a") + QString(2000000, QLatin1Char('\r'));
        // Nothing here measures time. Copying the remaining text at each step would move around
        // 10^12 characters in total, and the test would visibly drag on.
        QCOMPARE(::stripTrailingLineEnds(text), QStringLiteral("a"));
    }

    // The trailing line ends go first, then the rest is split at CR LF. "abc\r\n\r\n" becomes
    // "abc" and so one line; "\r\n" becomes the empty text, which still makes one empty line and
    // not none.
    void pasteLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty line between lines stays")
            << QStringLiteral("a\r\n\r\nb") << QStringList { QStringLiteral("a"), QString(), QStringLiteral("b") };
        QTest::newRow("trailing line ends make no lines")
            << QStringLiteral("abc\r\n\r\n") << QStringList { QStringLiteral("abc") };
        QTest::newRow("only CR LF separates lines")
            << QStringLiteral("a\rb\nc\r\nd") << QStringList { QStringLiteral("a\rb\nc"), QStringLiteral("d") };
        QTest::newRow("nothing but a line end is one empty line")
            << QStringLiteral("\r\n") << QStringList { QString() };
    }

    void pasteLines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(::pasteLines(text), lines);
    }

    // A paste was cut at 32,767 characters: the row at the cut got half a
    // name, which was then given to its file.
    void pasteLinesReadsTheWholeText()
    {
        QString text;
        // 11,000 lines of 3 characters make 33,000, just past the old cut, so a shortened text
        // would lose its last lines.
        for (int i = 0; i < 11000; ++i)
            text += QStringLiteral("a\r\n");
        QStringList lines = ::pasteLines(text);
        QCOMPARE(lines.size(), 11000);
        QCOMPARE(lines.last(), QStringLiteral("a"));

        text = QString(40000, QLatin1Char('z')) + crLf;
        // One closing CR LF is enough to make a text count as lines, even if it holds a single
        // line. The paste cases below show why that matters.
        QVERIFY(isLinesText(text));
        QCOMPARE(::pasteLines(text), QStringList { QString(40000, QLatin1Char('z')) });
    }

    void splitQuestionText()
    {
        QCOMPARE(::splitQuestionText(QStringLiteral(".")),
            QStringLiteral(
                "貼り付けないようには「.が含まれています。\r\n「.」から右側を同じ行の拡張子列に挿入しますか？」"));
    }

    // The selected columns choose what is written. Blocks ending in 変換後 write names, blocks
    // starting in 拡張子 write extensions with the whole text, and blocks that start before 拡張子 and
    // reach it write both, with a question if a split character is found. The four rows start as
    // n1 to n4 and e1 to e4, so an untouched cell keeps its number.
    void paste_data()
    {
        QTest::addColumn<bool>("holdsText");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("rowSel");
        QTest::addColumn<int>("colSel");
        QTest::addColumn<QString>("splitChar");
        QTest::addColumn<QString>("answers"); // Y and N, in order
        QTest::addColumn<QStringList>("names"); // colAfter of rows 1..4 afterwards
        QTest::addColumn<QStringList>("exts"); // colExt of rows 1..4 afterwards
        QTest::addColumn<int>("questions");

        const QString dot = QStringLiteral(".");
        const auto l = [](std::initializer_list<const char *> texts) {
            QStringList list;
            for (const char *t : texts)
                list << QString::fromUtf8(t);
            return list;
        };
        const QStringList exts = l({ "e1", "e2", "e3", "e4" });
        const QStringList names = l({ "n1", "n2", "n3", "n4" });

        // A text without CR LF is one value and goes into every selected row. The next case
        // differs by its line end alone: it is a list of one line, and rows 2 and 3, having no
        // line, are emptied.
        QTest::newRow("one value fills every row")
            << true << "abc" << 1 << 2 << 3 << 2 << dot << "" << l({ "abc", "abc", "abc", "n4" }) << exts << 0;
        QTest::newRow("one line with its line end empties the later rows")
            << true << "abc\r\n"
            << 1 << 2 << 3 << 2 << dot << "" << l({ "abc", "", "", "n4" }) << exts << 0;
        QTest::newRow("more lines than rows: the rest is dropped")
            << true << "a\r\nb\r\nc\r\nd\r\n"
            << 1 << 2 << 2 << 2 << dot << "" << l({ "a", "b", "n3", "n4" }) << exts << 0;
        QTest::newRow("empty line stays empty")
            << true << "a\r\n\r\nb" << 1 << 2 << 3 << 2 << dot << "" << l({ "a", "", "b", "n4" }) << exts << 0;
        QTest::newRow("all trailing line ends go")
            << true << "x\r\n\r\n\r\n"
            << 1 << 2 << 3 << 2 << dot << "" << l({ "x", "", "", "n4" }) << exts << 0;
        QTest::newRow("one-character line")
            << true << "1\r\n"
            << 2 << 2 << 2 << 2 << dot << "" << l({ "n1", "1", "n3", "n4" }) << exts << 0;
        // LF by itself doesn't make lines, so "a\nb" is one value and both rows get it whole.
        QTest::newRow("LF alone keeps one value")
            << true << "a\nb" << 1 << 2 << 2 << 2 << dot << "" << l({ "a\nb", "a\nb", "n3", "n4" }) << exts << 0;
        QTest::newRow("lone CR stays inside its line")
            << true << "a\rb\r\nc" << 1 << 2 << 2 << 2 << dot << "" << l({ "a\rb", "c", "n3", "n4" }) << exts << 0;
        QTest::newRow("delimiters do not split columns")
            << true << "x,y\r\np\tq" << 1 << 2 << 2 << 2 << dot << "" << l({ "x,y", "p\tq", "n3", "n4" }) << exts << 0;
        // An empty text is a value like any other and overwrites both columns. A clipboard without
        // text, in the next case, leaves them alone.
        QTest::newRow("empty text empties the target columns")
            << true << "" << 1 << 2 << 2 << 3 << dot << "" << l({ "", "", "n3", "n4" }) << l({ "", "", "e3", "e4" })
            << 0;
        QTest::newRow("no text on the clipboard changes nothing")
            << false << "" << 1 << 2 << 4 << 3 << dot << "" << names << exts << 0;
        QTest::newRow("extension mode takes the whole text")
            << true << "jpeg" << 1 << 3 << 2 << 3 << dot << "" << names << l({ "jpeg", "jpeg", "e3", "e4" }) << 0;
        QTest::newRow("extension mode: rows without a line are emptied")
            << true << "abcd\r\nx" << 1 << 3 << 3 << 5 << dot << "" << names << l({ "abcd", "x", "", "e4" }) << 0;
        QTest::newRow("name mode from 変換前 to 変換後")
            << true << "v" << 1 << 1 << 1 << 2 << dot << "" << l({ "v", "n2", "n3", "n4" }) << exts << 0;
        // In extension mode the dot splits nothing: the whole "v.w" is taken as the extension. The
        // cell ends up empty, as a bad extension does in
        // pasteValidatesExtensionsInExtensionModeOnly.
        QTest::newRow("extension mode from 拡張子 to ファイルパス")
            << true << "v.w" << 1 << 3 << 1 << 5 << dot << "" << names << l({ "", "e2", "e3", "e4" }) << 0;
        QTest::newRow("one value split, Yes")
            << true << "photo.jpg" << 1 << 2 << 2 << 3 << dot << "Y" << l({ "photo", "photo", "n3", "n4" })
            << l({ "jpg", "jpg", "e3", "e4" }) << 1;
        // Answering No doesn't spare the extension column. The whole text becomes the name, and e1
        // and e2 are emptied.
        QTest::newRow("one value split, No: whole into the name, extension emptied")
            << true << "photo.jpg" << 1 << 2 << 2 << 3 << dot << "N" << l({ "photo.jpg", "photo.jpg", "n3", "n4" })
            << l({ "", "", "e3", "e4" }) << 1;
        QTest::newRow("last split character, the whole rest after it")
            << true << "archive.tar.gz" << 1 << 2 << 1 << 3 << dot << "Y" << l({ "archive.tar", "n2", "n3", "n4" })
            << l({ "gz", "e2", "e3", "e4" }) << 1;
        QTest::newRow("a name with a dated day keeps it")
            << true << "2024.01.05 京都.jpeg" << 1 << 2 << 1 << 3 << dot << "Y"
            << l({ "2024.01.05 京都", "n2", "n3", "n4" }) << l({ "jpeg", "e2", "e3", "e4" }) << 1;
        QTest::newRow("no split character, no question: extension emptied")
            << true << "readme" << 1 << 1 << 1 << 4 << dot << "" << l({ "readme", "n2", "n3", "n4" })
            << l({ "", "e2", "e3", "e4" }) << 0;
        // Yes holds for the rest of the paste, so "b.tar.gz" is split without another question.
        // "c" has no dot and gets an empty extension, and row 4 has no line, so both its cells are
        // emptied.
        QTest::newRow("lines: Yes once splits every later line")
            << true << "a.txt\r\nb.tar.gz\r\nc" << 1 << 2 << 4 << 3 << dot << "Y" << l({ "a", "b.tar", "c", "n4" })
            << l({ "txt", "gz", "", "" }) << 1;
        // No holds for its own line only. "a.txt" and "b.txt" each ask, "c" has nothing to split,
        // which makes two questions.
        QTest::newRow("lines: No asks again at the next line")
            << true << "a.txt\r\nb.txt\r\nc" << 1 << 2 << 4 << 3 << dot << "NN" << l({ "a.txt", "b.txt", "c", "n4" })
            << l({ "", "", "", "" }) << 2;
        QTest::newRow("lines: No, then Yes") << true << "a.txt\r\nb.txt\r\nc.html" << 1 << 2 << 3 << 3 << dot << "NY"
                                             << l({ "a.txt", "b", "c", "n4" }) << l({ "", "txt", "html", "e4" }) << 2;
        // Splits at the last underscore, into "img_png" and "x.y". The dot has no meaning here,
        // and since both columns are written the extension isn't checked either.
        QTest::newRow("another split character")
            << true << "img_png_x.y" << 1 << 2 << 1 << 3 << "_"
            << "Y" << l({ "img_png", "n2", "n3", "n4" }) << l({ "x.y", "e2", "e3", "e4" }) << 1;
        QTest::newRow("extent above the anchor: no rows")
            << true << "abc" << 3 << 2 << 1 << 2 << dot << "" << names << exts << 0;
        // The header can't be overwritten: rows 0 to 2 become 1 to 2, the first line goes to row
        // 1, and "c" finds no row.
        QTest::newRow("header row current: rows from 1")
            << true << "a\r\nb\r\nc" << 0 << 2 << 2 << 2 << dot << "" << l({ "a", "b", "n3", "n4" }) << exts << 0;
        QTest::newRow("number column to 拡張子 writes both new-name columns")
            << true << "q" << 2 << 0 << 2 << 3 << dot << "" << l({ "n1", "q", "n3", "n4" })
            << l({ "e1", "", "e3", "e4" }) << 0;
        // Rows 1 and 3 get the text they already have. The undo step must count the one cell in
        // row 2 that really changed.
        QTest::newRow("a line its cell already holds, the next one not")
            << true << "n1\r\nx\r\nn3" << 1 << 2 << 3 << 2 << dot << "" << l({ "n1", "x", "n3", "n4" }) << exts << 0;
    }

    void paste()
    {
        QFETCH(bool, holdsText);
        QFETCH(QString, text);
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(int, rowSel);
        QFETCH(int, colSel);
        QFETCH(QString, splitChar);
        QFETCH(QString, answers);
        QFETCH(QStringList, names);
        QFETCH(QStringList, exts);
        QFETCH(int, questions);

        Fixture f(4);
        for (int r = 1; r <= 4; ++r) {
            f.app.list.setText(r, colAfter, QStringLiteral("n%1").arg(r));
            f.app.list.setText(r, colExt, QStringLiteral("e%1").arg(r));
        }
        const QStringList frame = f.frame();
        // The two fields are set separately because the table needs both an empty text and no text
        // at all.
        f.clipboard.holdsText = holdsText;
        f.clipboard.content = text;
        f.app.settings.pasteSplitChar = splitChar;
        for (const QChar a : answers)
            f.ui.answers.enqueue(a == QLatin1Char('Y') ? Answer::Yes : Answer::No);
        // Sets the four selection values one by one, so that extents above the anchor and a
        // current header row can be given as they stand.
        f.app.list.setRow(row);
        f.app.list.setCol(col);
        f.app.list.setRowSel(rowSel);
        f.app.list.setColSel(colSel);

        pasteIntoSelection(f.app);

        QCOMPARE(f.column(colAfter), names);
        QCOMPARE(f.column(colExt), exts);
        const auto asked = f.ui.shownOfKind(QStringLiteral("yesNo"));
        QCOMPARE(asked.size(), questions);
        // The question has to name the split character in use, so it is compared for each case and
        // not just for the dot.
        for (const auto &q : asked) {
            QCOMPARE(q.text, ::splitQuestionText(splitChar));
            QCOMPARE(q.title, QStringLiteral("Vemora"));
        }
        QVERIFY(f.ui.unexpected.isEmpty());
        QCOMPARE(f.frame(), frame);
        QCOMPARE(f.column(colBefore),
            (QStringList { QStringLiteral("f1.txt"), QStringLiteral("f2.txt"), QStringLiteral("f3.txt"),
                QStringLiteral("f4.txt") }));
        // True for every case of the table, including those where no cell was written.
        QVERIFY(f.app.state.renamePending);

        // The step gives back exactly the cells the paste overwrote, and
        // takes the paste again.
        QStringList oldNames;
        QStringList oldExts;
        qint64 changedCells = 0;
        for (int r = 1; r <= 4; ++r) {
            oldNames << QStringLiteral("n%1").arg(r);
            oldExts << QStringLiteral("e%1").arg(r);
            // Each comparison adds 0 or 1. "photo.jpg" split over two rows changes two names and
            // two extensions, which makes 4.
            changedCells += (names.at(r - 1) != oldNames.last()) + (exts.at(r - 1) != oldExts.last());
        }
        // A paste that changes no cell must leave no undo step. This also relies on the setText
        // calls above not recording one themselves.
        QCOMPARE(f.app.list.canUndo(), changedCells > 0);
        if (changedCells > 0) {
            QCOMPARE(f.app.list.history().nextUndo()->cellCount(), changedCells);
            QVERIFY(f.app.list.undo());
            QCOMPARE(f.column(colAfter), oldNames);
            QCOMPARE(f.column(colExt), oldExts);
            QVERIFY(f.app.list.redo());
            QCOMPARE(f.column(colAfter), names);
            QCOMPARE(f.column(colExt), exts);
        }
    }

    void pasteEndsWithCommandsAndPending()
    {
        Fixture f;
        f.fillExample();
        f.app.list.selectBlock(1, 2, 2, 3);
        // Nothing will be written, and still the closing part of the command has to run: the
        // commands are enabled and the rename is pending.
        f.clipboard.holdsText = false; // say, an image
        pasteIntoSelection(f.app);
        QCOMPARE(f.column(colAfter), (QStringList { QStringLiteral("report"), QStringLiteral("photo") }));
        QVERIFY(f.app.state.renamePending);
        QVERIFY(commandEnabled(f.app.commands, QStringLiteral("mFileN")));
        QVERIFY(commandEnabled(f.app.commands, QStringLiteral("mcut")));

        // In a list without files the paste writes but sets nothing pending.
        Fixture empty;
        // Takes away the loaded state the constructor set up. Row 1 is still there afterwards and
        // accepts the text.
        resetList(empty.app);
        empty.app.list.selectBlock(1, 2, 1, 2);
        empty.clipboard.hold(QStringLiteral("x"));
        pasteIntoSelection(empty.app);
        QCOMPARE(empty.app.list.text(1, colAfter), QStringLiteral("x"));
        QVERIFY(!empty.app.state.renamePending);
    }

    // A copy of many rows keeps the window painting too: one task counted in
    // rows, the commands waiting, and the whole block on the clipboard.
    void copyShowsItsProgressWithTheCommandsDisabled()
    {
        const int rows = 3000;
        Fixture f(rows);
        ScriptedProgress progress;
        f.app.progress = &progress;
        bool busyThroughout = true;
        // One turn with the commands enabled makes the flag false for good, so the single check
        // after the copy covers the whole task.
        progress.duringTask = [&] { busyThroughout = busyThroughout && f.app.commands.isBusy(); };
        f.app.list.selectBlock(1, colBefore, rows, colBefore);

        copySelection(f.app);

        QVERIFY(busyThroughout);
        QCOMPARE(progress.texts(), QStringList { QStringLiteral("コピーしています") });
        QCOMPARE(progress.tasks.first().total, qint64(rows));
        QCOMPARE(progress.tasks.first().done.last(), qint64(rows));
        QCOMPARE(progress.open, 0);
        QVERIFY(!f.app.commands.isBusy());
        const QStringList lines = f.clipboard.text().split(crLf);
        // Also shows that no line end follows the last row, since split would then return 3001
        // parts.
        QCOMPARE(lines.size(), rows);
        QCOMPARE(lines.last(), QStringLiteral("f%1.txt").arg(rows));
    }

    // A paste of many lines is one task of the progress window, counted in
    // rows written, that the fit of the columns goes on; the commands wait
    // meanwhile, and the rows written so far are in the list at every turn.
    void pasteShowsItsProgressWithTheCommandsDisabled()
    {
        const int rows = 3000;
        Fixture f(rows);
        ScriptedProgress progress;
        f.app.progress = &progress;
        f.app.settings.fitColumnsAfterEdit = true;
        // Both ways of measuring give 100 per character, so the fitted width is the same whichever
        // of them is used.
        f.app.measure = [](const QString &t) { return int(t.size()) * 100; };
        f.app.measureTexts = [](const QVector<QStringView> &texts, QVector<int> &widths) {
            for (const QStringView t : texts)
                widths.append(int(t.size()) * 100);
        };
        QString text;
        // Each name is "n" and 30 digits padded with zeros, 31 characters. At 100 each that is the
        // width of 3100 expected at the end.
        for (int r = 1; r <= rows; ++r)
            text += QStringLiteral("n%1").arg(r, 30, 10, QLatin1Char('0')) + crLf;
        f.clipboard.hold(text);
        f.app.list.selectBlock(1, colAfter, rows, colAfter);
        // Faults are collected here and compared after the paste, because a QCOMPARE inside the
        // callback would return from the lambda and not from the test.
        QStringList faults;
        progress.duringTask = [&] {
            const qint64 done = progress.tasks.last().done.last();
            if (!f.app.commands.isBusy())
                faults << QStringLiteral("commands enabled at %1").arg(done);
            // The fixture leaves 変換後 empty, so text in a cell means the paste has written it. With
            // rows counted from 1, the number of rows done is also the number of the last row
            // written.
            if (done > 0 && f.app.list.text(int(done), colAfter).isEmpty())
                faults << QStringLiteral("row %1 not written at its turn").arg(done);
        };

        pasteIntoSelection(f.app);

        QCOMPARE(faults, QStringList());
        QCOMPARE(progress.texts(), QStringList { QStringLiteral("貼り付けています") });
        QCOMPARE(progress.tasks.first().total, qint64(rows));
        QCOMPARE(progress.tasks.first().done.last(), qint64(rows));
        QCOMPARE(progress.open, 0);
        QVERIFY(!f.app.commands.isBusy());
        QCOMPARE(f.app.list.colWidth(colAfter), 3100);
    }

    // A paste was cut at 32,767 characters, about 2,000 lines of names: a
    // list of tens of thousands of files takes one line per row.
    void pasteOfFortyThousandLinesFillsEveryRow()
    {
        const int rows = 40000;
        Fixture f(rows);
        QString text;
        // The longest line, "name40000" with its CR LF, has 11 characters, so 12 per row is enough
        // to build the text without growing it.
        text.reserve(rows * 12);
        for (int r = 1; r <= rows; ++r)
            text += QStringLiteral("name%1\r\n").arg(r);
        f.clipboard.hold(text);
        // Covers both new-name columns, so each line is looked at for the split character. None
        // has a dot, hence no question may be asked, not even once in 40,000 lines.
        f.app.list.selectBlock(1, colAfter, rows, colExt);

        pasteIntoSelection(f.app);

        QCOMPARE(f.app.list.rows(), rows + 1);
        for (int r = 1; r <= rows; ++r) {
            // Compared by hand so that a failure names its row, which a plain QCOMPARE in the loop
            // would not.
            if (f.app.list.text(r, colAfter) != QStringLiteral("name%1").arg(r))
                QFAIL(qPrintable(QStringLiteral("row %1 holds %2").arg(r).arg(f.app.list.text(r, colAfter))));
            QVERIFY(f.app.list.text(r, colExt).isEmpty());
        }
        QVERIFY(f.ui.shownOfKind(QStringLiteral("yesNo")).isEmpty());
        QVERIFY(f.ui.unexpected.isEmpty());
        QVERIFY(f.app.state.renamePending);
    }

    void pasteFitsColumnsWhenAsked()
    {
        Fixture f;
        f.fillExample();
        f.app.measure = [](const QString &t) { return t == QLatin1String("abc") ? 3000 : 10; };
        f.app.list.selectBlock(1, 2, 1, 2);
        f.clipboard.hold(QStringLiteral("abc"));
        pasteIntoSelection(f.app);
        QCOMPARE(f.app.list.colWidth(colAfter), 1800);
        f.app.settings.fitColumnsAfterEdit = true;
        // Pastes the same "abc" again. The cell doesn't change, yet the column is fitted, so the
        // fit doesn't depend on a changed text.
        pasteIntoSelection(f.app);
        QCOMPARE(f.app.list.colWidth(colAfter), 3000);
    }

    void pasteValidatesExtensionsInExtensionModeOnly()
    {
        // Extension mode: the pasted rows are checked and a bad one is emptied with one warning.
        Fixture f(3);
        f.app.list.selectBlock(1, 3, 3, 3);
        // Of the three lines two are bad: one has a hyphen, the other full-width letters. Both are
        // emptied, and one warning covers them.
        f.clipboard.hold(QStringLiteral("mp3\r\nt-x\r\nｔｘ"));
        pasteIntoSelection(f.app);
        QCOMPARE(f.column(colExt), (QStringList { QStringLiteral("mp3"), QString(), QString() }));
        QCOMPARE(f.ui.shownOfKind(QStringLiteral("warning")).size(), 1);

        // Both columns: the current column is 変換後, so nothing is checked.
        Fixture both(2);
        both.app.list.selectBlock(1, 2, 2, 3);
        // The split gives the extension "t-x", the same text that was emptied above. Here it stays
        // in both rows.
        both.clipboard.hold(QStringLiteral("a.t-x"));
        both.ui.answers.enqueue(Answer::Yes);
        pasteIntoSelection(both.app);
        QCOMPARE(both.column(colExt), (QStringList { QStringLiteral("t-x"), QStringLiteral("t-x") }));
        QVERIFY(both.ui.shownOfKind(QStringLiteral("warning")).isEmpty());
    }

    void planPasteOneValueAsksOnce()
    {
        int asked = 0;
        const QVector<PasteRow> plan
            = planPaste(QStringLiteral("a.b"), PasteMode::NameAndExtension, 5460, QStringLiteral("."), [&] {
                  // The callback stands for the question to the user, and true means Yes. One
                  // value for 5460 rows must ask once and not once per row.
                  ++asked;
                  return true;
              });
        QCOMPARE(asked, 1);
        QCOMPARE(plan.size(), 5460);
        QCOMPARE(plan.last().name, QStringLiteral("a"));
        QCOMPARE(plan.last().ext, QStringLiteral("b"));
        // A negative number of rows gives an empty plan.
        QVERIFY(planPaste(QStringLiteral("x"), PasteMode::Name, -3, QStringLiteral("."), {}).isEmpty());
        // An empty split character never splits, and no callback means No.
        QVERIFY(!containsSplitChar(QStringLiteral("abc"), QString()));
        const QVector<PasteRow> unasked
            = planPaste(QStringLiteral("p.q\r\n"), PasteMode::NameAndExtension, 1, QStringLiteral("."), {});
        QCOMPARE(unasked.first().name, QStringLiteral("p.q"));
        QCOMPARE(unasked.first().ext, QString());
    }

    // Copying 変換後 and 拡張子 and pasting the text back with Yes gives both
    // columns back exactly: dotted names, long names and extensions, empty
    // extensions, in a block of rows and one row at a time.
    void roundTrip_data()
    {
        // Works because a copy always writes the dot and a paste splits at the last one. New rows
        // must keep dots out of the extensions: "a" with "b.c" would be copied as "a.b.c" and come
        // back as "a.b" with "c".
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("exts");
        const QString longName = QStringLiteral("長い名前").repeated(60);
        QTest::newRow("dotted names") << QStringList {
            QStringLiteral("2024.01.05 京都"), QStringLiteral("archive.tar"), QStringLiteral("v1.2.3")
        } << QStringList { QStringLiteral("jpeg"), QStringLiteral("gz"), QStringLiteral("txt") };
        // "2024.01.05" is copied as "2024.01.05." and "a.b." as "a.b..", so the last dot is always
        // the added one and the name's own dots survive.
        QTest::newRow("empty extensions, dotted or not")
            << QStringList { QStringLiteral("photo"), QStringLiteral("2024.01.05"), QStringLiteral("a.b.") }
            << QStringList { QString(), QString(), QString() };
        QTest::newRow("long names and extensions")
            << QStringList { longName, QStringLiteral("report"), QStringLiteral("x") }
            << QStringList { QStringLiteral("html"), QStringLiteral("docx"), QStringLiteral("abcdefghij0123456789") };
        // Two empty cells are copied as a single dot and split back into two empty texts. The
        // comma in "a,b" does no harm, since the one join between these two columns is the dot.
        QTest::newRow("empty names, the delimiter in a name") << QStringList { QString(), QString(),
            QStringLiteral("a,b") } << QStringList { QStringLiteral("gz"), QString(), QStringLiteral("heic") };
    }
    void roundTrip()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, exts);
        const int n = int(names.size());
        Fixture f(n);
        const auto fill = [&] {
            for (int r = 1; r <= n; ++r) {
                f.app.list.setText(r, colAfter, names.at(r - 1));
                f.app.list.setText(r, colExt, exts.at(r - 1));
            }
        };
        // Overwrites both columns between copy and paste, so a cell the paste failed to write
        // can't pass with its old content.
        const auto empty = [&] {
            for (int r = 1; r <= n; ++r) {
                f.app.list.setText(r, colAfter, QStringLiteral("other"));
                f.app.list.setText(r, colExt, QStringLiteral("zzz"));
            }
        };

        fill();
        f.app.list.selectBlock(1, colAfter, n, colExt);
        copySelection(f.app);
        empty();
        // One Yes is enough for the whole block, because it holds for the later lines as well.
        f.ui.answers.enqueue(Answer::Yes);
        pasteIntoSelection(f.app);
        QCOMPARE(f.column(colAfter), names);
        QCOMPARE(f.column(colExt), exts);

        // A block is copied with line ends and pasted as lines, but a single row has none and is
        // pasted as one value. The loop takes that second way, with one question per row.
        for (int r = 1; r <= n; ++r) {
            fill();
            f.app.list.selectBlock(r, colAfter, r, colExt);
            copySelection(f.app);
            empty();
            f.ui.answers.enqueue(Answer::Yes);
            pasteIntoSelection(f.app);
            QCOMPARE(f.app.list.text(r, colAfter), names.at(r - 1));
            QCOMPARE(f.app.list.text(r, colExt), exts.at(r - 1));
        }
        QVERIFY(f.ui.unexpected.isEmpty());
        QVERIFY(f.ui.shownOfKind(QStringLiteral("warning")).isEmpty());
    }

    // The names of 5,000 rows, over 50,000 characters, each whole in its row.
    void pasteOfFiftyThousandCharacters()
    {
        const int n = 5000;
        Fixture f(n);
        QString text;
        // Each line has 13 characters and a CR LF, so 5000 lines make 75,000 characters, well over
        // the bound checked below.
        for (int r = 1; r <= n; ++r)
            text += QStringLiteral("f_%1_京都の写真\r\n").arg(r, 5, 10, QLatin1Char('0'));
        QVERIFY(text.size() > 50000);
        f.clipboard.hold(text);
        f.app.list.selectBlock(1, colAfter, n, colAfter);
        pasteIntoSelection(f.app);
        QCOMPARE(f.app.list.text(1928, colAfter), QStringLiteral("f_01928_京都の写真"));
        QCOMPARE(f.app.list.text(n, colAfter), QStringLiteral("f_05000_京都の写真"));
        // Neither a question nor a warning: the names have no dot, only 変換後 is selected, and there
        // are as many lines as rows.
        QVERIFY(f.ui.shown.isEmpty());
    }

    // The message depends on lines, not characters, and is due only when there are more lines than
    // selected rows. Trailing line ends are stripped before counting, so "a\r\nb\r\n\r\n\r\n" is
    // two lines and fits two rows.
    void pasteSaysHowManyLinesWereLeftOut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rowSel"); // from row 1, in 変換後
        QTest::addColumn<QString>("message"); // empty: nothing is said
        QTest::newRow("lines fill the selection: nothing said") << "a\r\nb\r\nc" << 3 << QString();
        QTest::newRow("fewer lines than rows: nothing said") << "a\r\nb\r\n" << 3 << QString();
        QTest::newRow("one value fills every row: nothing said") << "a" << 1 << QString();
        QTest::newRow("trailing line ends are no lines") << "a\r\nb\r\n\r\n\r\n" << 2 << QString();
        // The arguments are the lines pasted, the rows selected and the lines left over: 4, 2 and
        // 2.
        QTest::newRow("two lines more than the selection") << "a\r\nb\r\nc\r\nd" << 2 << ::linesLeftOutText(4, 2, 2);
        QTest::newRow("more lines than the list")
            << QStringLiteral("x\r\n").repeated(30) << 4 << ::linesLeftOutText(30, 4, 26);
    }
    void pasteSaysHowManyLinesWereLeftOut()
    {
        QFETCH(QString, text);
        QFETCH(int, rowSel);
        QFETCH(QString, message);
        Fixture f(4);
        f.clipboard.hold(text);
        f.app.list.selectBlock(1, colAfter, rowSel, colAfter);
        pasteIntoSelection(f.app);
        const auto warnings = f.ui.shownOfKind(QStringLiteral("warning"));
        QCOMPARE(warnings.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) {
            QCOMPARE(warnings.first().text, message);
            QCOMPARE(warnings.first().title, QStringLiteral("Vemora"));
            // The lines that fit are pasted all the same.
            QCOMPARE(f.app.list.text(rowSel, colAfter).isEmpty(), false);
        }
    }

    void linesLeftOutText()
    {
        // All three numbers appear in the text, the last being 7000 - 5460 = 1540.
        QCOMPARE(::linesLeftOutText(7000, 5460, 1540),
            QStringLiteral("貼り付ける内容は7000行ありますが、選択された行は5460行です。\r\n"
                           "残りの1540行は貼り付けませんでした。"));
    }

    void roundTripOfAFullList()
    {
        const int rows = 5460; // a full list before lists grew
        Fixture f(rows);
        for (int r = 1; r <= rows; ++r)
            f.app.list.setText(r, colAfter, QString::number(r % 1000));
        f.app.list.selectBlock(1, 2, rows, 2);
        copySelection(f.app);
        const QString copied = f.clipboard.content;
        // One line end fewer than rows, since none follows the last row.
        QCOMPARE(copied.count(crLf), rows - 1);

        // Changed in another program: every name gets a prefix.
        QString changed;
        // Here the last line does end in CR LF, unlike the copied text. It is stripped before the
        // split, so there are still 5460 lines and no warning is due.
        for (int r = 1; r <= rows; ++r)
            changed += QStringLiteral("p%1\r\n").arg(r % 1000);
        f.clipboard.hold(changed);
        pasteIntoSelection(f.app);
        QCOMPARE(f.app.list.text(1, colAfter), QStringLiteral("p1"));
        // 5460 % 1000 is 460. The last row is checked because a shortened or shifted paste would
        // show there first.
        QCOMPARE(f.app.list.text(rows, colAfter), QStringLiteral("p460"));
        QCOMPARE(f.app.list.text(rows, colNumber), QStringLiteral("5460"));
    }

    // Thousands of cells written, the list's watchers told once.
    void aPasteTellsTheListOnce()
    {
        const int rows = 5000;
        Fixture f(rows);
        f.app.list.selectBlock(1, colAfter, rows, colAfter);
        QString lines;
        for (int r = 1; r <= rows; ++r)
            lines += QStringLiteral("n%1\r\n").arg(r);
        f.clipboard.hold(lines);
        // The spies are attached after the fixture and the selection are set up, so they count the
        // signals of the paste alone.
        QSignalSpy texts(&f.app.list, &RenameList::textsChanged);
        QSignalSpy shape(&f.app.list, &RenameList::shapeChanged);
        pasteIntoSelection(f.app);
        QCOMPARE(f.app.list.text(rows, colAfter), QStringLiteral("n5000"));
        QCOMPARE(texts.count(), 1);
        // One signal covers the whole block: first and last row, then first and last column.
        QCOMPARE(texts.at(0), (QList<QVariant> { 1, rows, int(colAfter), int(colAfter) }));
        // As many lines as rows, so the paste only changes texts and the grid keeps its size.
        QCOMPARE(shape.count(), 0);
    }
};

// Runs without a GUI application object, so nothing used by these tests may need a window or a
// real clipboard. The moc file is included below because the Q_OBJECT class is defined in a source
// file and not in a header.
QTEST_GUILESS_MAIN(TestClipboardOps)
#include "tst_clipboardops.moc"
