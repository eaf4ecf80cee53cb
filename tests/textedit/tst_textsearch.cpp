/*
 * Drives TextSearch, the logic behind the search dialog, against a real AppState with a small
 * filled list and recorded user messages in place of windows. A test selects cells, constructs a
 * TextSearch and calls load, which presets the form from the selection; then it sets options and
 * calls findNextCell. The choices belong to the TextSearch object, while the running flag, the
 * cursor row and the row range live in the AppState and outlast it. Several tests depend on this
 * split. Because load presets the form, options have to be set after it.
 */
#include "app/appstate.h"
#include "app/listoperations.h"
#include "list/editbox.h"
#include "scripteduserinterface.h"
#include "textedit/textsearch.h"

#include <QtTest>

#include <memory>

// The enums serve as column types in the tables, which store values as QVariant. The declarations
// have to stand at global scope and before the first use.
Q_DECLARE_METATYPE(SearchColumn)
Q_DECLARE_METATYPE(SearchDirection)
Q_DECLARE_METATYPE(SearchRows)
Q_DECLARE_METATYPE(TextEditLayout)
Q_DECLARE_METATYPE(OutputColumn)

namespace {
// A plain char string in UTF-8, so it must go through QString::fromUtf8 before it is compared with
// a shown message.
constexpr auto notFound = "見つかりませんでした。";
}

// The test functions share the members below, but init sets them up anew before each run, so no
// test sees the list, the messages or the search state of another.
class TestTextSearch : public QObject {
    Q_OBJECT

private:
    // Held by pointer so that init can swap in a new AppState. Until init has run it is null and
    // app() must not be called.
    std::unique_ptr<AppState> m_appHolder;
    AppState &app() { return *m_appHolder; }
    // The AppState is given the addresses of this member and the next one. They are reset by
    // assignment, which leaves the addresses as they are.
    ScriptedUserInterface m_ui;
    PlainEditBox m_box;

    /// Rows 1..9 hold files; "abc" in colAfter of rows 2 and 7, "ABC" in row 4,
    /// "abc" in colExt of row 5. Rows 10..20 are empty.
    void fillList()
    {
        // One digit fits the date pattern, so the loop cannot simply be extended past row 9: row
        // 10 would give the day 010.
        for (int r = 1; r <= 9; ++r) {
            app().list.setText(r, colBefore, QStringLiteral("f%1.txt").arg(r));
            app().list.setText(r, colExt, QStringLiteral("txt"));
            app().list.setText(r, colCreated, QStringLiteral("2020/01/0%1 10:00:00").arg(r));
            app().list.setText(r, colPath, QStringLiteral("/d/f%1.txt").arg(r));
        }
        // These four cells are what the expected results of the search tables are built on. Column
        // 2 stays empty in the rows 1, 3, 5, 6, 8 and 9, which the searches for an empty text use.
        app().list.setText(2, colAfter, QStringLiteral("abc"));
        app().list.setText(4, colAfter, QStringLiteral("ABC"));
        app().list.setText(7, colAfter, QStringLiteral("abc"));
        // Has to follow the loop, which would otherwise overwrite it with txt.
        app().list.setText(5, colExt, QStringLiteral("abc"));
        // The row numbers are cell text too: one all-columns search below looks for 2 and meets
        // the number of row 2.
        renumberRows(app().list);
        markListLoaded(app());
    }

