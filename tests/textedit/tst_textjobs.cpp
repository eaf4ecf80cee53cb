#include "app/appstate.h"
#include "app/celledit.h"
#include "app/listoperations.h"
#include "list/editbox.h"
#include "scriptedprogress.h"
#include "scripteduserinterface.h"
#include "textedit/textchangemodel.h"
#include "textedit/texteditquestions.h"
#include "textedit/textjob.h"
#include "textedit/textsearch.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

// The data tables pass these enums through QVariant, which needs them known as metatypes. The
// macro must stand at global scope, so it cannot move into the namespace below.
Q_DECLARE_METATYPE(TextSource)
Q_DECLARE_METATYPE(OutputColumn)

namespace {

/// Answers the preview from a queue and keeps what it was shown.
class ScriptedTextEditQuestions : public TextEditQuestions {
public:
    // Used up front to back, one for each preview. A test that queues none has its job declined.
    QList<bool> answers;
    // Holds whole plans, so a test can still look at the changes once the job has finished.
    QList<TextJobPlan> asked;
    bool confirmChanges(const TextJobPlan &plan) override
    {
        // Recorded before the answer is chosen, so a declined preview counts as asked too.
        asked.append(plan);
        return answers.isEmpty() ? false : answers.takeFirst();
    }
};

/// The texts of a column of rows 1.., joined by "|".
QStringList cells(const char *joined)
{
    // Empty parts are kept, so four bars make five cells: "|tgz|||" is an empty row 1, "tgz" in
    // row 2 and three empty rows. That matches the default length of column().
    return QString::fromUtf8(joined).split(QLatin1Char('|'));
}

// Writes each change as row:old>new, separated by spaces, so a whole plan compares as one string.
// A cell that gets emptied ends in ">", as in "2:tgz>". Both texts go in through one arg() call,
// so a percent sign in the old text is not taken for a placeholder.
QString describe(const QVector<TextChange> &changes)
{
    QStringList out;
    for (const TextChange &c : changes)
        out << QStringLiteral("%1:%2>%3").arg(c.row).arg(c.oldText, c.newText);
    return out.join(QLatin1Char(' '));
}

} // namespace

class TestTextJobs : public QObject {
    Q_OBJECT

private:
    // Replaced by init() before every test function and every data row, so nothing written by one
    // case reaches the next.
    std::unique_ptr<AppState> m_app;
    ScriptedUserInterface m_ui;
    ScriptedTextEditQuestions m_questions;
    PlainEditBox m_box;

    AppState &app() { return *m_app; }

    // Sets all four cells, so calling it for a row already in use replaces that row; leaving out
    // the last two arguments clears the cells of an earlier file.
    void addFile(int row, const QString &name, const QString &after = QString(), const QString &ext = QString())
    {
        app().list.setText(row, colBefore, name);
        app().list.setText(row, colPath, QStringLiteral("/d/") + name);
        app().list.setText(row, colAfter, after);
        app().list.setText(row, colExt, ext);
    }

    /// A search over the list with the form set for a job.
    std::unique_ptr<TextSearch> search(SearchColumn column, OutputColumn output)
    {
        // The search works on the current application state and the fixture's questions, so it
        // must not be kept beyond the test that made it. Tests that need other rows or another
        // preview change them afterwards.
        auto s = std::make_unique<TextSearch>(app());
        s->setQuestions(&m_questions);
        s->selectColumn(column);
        s->selectOutput(output);
        s->selectRows(SearchRows::All);
        return s;
    }

    // Starts at row 1, as row 0 holds no file. The default of five goes one row past the four
    // files of init(), so a job writing behind the last file would show up.
    QStringList column(int col, int rows = 5)
    {
        QStringList out;
        for (int r = 1; r <= rows; ++r)
            out << app().list.text(r, col);
        return out;
    }

private Q_SLOTS:
    void init()
    {
        m_app = std::make_unique<AppState>();
        // Assigned in place rather than created anew, so the address handed to the state below
        // stays the same. Leftover messages and answers from the previous case are dropped.
        m_ui = ScriptedUserInterface();
        m_questions = ScriptedTextEditQuestions();
        app().ui = &m_ui;
        app().editBox = &m_box;
        // Fixed sizes in place of real font metrics, as the program runs without a GUI: 100 units
        // a character, so "readme" measures 600.
        app().measure = [](const QString &t) { return int(t.size()) * 100; };
        app().cellRect = [](int row, int col) { return QRect(col * 1000, row * 255, 1000, 255); };
        resetList(app());
        // The four rows cover the cases the tests rely on: both output cells empty, both filled, a
        // name whose only dot comes first, and a name with no dot.
        addFile(1, QStringLiteral("IMG_0001.JPG"));
        addFile(2, QStringLiteral("archive.tar.gz"), QStringLiteral("backup"), QStringLiteral("tgz"));
        addFile(3, QStringLiteral(".bashrc"));
        addFile(4, QStringLiteral("readme"));
        renumberRows(app().list);
        markListLoaded(app());
    }