    /// Runs the search `times` times and describes each outcome as
    /// "row:col" for a match or "none" for the not-found message.
    QStringList searchResults(TextSearch &search, int times)
    {
        // The kind of outcome is told by whether a message was added during the call. Without a
        // new message the current cell is taken as the match, so a call that does nothing would be
        // written down as the cell it started on. Whole-cell matching therefore has to be on.
        QStringList results;
        for (int i = 0; i < times; ++i) {
            // The interface keeps its messages from one call to the next, so the count before the
            // call is needed to recognise a new one.
            const int messages = int(m_ui.shownOfKind(QStringLiteral("message")).size());
            const int rowBefore = app().list.row();
            // Inside this loop colBefore is the column before the call and not the list column of
            // that name.
            const int colBefore = app().list.col();
            search.findNextCell();
            const QList<ScriptedUserInterface::Shown> shown = m_ui.shownOfKind(QStringLiteral("message"));
            if (shown.size() > messages) {
                // Both the text and the title have to fit. A different message ends up in the
                // results with its text, so a failed comparison shows what was said.
                const bool rightMessage = shown.last().text == QString::fromUtf8(notFound)
                    && shown.last().title == QStringLiteral("Vemora");
                // A search without a match leaves the current cell alone.
                const bool stayed = app().list.row() == rowBefore && app().list.col() == colBefore;
                results << (!rightMessage ? QStringLiteral("message ") + shown.last().text
                        : stayed          ? QStringLiteral("none")
                                          : QStringLiteral("none, but moved"));
            } else {
                results << QStringLiteral("%1:%2").arg(app().list.row()).arg(app().list.col());
            }
        }
        return results;
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each row of its table. The new
    // AppState comes first, because the assignments after it go through app().
    void init()
    {
        m_appHolder = std::make_unique<AppState>();
        // Forgets the messages recorded so far, so the checks for no messages see just those of
        // the running test.
        m_ui = ScriptedUserInterface();
        m_box = PlainEditBox();
        app().ui = &m_ui;
        app().editBox = &m_box;
        // Gives each cell a fixed place without a real grid: row 2, column 2 is at x 2000, y 510,
        // and is 1000 wide and 255 high.
        app().cellRect = [](int row, int col) { return QRect(col * 1000, row * 255, 1000, 255); };
        // Text width without a font: 100 for each character, so abc measures 300.
        app().measure = [](const QString &t) { return int(t.size()) * 100; };
        app().focusedControl = [] { return QStringLiteral("grd"); };
        resetList(app());
        fillList();
    }

    // The first two numbers are the cell where the selection starts, the next two the cell where
    // it ends. Several rows in column 1 or 2 preset that column, the extended layout and the
    // position rule. Several rows in column 3 preset the extension column. A single cell, or rows
    // over two columns, leaves the search on all columns in the compact layout.
    void presetFromSelection_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("rowSel");
        QTest::addColumn<int>("colSel");
        QTest::addColumn<TextEditLayout>("layout");
        QTest::addColumn<SearchColumn>("column");
        QTest::addColumn<OutputColumn>("output");
        QTest::addColumn<SearchRows>("rows");
        QTest::addColumn<bool>("specialEnabled");
        QTest::addColumn<bool>("selectionRowsEnabled");
        QTest::addColumn<bool>("positionRuleEnabled");

        const auto C = TextEditLayout::Compact;
        const auto E = TextEditLayout::Extended;
        QTest::newRow("rows 3-5 of colAfter: extended, 変更後列, 選択範囲, rule on")
            << 3 << 2 << 5 << 2 << E << SearchColumn::After << OutputColumn::After << SearchRows::Selection << true
            << true << true;
        QTest::newRow("rows of colBefore: extended, 変更前列")
            << 1 << 1 << 4 << 1 << E << SearchColumn::Before << OutputColumn::After << SearchRows::Selection << true
            << true << true;
        QTest::newRow("one cell of colAfter: compact, 選択範囲 disabled, 全ての行")
            << 4 << 2 << 4 << 2 << C << SearchColumn::All << OutputColumn::After << SearchRows::All << true << false
            << false;
        QTest::newRow("one cell of colBefore: compact")
            << 2 << 1 << 2 << 1 << C << SearchColumn::All << OutputColumn::After << SearchRows::All << true << false
            << false;
        // With the extension column as output the special button is disabled, and the layout has
        // to be compact.
        QTest::newRow("rows 2-4 of colExt: compact, 拡張子列 twice, 特殊 disabled")
            << 2 << 3 << 4 << 3 << C << SearchColumn::Ext << OutputColumn::Ext << SearchRows::Selection << false << true
            << false;
        // The same column as the row before, but a single cell: the column plays no part then, and
        // output and button stay as for any other cell.
        QTest::newRow("one cell of colExt: compact, 特殊 stays enabled")
            << 6 << 3 << 6 << 3 << C << SearchColumn::All << OutputColumn::After << SearchRows::All << true << false
            << false;
        // The number of rows and the number of columns are judged apart. Several rows turn on the
        // choice of selected rows, while two columns prevent one column from being preset.
        QTest::newRow("rows over two columns: compact, 全ての列, 選択範囲")
            << 2 << 2 << 6 << 3 << C << SearchColumn::All << OutputColumn::After << SearchRows::Selection << true
            << true << false;
        QTest::newRow("one cell of colPath: compact")
            << 3 << 5 << 3 << 5 << C << SearchColumn::All << OutputColumn::After << SearchRows::All << true << false
            << false;
        // The start row 6 is greater than the end row 3. The test expects the range to be stored
        // in order, as 3 to 6.
        QTest::newRow("rows of colAfter selected upwards count as several rows")
            << 6 << 2 << 3 << 2 << E << SearchColumn::After << OutputColumn::After << SearchRows::Selection << true
            << true << true;
    }