    // The output column decides which half of the current name is meant whenever the name itself
    // is read, so the same source and row appear with both outputs.
    void sourceText_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<TextSource>("source");
        QTest::addColumn<OutputColumn>("output");
        QTest::addColumn<QString>("expected");
        const auto A = OutputColumn::After;
        const auto E = OutputColumn::Ext;
        QTest::newRow("変換前 into 変換後: the name without extension") << 1 << TextSource::Before << A << "IMG_0001";
        QTest::newRow("変換前 into 拡張子: the extension alone") << 1 << TextSource::Before << E << "JPG";
        QTest::newRow("変換前, two dots: cut at the last") << 2 << TextSource::Before << A << "archive.tar";
        QTest::newRow("変換前, two dots, extension") << 2 << TextSource::Before << E << "gz";
        QTest::newRow("変換前, a hidden name has no extension") << 3 << TextSource::Before << A << ".bashrc";
        QTest::newRow("変換前, a hidden name's extension is empty") << 3 << TextSource::Before << E << "";
        QTest::newRow("変換後 filled: the cell") << 2 << TextSource::After << A << "backup";
        QTest::newRow("変換後 empty: the current name without extension") << 1 << TextSource::After << A << "IMG_0001";
        QTest::newRow("拡張子 filled: the cell") << 2 << TextSource::Ext << E << "tgz";
        QTest::newRow("拡張子 empty: the current extension") << 1 << TextSource::Ext << E << "JPG";
        QTest::newRow("拡張子 empty, no extension") << 4 << TextSource::Ext << E << "";
    }

    void sourceText()
    {
        QFETCH(int, row);
        QFETCH(TextSource, source);
        QFETCH(OutputColumn, output);
        // QTEST compares with the "expected" column of the data row being run.
        QTEST(jobSourceText(app().list, row, source, output), "expected");
    }

    // The old text of a change is what the output cell means: its text, or
    // for an empty cell the current name's part it stands for.
    void planReadsAndMeans_data()
    {
        QTest::addColumn<TextSource>("source");
        QTest::addColumn<OutputColumn>("output");
        QTest::addColumn<bool>("constant"); // the rule gives text; else it appends it
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("changes");
        const auto A = OutputColumn::After;
        const auto E = OutputColumn::Ext;
        QTest::newRow("変換後 into itself") << TextSource::After << A << false << "_新"
                                            << "1:IMG_0001>IMG_0001_新 2:backup>backup_新 3:.bashrc>.bashrc_新 "
                                               "4:readme>readme_新";
        // Row 1 is missing from the result: its empty cell already stands for "IMG_0001", so the
        // rule's text is no change there.
        QTest::newRow("変換後 into itself, to what an empty cell means")
            << TextSource::After << A << true << "IMG_0001"
            << "2:backup>IMG_0001 3:.bashrc>IMG_0001 4:readme>IMG_0001";
        // Rows 3 and 4 have neither a cell nor an extension in the name, so their old text is
        // empty and appending gives just "2".
        QTest::newRow("拡張子 into itself") << TextSource::Ext << E << false << "2"
                                            << "1:JPG>JPG2 2:tgz>tgz2 3:>2 4:>2";
        // Row 1 drops out again, this time because its empty extension cell stands for "JPG".
        QTest::newRow("変換後 into 拡張子") << TextSource::After << E << true << "JPG"
                                            << "2:tgz>JPG 3:>JPG 4:>JPG";
        QTest::newRow("拡張子 into 変換後") << TextSource::Ext << A << true << "IMG_0001"
                                            << "2:backup>IMG_0001 3:.bashrc>IMG_0001 4:readme>IMG_0001";
        QTest::newRow("変換前 into 変換後, to the name itself") << TextSource::Before << A << true << "readme"
                                                                << "1:IMG_0001>readme 2:backup>readme 3:.bashrc>readme";
    }

    void planReadsAndMeans()
    {
        QFETCH(TextSource, source);
        QFETCH(OutputColumn, output);
        QFETCH(bool, constant);
        QFETCH(QString, text);
        // Plans directly, without a search form or preview. Rows 1 and 4 are both included, and
        // the lambda plays the part of the job's rule.
        const TextJobPlan plan = planTextJob(
            app().list, source, output, 1, 4, [&](const QString &read) { return constant ? text : read + text; });
        QTEST(describe(plan.changes), "changes");
        QVERIFY(!plan.extensionsEmptied);
    }

    void replaceBeforeIntoAfterAndExt_data()
    {
        QTest::addColumn<OutputColumn>("output");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("changes");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QStringList>("ext");
        // Matching ignores case by default, so "img_" finds "IMG_". Row 2 reads "archive.tar" and
        // finds nothing, so its cell keeps "backup": a row without a match is not overwritten with
        // the text that was read.
        QTest::newRow("into 変換後") << OutputColumn::After << "img_"
                                     << "photo-"
                                     << "1:IMG_0001>photo-0001" << cells("photo-0001|backup|||") << cells("|tgz|||");
        QTest::newRow("into 拡張子, case off") << OutputColumn::Ext << "jpg"
                                               << "jpeg"
                                               << "1:JPG>jpeg" << cells("|backup|||") << cells("jpeg|tgz|||");
        // The text searched is the "gz" of the name, while the old text shown is the cell's "tgz".
        // Searching the cell instead would have given "txz".
        QTest::newRow("into 拡張子 over a filled cell") << OutputColumn::Ext << "gz"
                                                        << "xz"
                                                        << "2:tgz>xz" << cells("|backup|||") << cells("|xz|||");
    }

    void replaceBeforeIntoAfterAndExt()
    {
        QFETCH(OutputColumn, output);
        QFETCH(QString, search);
        QFETCH(QString, replacement);
        // The fetched variable "search" hides the method of that name, hence the explicit this.
        auto s = this->search(SearchColumn::Before, output);
        s->setSearchText(search);
        s->setReplacement(replacement);
        m_questions.answers << true;
        // Has to be connected before the job runs, or the signal would be missed.
        QSignalSpy told(&app().list, &RenameList::textsChanged);
        s->replaceAll();
        QCOMPARE(m_questions.asked.size(), 1);
        QTEST(describe(m_questions.asked.first().changes), "changes");
        QTEST(column(colAfter), "after");
        QTEST(column(colExt), "ext");
        QCOMPARE(told.size(), 1);
        QVERIFY(app().state.renamePending);
        QVERIFY(m_ui.shown.isEmpty());
    }

    void positionRuleAndWholeCell()
    {
        // Rows 1 and 2 of init() are replaced; rows 3 and 4 stay, and hold no "_" to match.
        addFile(1, QStringLiteral("a_b_c.txt"));
        addFile(2, QStringLiteral("x_y.txt"), QStringLiteral("abc"));
        auto s = search(SearchColumn::After, OutputColumn::After);
        QVERIFY(s->form().positionRuleEnabled);
        s->setSearchText(QStringLiteral("_"));
        s->setReplacement(QStringLiteral("-"));
        // Counted from the left, the second "_" of "a_b_c" is the one before "c", so only that one
        // becomes "-".
        s->selectPositionSide(RuleSide::Left);
        s->setNthText(QStringLiteral("2"));
        m_questions.answers << true;
        s->replaceAll();
        // Row 2's 変換後 "abc" holds no "_" at all: it stays.
        QCOMPARE(describe(m_questions.asked.last().changes), QStringLiteral("1:a_b_c>a_b-c"));

        // With whole cells the rule is off: the cell equal to the search is replaced whole.
        s->setWholeCell(true);
        // The side and the number 2 are still set in the form. They no longer count, or "abc",
        // which matches only once, would not be replaced below.
        QVERIFY(!s->form().positionRuleEnabled);
        s->setSearchText(QStringLiteral("ABC"));
        s->setReplacement(QStringLiteral("new"));
        m_questions.answers << true;
        s->replaceAll();
        QCOMPARE(describe(m_questions.asked.last().changes), QStringLiteral("2:abc>new"));

        // A position that is no number is refused before anything is read.
        s->setWholeCell(false);
        s->setNthText(QStringLiteral("x"));
        // Remembers the number of previews so far; an unchanged count shows that the refused job
        // never got as far as asking.
        const int asked = int(m_questions.asked.size());
        s->replaceAll();
        QCOMPARE(m_questions.asked.size(), asked);
        QCOMPARE(
            m_ui.shownOfKind(QStringLiteral("warning")).last().text, ruleNumberMessage(QStringLiteral("?番目"), 1));
    }

    void cancelWritesNothing()
    {
        auto s = search(SearchColumn::Before, OutputColumn::After);
        s->setSearchText(QStringLiteral("a"));
        s->setReplacement(QStringLiteral("b"));
        m_questions.answers << false;
        s->replaceAll();
        // The preview did appear, as "a" occurs in rows 2, 3 and 4, so it is the answer that keeps
        // the cells unchanged.
        QCOMPARE(m_questions.asked.size(), 1);
        QCOMPARE(column(colAfter), cells("|backup|||"));
        QVERIFY(!app().state.renamePending);
    }

    void refusedPatternWritesNothing()
    {
        auto s = search(SearchColumn::Before, OutputColumn::After);
        // The pattern has 7 characters and lacks its closing parenthesis at the end, so the
        // message below names position 8, counted from 1.
        s->setSearchText(QStringLiteral("IMG(\\d+"));
        s->setRegex(true);
        s->replaceAll();
        QVERIFY(m_questions.asked.isEmpty());
        QCOMPARE(m_ui.shownOfKind(QStringLiteral("warning")).size(), 1);
        const QString message = m_ui.shown.last().text;
        QVERIFY2(message.contains(QStringLiteral("missing closing parenthesis")), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("8 文字目")), qPrintable(message));
        QCOMPARE(column(colAfter), cells("|backup|||"));
        QVERIFY(!app().state.renamePending);
    }

    void nothingToChangeSaysSo()
    {
        auto s = search(SearchColumn::After, OutputColumn::After);
        s->setSearchText(QStringLiteral("zzz"));
        s->setReplacement(QStringLiteral("y"));
        s->replaceAll();
        // With no changes there is nothing to confirm: the preview is skipped and a plain message,
        // not a warning, is shown.
        QVERIFY(m_questions.asked.isEmpty());
        QCOMPARE(m_ui.shownOfKind(QStringLiteral("message")).size(), 1);
        QCOMPARE(m_ui.shown.last().text, QStringLiteral("変更される行はありません。"));
    }

    void offendingExtensionsEmptiedWithOneWarning()
    {
        addFile(4, QStringLiteral("c.png"), QString(), QStringLiteral("png"));
        addFile(5, QStringLiteral("d.gif"), QString(), QStringLiteral("gif"));
        auto s = search(SearchColumn::Ext, OutputColumn::Ext);
        // Every extension gets a "." in front: not an extension any more.
        s->setSearchText(QStringLiteral("^"));
        s->setRegex(true);
        s->setReplacement(QStringLiteral("."));
        m_questions.answers << true;
        s->replaceAll();
        // Results such as ".tgz" are turned into empty text. Rows 1 and 3 are not listed, since
        // their cells are empty already and emptying them changes nothing.
        QCOMPARE(describe(m_questions.asked.first().changes), QStringLiteral("2:tgz> 4:png> 5:gif>"));
        QCOMPARE(column(colExt), cells("||||"));
        // One warning covers the whole job, although three rows were emptied.
        QCOMPARE(m_ui.shownOfKind(QStringLiteral("warning")).size(), 1);
        QCOMPARE(m_ui.shown.last().text, QString::fromUtf8(invalidExtensionWarning));
    }

    void rowChoiceAndCurrentRow()
    {
        for (int r = 1; r <= 4; ++r)
            addFile(r, QStringLiteral("f%1.txt").arg(r));
        auto s = search(SearchColumn::Before, OutputColumn::After);
        s->setSearchText(QStringLiteral("f"));
        s->setReplacement(QStringLiteral("g"));
        m_questions.answers << true << true;
        app().list.selectBlock(2, colAfter, 3, colAfter);
        s->selectRows(SearchRows::Selection);
        s->replaceAll();
        QCOMPARE(describe(m_questions.asked.last().changes), QStringLiteral("2:f2>g2 3:f3>g3"));
        // 置換(&R): the current row alone.
        app().list.setRow(4);
        // The form is still set to the selection, but this command goes by the current row.
        s->replaceCurrent();
        QCOMPARE(describe(m_questions.asked.last().changes), QStringLiteral("4:f4>g4"));
        // Row 1 would have matched as well; it stays empty because neither job included it.
        QCOMPARE(column(colAfter), cells("|g2|g3|g4|"));
    }

    void insertDeleteAndConvertJobs()
    {
        // These jobs take their source from the request, so the form's search column has no
        // bearing on them. The form still supplies the output column.
        auto s = search(SearchColumn::All, OutputColumn::After);
        m_questions.answers << true << true << true << true;
        // Position 0 from the right is the very end of the text. Row 2 is read from the name, so
        // its "backup" is overwritten.
        s->insertAll(InsertRequest { TextSource::Before, RuleSide::Right, QStringLiteral("0"), QStringLiteral("_x") });
        QCOMPARE(column(colAfter), cells("IMG_0001_x|archive.tar_x|.bashrc_x|readme_x|"));
        // Position 1 from the right is the last character, and two characters are removed, which
        // takes off exactly the "_x" added before.
        s->deleteAt(DeleteRequest { TextSource::After, RuleSide::Right, QStringLiteral("1"), QStringLiteral("2") });
        QCOMPARE(column(colAfter), cells("IMG_0001|archive.tar|.bashrc|readme|"));
        // The pattern is used as a regular expression, and every match goes: "archive.tar" becomes
        // "archivetar". Row 4 has no match and stays.
        s->deleteMatches(DeleteMatchRequest { TextSource::After, QStringLiteral("[._]"), true, false });
        QCOMPARE(column(colAfter), cells("IMG0001|archivetar|bashrc|readme|"));
        s->selectOutput(OutputColumn::Ext);
        // Row 2 reads "gz" from the name, which is lower case already, so the conversion changes
        // nothing and the cell keeps "tgz".
        s->convertAll(ConvertRequest { TextSource::Before, TextConversion::Lower });
        QCOMPARE(column(colExt), cells("jpg|tgz|||"));
        QCOMPARE(m_questions.asked.size(), 4);

        // A position that is no number is refused.
        s->insertAll(InsertRequest { TextSource::Before, RuleSide::Right, QStringLiteral("-1"), QStringLiteral("x") });
        // Here it is the count of 0 that is refused, whereas an insert position of 0 was accepted
        // above.
        s->deleteAt(DeleteRequest { TextSource::After, RuleSide::Right, QStringLiteral("1"), QStringLiteral("0") });
        QCOMPARE(m_questions.asked.size(), 4);
        QCOMPARE(m_ui.shownOfKind(QStringLiteral("warning")).size(), 2);
    }

    void openEditIsCommittedFirst()
    {
        app().list.setRow(4);
        app().list.setCol(colAfter);
        beginCellEdit(app());
        // The text is so far only in the edit box. If the job did not commit it first, the empty
        // cell would stand for "readme" and "typed" would not be found.
        m_box.setText(QStringLiteral("typed"));
        auto s = search(SearchColumn::After, OutputColumn::After);
        s->setSearchText(QStringLiteral("typed"));
        s->setReplacement(QStringLiteral("done"));
        m_questions.answers << true;
        s->replaceAll();
        QCOMPARE(app().list.text(4, colAfter), QStringLiteral("done"));
    }

    // A job over many rows keeps the window painting: looking at the rows and
    // writing the changes are tasks of the progress window, the commands
    // waiting meanwhile; the answer to the preview comes between them.
    void aJobShowsItsProgressWithTheCommandsDisabled()
    {
        const int rows = 20000;
        // One more than the number of files, because row 0 is not a file row.
        app().list.setRows(rows + 1);
        for (int r = 1; r <= rows; ++r)
            app().list.setText(r, colBefore, QStringLiteral("file%1.txt").arg(r));
        // Column fitting is switched on as well, yet the job is still expected to show just the
        // two tasks checked below.
        app().settings.fitColumnsAfterEdit = true;
        ScriptedProgress progress;
        app().progress = &progress;
        // Collected here and compared after the job, because a failing QVERIFY inside the lambda
        // would return from the lambda alone and let the test run on.
        QStringList faults;
        progress.duringTask = [&] {
            if (!app().commands.isBusy())
                faults << QStringLiteral("commands enabled in %1").arg(progress.tasks.last().what);
        };
        struct AcceptAndLook : TextEditQuestions {
            ScriptedProgress *progress;
            // Stays at -1 if the preview is never asked, which the check for 0 would catch.
            int openWhenAsked = -1;
            bool confirmChanges(const TextJobPlan &) override
            {
                // Notes how many progress tasks are open at the moment of the question; 0 means
                // the first had ended and the second had not begun.
                openWhenAsked = progress->open;
                return true;
            }
        } answer;
        answer.progress = &progress;
        auto s = search(SearchColumn::Before, OutputColumn::After);
        s->setQuestions(&answer);
        s->setSearchText(QStringLiteral("file"));
        s->setReplacement(QStringLiteral("写真"));
        s->replaceAll();

        QCOMPARE(faults, QStringList());
        QCOMPARE(answer.openWhenAsked, 0);
        QCOMPARE(progress.texts(),
            (QStringList { QStringLiteral("変更される行を調べています"), QStringLiteral("変更を書き込んでいます") }));
        QCOMPARE(progress.tasks.at(0).total, qint64(rows));
        QCOMPARE(progress.tasks.at(0).done.last(), qint64(rows));
        // Equal to the row count because every name contains "file", so every row is a change to
        // write.
        QCOMPARE(progress.tasks.at(1).total, qint64(rows));
        // More than one report shows that writing advances in steps instead of jumping to the end.
        QVERIFY(progress.tasks.at(1).done.size() > 1);
        QCOMPARE(progress.tasks.at(1).done.last(), qint64(rows));
        QCOMPARE(progress.open, 0);
        QCOMPARE(app().list.text(rows, colAfter), QStringLiteral("写真%1").arg(rows));
        QVERIFY(app().list.canUndo());
        // A single undo is enough to reach the last row, so the job's writes count as one step.
        app().list.undo();
        QVERIFY(app().list.text(rows, colAfter).isEmpty());
    }

    void aFullListIsToldOnce()
    {
        const int rows = 100000;
        app().list.setRows(rows + 1);
        for (int r = 1; r <= rows; ++r)
            app().list.setText(r, colBefore, QStringLiteral("file%1.txt").arg(r));
        auto s = search(SearchColumn::Before, OutputColumn::After);
        s->setSearchText(QStringLiteral("file"));
        s->setReplacement(QStringLiteral("写真"));
        m_questions.answers << true;
        QSignalSpy told(&app().list, &RenameList::textsChanged);
        s->replaceAll();
        QCOMPARE(m_questions.asked.first().changes.size(), rows);
        // A single signal for 100000 changed cells; one for each cell would make listeners repeat
        // their work for every row.
        QCOMPARE(told.size(), 1);
        QCOMPARE(app().list.text(rows, colAfter), QStringLiteral("写真%1").arg(rows));

        // The preview's model answers for any row without a pass over all.
        TextChangeModel model(m_questions.asked.first().changes);
        QCOMPARE(model.rowCount(), rows);
        // Model rows count from 0 and list rows from 1, so model row 99999 holds the change of
        // list row 100000.
        QCOMPARE(model.data(model.index(rows - 1, TextChangeModel::OldColumn)).toString(),
            QStringLiteral("file%1").arg(rows));
        QCOMPARE(model.data(model.index(rows - 1, TextChangeModel::NewColumn)).toString(),
            QStringLiteral("写真%1").arg(rows));
        QCOMPARE(model.data(model.index(0, TextChangeModel::RowColumn)).toInt(), 1);
    }
};

// Starts without a GUI application, so the fixture must supply the text and cell sizes itself. The
// moc output is included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestTextJobs)
#include "tst_textjobs.moc"