    void presetFromSelection()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(int, rowSel);
        QFETCH(int, colSel);
        app().list.selectBlock(row, col, rowSel, colSel);
        // Set before load so that the last check can tell whether load ended a running search or
        // left it alone.
        app().textSearch.searchInProgress = true;
        TextSearch search(app());
        search.load();
        const TextEditForm &f = search.form();
        QTEST(f.layout, "layout");
        QTEST(f.column, "column");
        QTEST(f.output, "output");
        QTEST(f.rows, "rows");
        QTEST(f.specialButtonEnabled, "specialEnabled");
        QTEST(f.selectionRowsEnabled, "selectionRowsEnabled");
        QTEST(f.positionRuleEnabled, "positionRuleEnabled");
        QCOMPARE(f.direction, SearchDirection::Down);
        QCOMPARE(f.wholeCell, false);
        QCOMPARE(app().textSearch.searchFirstRow, qMin(row, rowSel));
        QCOMPARE(app().textSearch.searchLastRow, qMax(row, rowSel));
        // Loading keeps a running search unless the preset selected an option.
        QCOMPARE(app().textSearch.searchInProgress, row == rowSel);
    }

    // The position rule is available when the column is 変更前列 or 変更後列 and whole-cell matching is
    // off. Both conditions are needed, which the six rows cover.
    void positionRuleFollowsColumnAndWholeCell_data()
    {
        QTest::addColumn<SearchColumn>("column");
        QTest::addColumn<bool>("wholeCell");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("変更前列, partial: enabled") << SearchColumn::Before << false << true;
        QTest::newRow("変更後列, partial: enabled") << SearchColumn::After << false << true;
        QTest::newRow("変更後列, whole cell: disabled") << SearchColumn::After << true << false;
        QTest::newRow("変更前列, whole cell: disabled") << SearchColumn::Before << true << false;
        QTest::newRow("全ての列: disabled") << SearchColumn::All << false << false;
        QTest::newRow("拡張子列: disabled") << SearchColumn::Ext << false << false;
    }

    void positionRuleFollowsColumnAndWholeCell()
    {
        QFETCH(SearchColumn, column);
        QFETCH(bool, wholeCell);
        TextSearch search(app());
        search.load();
        // Both orders of the two clicks give the same state.
        search.selectColumn(column);
        search.setWholeCell(wholeCell);
        QTEST(search.form().positionRuleEnabled, "enabled");
        // Whole cell is flipped and set back, then the column goes to all columns and returns. The
        // rule must come out the same, so it has to follow from the current choices and not from
        // the order of the clicks.
        search.setWholeCell(!wholeCell);
        search.setWholeCell(wholeCell);
        search.selectColumn(SearchColumn::All);
        search.selectColumn(column);
        QTEST(search.form().positionRuleEnabled, "enabled");
    }

    // One sequence in which each step starts from the layout left by the step before, so the calls
    // cannot be reordered. Selecting several rows of column 2 makes load begin in the extended
    // layout.
    void outputChoiceAndToggle()
    {
        app().list.selectBlock(3, 2, 5, 2);
        TextSearch search(app());
        search.load();
        QCOMPARE(search.form().layout, TextEditLayout::Extended);
        search.toggleSpecialLayout();
        QCOMPARE(search.form().layout, TextEditLayout::Compact);
        search.toggleSpecialLayout();
        QCOMPARE(search.form().layout, TextEditLayout::Extended);

        // The extension column has no special options: the layout drops to compact and the button
        // is disabled.
        search.selectOutput(OutputColumn::Ext);
        QCOMPARE(search.form().layout, TextEditLayout::Compact);
        QVERIFY(!search.form().specialButtonEnabled);
        // Back to 変更後列: the button comes back and the layout flips.
        search.selectOutput(OutputColumn::After);
        // Choosing 変更後列 flips the layout each time and does not set a fixed one. The first choice
        // goes from compact to extended, and the repeated choice just below goes back to compact.
        QVERIFY(search.form().specialButtonEnabled);
        QCOMPARE(search.form().layout, TextEditLayout::Extended);
        search.selectOutput(OutputColumn::After);
        QCOMPARE(search.form().layout, TextEditLayout::Compact);
        // 拡張子列 in the compact layout stays compact.
        search.selectOutput(OutputColumn::Ext);
        QCOMPARE(search.form().layout, TextEditLayout::Compact);
    }

    // Checks the table of layout values itself, without a TextSearch.
    void layoutTable()
    {
        // Every control that a layout moves is named once per property.
        QSet<QString> seen;
        for (const LayoutSetting &s : textEditLayoutTable()) {
            // The key joins control and property, since one control may have several entries as
            // long as the properties differ. Two entries with the same key would give it two
            // values for one layout, and the message names that key.
            const QString key = QStringLiteral("%1/%2").arg(QLatin1String(s.control)).arg(int(s.property));
            QVERIFY2(!seen.contains(key), qPrintable(key));
            seen.insert(key);
            // A control whose visibility is in the table belongs to the extended layout: hidden in
            // compact, shown in extended.
            if (s.property == LayoutSetting::Visible) {
                QCOMPARE(s.value(TextEditLayout::Compact), 0);
                QCOMPARE(s.value(TextEditLayout::Extended), 1);
            }
        }
        // The design's 21 values and the top of 正規表現を使う.
        QCOMPARE(int(textEditLayoutTable().size()), 22);
        QCOMPARE(specialButtonCaption(TextEditLayout::Compact), QStringLiteral("特殊>>"));
        QCOMPARE(specialButtonCaption(TextEditLayout::Extended), QStringLiteral("特殊<<"));
    }

    // The numbers are the case labels of the switch in the test. A new row needs a case of its
    // own; without one nothing is changed and the search goes on running.
    void optionChangesEndTheSearch_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<bool>("ends");
        QTest::newRow("search text") << 0 << true;
        QTest::newRow("column choice") << 1 << true;
        QTest::newRow("whole cell") << 2 << true;
        QTest::newRow("match case") << 3 << true;
        QTest::newRow("row choice") << 4 << true;
        QTest::newRow("position rule") << 5 << true;
        QTest::newRow("direction keeps the search running") << 6 << false;
        QTest::newRow("output choice keeps the search running") << 7 << false;
    }

    // Starts a search, changes one option and looks at the running flag. Options that decide which
    // cells match have to end the search, since its position would belong to the old question.
    // Direction and output do not.
    void optionChangesEndTheSearch()
    {
        QFETCH(int, change);
        TextSearch search(app());
        search.load();
        search.findNextCell();
        // Without this check the rows that expect an end could pass although no search had been
        // running.
        QVERIFY(app().textSearch.searchInProgress);
        switch (change) {
        case 0:
            search.setSearchText(QStringLiteral("x"));
            break;
        case 1:
            search.selectColumn(SearchColumn::Before);
            break;
        case 2:
            search.setWholeCell(true);
            break;
        case 3:
            search.setMatchCase(true);
            break;
        case 4:
            search.selectRows(SearchRows::Selection);
            break;
        case 5:
            search.positionRuleChanged();
            break;
        case 6:
            search.selectDirection(SearchDirection::Up);
            break;
        case 7:
            search.selectOutput(OutputColumn::Ext);
            break;
        }
        QTEST(!app().textSearch.searchInProgress, "ends");
    }

    // The results column also sets how often the search runs: one call for each entry. An entry is
    // row:column for a match or none for the message, and further none entries show that the
    // search does not begin again from the start.
    void wholeCellSearch_data()
    {
        QTest::addColumn<QList<int>>("selection"); // row, col, rowSel, colSel when the dialog loads
        QTest::addColumn<SearchColumn>("column");
        QTest::addColumn<SearchDirection>("direction");
        QTest::addColumn<SearchRows>("rows");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("results");

        // A selection of one cell presets no column, so these rows choose everything themselves.
        // It also makes row 1 the whole stored range.
        const QList<int> oneCell { 1, 2, 1, 2 };
        // Splits at spaces, so "2:2 none" becomes two entries.
        const auto S = [](const char *s) { return QString::fromLatin1(s).split(QLatin1Char(' ')); };
        // Row 4 holds ABC and is passed over, although the test does not touch the match-case
        // option: whole-cell matching tells the two spellings apart.
        QTest::newRow("colAfter, all rows, down: 2 then 7, never ABC, then not found again")
            << oneCell << SearchColumn::After << SearchDirection::Down << SearchRows::All << QStringLiteral("abc")
            << S("2:2 7:2 none none");
        QTest::newRow("colAfter, all rows, up: 7 then 2")
            << oneCell << SearchColumn::After << SearchDirection::Up << SearchRows::All << QStringLiteral("abc")
            << S("7:2 2:2 none");
        QTest::newRow("upper case is a different text") << oneCell << SearchColumn::After << SearchDirection::Down
                                                        << SearchRows::All << QStringLiteral("ABC") << S("4:2 none");
        QTest::newRow("part of a cell is no match") << oneCell << SearchColumn::After << SearchDirection::Down
                                                    << SearchRows::All << QStringLiteral("ab") << S("none");
        QTest::newRow("colExt, all rows") << oneCell << SearchColumn::Ext << SearchDirection::Down << SearchRows::All
                                          << QStringLiteral("abc") << S("5:3 none");
        QTest::newRow("colBefore, all rows") << oneCell << SearchColumn::Before << SearchDirection::Up
                                             << SearchRows::All << QStringLiteral("f3.txt") << S("3:1 none");
        // Row 2 also holds abc but lies above the selection, and row 4 differs in case. Row 7 is
        // the last row of the range, so the border is shown to be included.
        QTest::newRow("colAfter, rows 3-7 selected, down: only 7")
            << QList<int> { 3, 2, 7, 2 } << SearchColumn::After << SearchDirection::Down << SearchRows::Selection
            << QStringLiteral("abc") << S("7:2 none");
        QTest::newRow("colAfter, rows 2-6 selected, up: only 2")
            << QList<int> { 2, 2, 6, 2 } << SearchColumn::After << SearchDirection::Up << SearchRows::Selection
            << QStringLiteral("abc") << S("2:2 none");
        // The selection was made from row 7 up to row 3. Searching down must still run from 3 to
        // 7, which needs the range in order.
        QTest::newRow("colAfter, rows 7-3 selected upwards, down: still finds 7")
            << QList<int> { 7, 2, 3, 2 } << SearchColumn::After << SearchDirection::Down << SearchRows::Selection
            << QStringLiteral("abc") << S("7:2 none");
        // The first match is 1:2, the cell that is current already, so the search does not skip
        // its starting row. Rows 2 and 4 hold text and are passed over.
        QTest::newRow("empty text finds the first empty cell")
            << oneCell << SearchColumn::After << SearchDirection::Down << SearchRows::All << QString()
            << S("1:2 3:2 5:2");
        // The number cell of row 2 holds exactly 2, yet it does not count as a result: both calls
        // give the not-found message and the current cell stays where it was.
        QTest::newRow("all columns, rows 1-3, down, 2: stops at the row number of row 2")
            << QList<int> { 1, 1, 3, 1 } << SearchColumn::All << SearchDirection::Down << SearchRows::Selection
            << QStringLiteral("2") << S("none none");
        // Finds the extension cell of row 5 between the two matches in column 2, because a row is
        // gone through cell by cell before the next row begins.
        QTest::newRow("all columns, rows 1-9, down: cell by cell, row by row")
            << QList<int> { 1, 1, 9, 1 } << SearchColumn::All << SearchDirection::Down << SearchRows::Selection
            << QStringLiteral("abc") << S("2:2 5:3 7:2 none");
        QTest::newRow("all columns, rows 1-9, up")
            << QList<int> { 1, 1, 9, 1 } << SearchColumn::All << SearchDirection::Up << SearchRows::Selection
            << QStringLiteral("abc") << S("7:2 5:3 2:2 none");
        // All rows are chosen, but the stored range is just row 2. The matches in rows 5 and 7 are
        // not reached, so a search over all columns goes by the range taken at load.
        QTest::newRow("all columns ignore the row choice: range of one row")
            << QList<int> { 2, 1, 2, 1 } << SearchColumn::All << SearchDirection::Down << SearchRows::All
            << QStringLiteral("abc") << S("2:2 none");
        // The path is in column 5 of the last row in the range, the corner where a limit that is
        // one too small would miss it.
        QTest::newRow("all columns reach colPath of the last row")
            << QList<int> { 3, 1, 5, 1 } << SearchColumn::All << SearchDirection::Down << SearchRows::Selection
            << QStringLiteral("/d/f5.txt") << S("5:5 none");
    }

    // Loads with the selection of the table row, then sets the options. The selection has to be
    // made before load, since that is when the range is taken.
    void wholeCellSearch()
    {
        QFETCH(QList<int>, selection);
        QFETCH(SearchColumn, column);
        QFETCH(SearchDirection, direction);
        QFETCH(SearchRows, rows);
        QFETCH(QString, text);
        app().list.selectBlock(selection[0], selection[1], selection[2], selection[3]);
        TextSearch search(app());
        int focusReturns = 0;
        // Counts how often the search hands the focus back to the dialog.
        search.setFocusDialog([&] { ++focusReturns; });
        search.load();
        search.selectColumn(column);
        search.selectDirection(direction);
        search.selectRows(rows);
        search.setSearchText(text);
        search.setWholeCell(true);
        QFETCH(QStringList, results);
        const QStringList got = searchResults(search, int(results.size()));
        QCOMPARE(got, results);
        // A match returns the focus once and a failed search does not. For the results 2:2, 7:2,
        // none, none that makes 4 - 2 = 2.
        QCOMPARE(focusReturns, int(results.size() - results.count(QStringLiteral("none"))));
        QVERIFY(m_ui.unexpected.isEmpty());
    }

    // With whole-cell matching off a call moves nothing and shows nothing, but still marks the
    // search as running. The current cell is therefore checked directly, as searchResults would
    // take it for a match.
    void searchWithoutWholeCellDoesNothing()
    {
        app().list.selectBlock(1, 2, 1, 2);
        TextSearch search(app());
        search.load();
        search.selectColumn(SearchColumn::After);
        search.setSearchText(QStringLiteral("abc"));
        search.findNextCell();
        QCOMPARE(app().list.row(), 1);
        QCOMPARE(app().list.col(), 2);
        QVERIFY(m_ui.shown.isEmpty());
        QVERIFY(app().textSearch.searchInProgress);
        // Checking whole-cell matching then starts the search afresh.
        search.setWholeCell(true);
        QCOMPARE(searchResults(search, 1), QStringList { QStringLiteral("2:2") });
    }

    // Moving to a found cell takes two steps, first the column and then the row. Code that listens
    // to the list therefore sees a leave and a change for the cell in between as well.
    void foundCellIsMadeCurrentColumnFirst()
    {
        app().list.selectBlock(1, 1, 1, 1);
        QStringList events;
        // The recorded position is the one at the time of the signal: still the old cell for
        // leaveCell, already the new one for rowColChange.
        connect(&app().list, &RenameList::leaveCell, this,
            [&] { events << QStringLiteral("leave %1:%2").arg(app().list.row()).arg(app().list.col()); });
        connect(&app().list, &RenameList::rowColChange, this,
            [&] { events << QStringLiteral("change %1:%2").arg(app().list.row()).arg(app().list.col()); });
        TextSearch search(app());
        search.load();
        search.selectColumn(SearchColumn::After);
        search.setSearchText(QStringLiteral("abc"));
        search.setWholeCell(true);
        search.findNextCell();
        // From 1:1 to the match in 2:2 the way leads through 1:2. Moving the row first would pass
        // through 2:1 and fail here.
        QCOMPARE(events,
            (QStringList { QStringLiteral("leave 1:1"), QStringLiteral("change 1:2"), QStringLiteral("leave 1:2"),
                QStringLiteral("change 2:2") }));
        // The cursor holds the row of the match. The range stays at row 1, as taken at load,
        // although the match lies outside it: with one column and all rows chosen the range does
        // not limit the search.
        QCOMPARE(app().textSearch.searchCursor, 2);
        QCOMPARE(app().textSearch.searchFirstRow, 1);
        QCOMPARE(app().textSearch.searchLastRow, 1);
        // The edit box opens over the found cell.
        QVERIFY(m_box.isVisible());
        QCOMPARE(m_box.text(), QStringLiteral("abc"));

        // A match in a column that is not edited selects the cell but opens nothing.
        search.setWholeCell(false);
        // Hidden by hand, because the first match opened it. Otherwise the check at the end could
        // not tell whether the second match opened it again.
        app().editBox->setVisible(false);
        search.selectColumn(SearchColumn::Before);
        search.setSearchText(QStringLiteral("f6.txt"));
        search.setWholeCell(true);
        search.findNextCell();
        QCOMPARE(app().list.row(), 6);
        QCOMPARE(app().list.col(), int(colBefore));
        QVERIFY(!m_box.isVisible());
    }

    // The range taken at load ends at row 20, but the list is then cut to 10 rows, of which 9 is
    // the last. Searching up has to start at 9 and not among the removed rows.
    void rowsRemovedSinceTheRangeWasTaken()
    {
        // The range is taken at load; rows deleted afterwards must not be
        // searched as if they were empty cells.
        app().list.selectBlock(8, 2, 20, 2);
        TextSearch search(app());
        search.load();
        app().list.setRows(10);
        search.selectDirection(SearchDirection::Up);
        search.setWholeCell(true);
        // No search text is set, so empty cells are looked for. Column 2 is empty in rows 9 and 8,
        // and row 8 is where the range begins.
        QCOMPARE(searchResults(search, 3),
            (QStringList { QStringLiteral("9:2"), QStringLiteral("8:2"), QStringLiteral("none") }));

        search.selectColumn(SearchColumn::All);
        // Empties the last cell of row 9. Going up, all columns are searched from the right, so
        // 9:5 comes first. The extension and date cells are filled, which makes 9:2 the next
        // match.
        app().list.setText(9, colPath, QString());
        QCOMPARE(searchResults(search, 2), (QStringList { QStringLiteral("9:5"), QStringLiteral("9:2") }));
    }

    // Three dialogs in a row share one AppState. The first finds a cell and is destroyed, the
    // second continues its search, and the third ends it by being loaded on several rows.
    void searchStateOutlivesTheDialog()
    {
        app().list.selectBlock(1, 2, 9, 2);
        auto first = std::make_unique<TextSearch>(app());
        first->load();
        first->setSearchText(QStringLiteral("abc"));
        first->setWholeCell(true);
        QCOMPARE(searchResults(*first, 1), QStringList { QStringLiteral("2:2") });
        first.reset();

        // Reopened on the found cell: nothing is preset, the search continues.
        TextSearch second(app());
        // The match has reduced the selection to one cell, so this load presets no option and
        // leaves the running flag and the cursor alone.
        second.load();
        QVERIFY(app().textSearch.searchInProgress);
        QCOMPARE(app().textSearch.searchCursor, 2);
        // The new dialog has a form of its own, so column and text have to be chosen again. These
        // choices count as changes and end the search that was carried over.
        second.selectColumn(SearchColumn::After);
        second.setSearchText(QStringLiteral("abc"));
        second.setWholeCell(true);
        QVERIFY(!app().textSearch.searchInProgress);

        // Reopened on several rows: the preset's option selection restarts it.
        app().textSearch.searchInProgress = true;
        // Several rows make load choose the column and the selected rows, and that ends the search
        // just as a click of the user would.
        app().list.selectBlock(3, 2, 8, 2);
        TextSearch third(app());
        third.load();
        QVERIFY(!app().textSearch.searchInProgress);
    }

    // Coming back to the dialog reads the selection again. Several rows replace the stored range,
    // here 2 to 4 by 5 to 8.
    void dialogFocusedTakesTheRangeAgain()
    {
        app().list.selectBlock(2, 2, 4, 2);
        TextSearch search(app());
        search.load();
        app().list.selectBlock(5, 2, 8, 2);
        search.dialogFocused();
        QCOMPARE(app().textSearch.searchFirstRow, 5);
        QCOMPARE(app().textSearch.searchLastRow, 8);
        QCOMPARE(search.form().rows, SearchRows::Selection);
        QVERIFY(search.form().selectionRowsEnabled);

        app().textSearch.searchInProgress = true;
        // A single cell leaves the stored range at 5 to 8, unlike load, which would take row 6 as
        // the range. The row choice goes back to all rows, the choice of selected rows is
        // disabled, and the running search ends.
        app().list.selectBlock(6, 2, 6, 2);
        search.dialogFocused();
        QCOMPARE(app().textSearch.searchFirstRow, 5);
        QCOMPARE(app().textSearch.searchLastRow, 8);
        QCOMPARE(search.form().rows, SearchRows::All);
        QVERIFY(!search.form().selectionRowsEnabled);
        QVERIFY(!app().textSearch.searchInProgress);
    }
};

// Runs with a QCoreApplication and no window system, so the tests must not create widgets. The
// .moc include has to stay, because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestTextSearch)
#include "tst_textsearch.moc"
