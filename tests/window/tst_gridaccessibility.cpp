/*
 * Checks what a screen reader learns from the rename grid: roles, names, places, the selection and
 * the events that announce changes. The tests change the RenameList or send keys to the grid and
 * read the outcome through Qt's accessible interfaces. Two ways of counting meet here: the list
 * has its headings in row 0 and its row numbers in column 0, while the accessible table counts
 * data cells from 0, so list cell (3, colAfter) is cellAt(2, 1). Events land in one global list,
 * which a test clears just before the step it watches.
 */
#include "list/renamelist.h"
#include "window/lineeditbox.h"
#include "window/mainwindow.h"
#include "window/renamegrid.h"
#include "windowparts.h"

#include "window/renamegridaccessible.h"
#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QtTest>

#include <memory>

namespace {

// Copies of what an event said, since the event itself belongs to its sender and isn't kept.
struct Seen {
    QAccessible::Event type;
    int child;
    QString cellText;
};
// Global because recordEvent() is a free function with no test object to write to; init() empties
// it for the next test.
QList<Seen> seenEvents;

void recordEvent(QAccessibleEvent *event)
{
    // The name is read while the event is being delivered, so cellText is what a listener would
    // hear at that moment; without an interface it stays empty.
    QAccessibleInterface *iface = event->accessibleInterface();
    seenEvents.append({ event->type(), event->child(), iface ? iface->text(QAccessible::Name) : QString() });
}

} // namespace

class TestGridAccessibility : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<MainWindow> m_window;

    RenameList &list() { return m_window->app().list; }
    RenameGrid *grid() { return m_window->grid(); }
    // Qt caches the interface of an object and owns it: repeated calls give the same pointer, and
    // nothing here deletes it.
    QAccessibleInterface *table() { return QAccessible::queryAccessibleInterface(grid()); }
    QAccessibleTableInterface *tableInterface() { return table()->tableInterface(); }
    QList<Seen> seen(QAccessible::Event type) const
    {
        QList<Seen> out;
        for (const Seen &s : seenEvents) {
            if (s.type == type)
                out.append(s);
        }
        return out;
    }

private Q_SLOTS:
    void init()
    {
        m_window = std::make_unique<MainWindow>();
        m_window->show();
        m_window->activateWindow();
        // Without an active window the grid gets no keyboard focus, and the focused states and
        // Focus events would be missing.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        for (int row = 1; row <= 3; ++row) {
            const QString name = QStringLiteral("file%1.txt").arg(row);
            list().setText(row, colBefore, name);
            list().setText(row, colPath, QStringLiteral("/data/") + name);
        }
        list().setText(3, colAfter, QStringLiteral("新しい名前"));
        // Lets what the set-up queued run first, so that its events are cleared below and not
        // counted by a test.
        QCoreApplication::processEvents();
        seenEvents.clear();
    }
    void cleanup() { m_window.reset(); }

    void aNamedTableWithHeaders()
    {
        QAccessibleInterface *iface = table();
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::Table);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("ファイル一覧"));
        QAccessibleTableInterface *t = tableInterface();
        QVERIFY(t);
        // The empty list has 21 rows and 6 columns; the heading row and the number column are left
        // out of these counts.
        QCOMPARE(t->rowCount(), 20);
        QCOMPARE(t->columnCount(), 5);
        QStringList headers;
        for (int c = 0; c < t->columnCount(); ++c)
            headers << t->columnDescription(c);
        QCOMPARE(headers,
            (QStringList { QStringLiteral("変換前"), QStringLiteral("変換後"), QStringLiteral("拡張子"),
                QStringLiteral("作成日時"), QStringLiteral("ファイルパス") }));
        // Descriptions show the number the user sees, so index 2 reads 3.
        QCOMPARE(t->rowDescription(2), QStringLiteral("3"));

        // Rows added by the list are rows of the table at once.
        list().setRows(31);
        QCOMPARE(t->rowCount(), 30);
    }

    void cellsReadTheListAndKnowTheirPlace()
    {
        QAccessibleTableInterface *t = tableInterface();
        QAccessibleInterface *cell = t->cellAt(2, 1);
        QVERIFY(cell);
        QCOMPARE(cell->role(), QAccessible::Cell);
        QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("新しい名前"));
        QCOMPARE(cell->text(QAccessible::Description), QStringLiteral("変換後, 3行目"));
        QVERIFY(cell->state().editable);
        QVERIFY(t->cellAt(2, 0)->state().readOnly);
        QCOMPARE(t->cellAt(0, 4)->text(QAccessible::Name), QStringLiteral("/data/file1.txt"));

        QAccessibleTableCellInterface *c = cell->tableCellInterface();
        QVERIFY(c);
        QCOMPARE(c->rowIndex(), 2);
        QCOMPARE(c->columnIndex(), 1);
        QCOMPARE(c->columnHeaderCells().first()->text(QAccessible::Name), QStringLiteral("変換後"));
        QCOMPARE(c->columnHeaderCells().first()->role(), QAccessible::ColumnHeader);
        QCOMPARE(c->rowHeaderCells().first()->text(QAccessible::Name), QStringLiteral("3"));
        QCOMPARE(c->rowHeaderCells().first()->role(), QAccessible::RowHeader);
        QCOMPARE(c->table(), table());

        // One interface per cell, found again as the table's child by the cell's index.
        QCOMPARE(t->cellAt(2, 1), cell);
        QCOMPARE(cell->parent(), table());
        const int index = table()->indexOfChild(cell);
        QCOMPARE(index, cellIndex(colAfter, 3));
        QCOMPARE(table()->child(index), cell);
        // Children, unlike rowCount() and columnCount(), include the headings and row numbers: 21
        // * 6 = 126.
        QCOMPARE(table()->childCount(), 21 * 6);
        // rect() and childAt() both work in screen coordinates, so the centre needs no conversion.
        QCOMPARE(table()->childAt(cell->rect().center().x(), cell->rect().center().y()), cell);

        // The text is the list's, whenever it is asked for.
        list().setText(3, colAfter, QStringLiteral("別の名前"));
        QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("別の名前"));
        // A cell of a row that is gone is no longer valid.
        QAccessibleInterface *last = t->cellAt(19, 0);
        list().setRows(5);
        QVERIFY(!last->isValid());
        QVERIFY(!t->cellAt(19, 0));
    }

    // A whole list selected is told by its count; the cells a screen reader
    // walks through are made as it reaches them and never all kept.
    void aLargeListKeepsFewCellInterfaces()
    {
        const int rows = 30000;
        list().setRows(rows + 1);
        list().setText(rows, colAfter, QStringLiteral("最後"));
        QAccessibleTableInterface *t = tableInterface();
        // keptCellCount() isn't part of Qt's interfaces, hence the cast to the grid's own class.
        auto *grid = static_cast<RenameGridAccessible *>(table());
        list().selectBlock(1, colBefore, rows, colPath);
        // The count covers all 150000 cells, while the list of interfaces below stops at
        // maxListedCells.
        QCOMPARE(t->selectedCellCount(), rows * 5);
        QCOMPARE(t->selectedCells().size(), RenameGridAccessible::maxListedCells);
        QVERIFY(t->isRowSelected(rows - 1));
        QVERIFY(t->isColumnSelected(4));
        for (int row = 0; row < rows; ++row)
            QVERIFY(t->cellAt(row, 1));
        // After 30000 cells visited the store is exactly full: older interfaces made way for newer
        // ones, so a pointer taken early in such a walk may be gone by its end.
        QCOMPARE(grid->keptCellCount(), RenameGridAccessible::maxKeptCells);
        QCOMPARE(t->cellAt(rows - 1, 1)->text(QAccessible::Name), QStringLiteral("最後"));
        QCOMPARE(t->rowDescription(rows - 1), QStringLiteral("30000"));
    }

    void theSelectionAndTheCurrentCell()
    {
        QAccessibleTableInterface *t = tableInterface();
        grid()->setFocus();
        list().setRow(2);
        list().setCol(colExt);
        QVERIFY(t->cellAt(1, 2)->state().focused);
        QVERIFY(!t->cellAt(1, 1)->state().focused);

        list().selectBlock(2, colAfter, 3, colExt);
        QCOMPARE(t->selectedCellCount(), 4);
        QStringList selected;
        for (QAccessibleInterface *cell : t->selectedCells())
            selected << cell->text(QAccessible::Name);
        // Cells come row by row: row 2 with 変換後 and 拡張子, both empty, then row 3, where only 変換後
        // has text.
        QCOMPARE(selected, (QStringList { QString(), QString(), QStringLiteral("新しい名前"), QString() }));
        QVERIFY(t->cellAt(2, 1)->tableCellInterface()->isSelected());
        QVERIFY(!t->cellAt(0, 1)->tableCellInterface()->isSelected());
        // Two of five columns and two of twenty rows are selected, so no row or column is covered
        // whole.
        QVERIFY(t->selectedRows().isEmpty());
        QVERIFY(t->selectedColumns().isEmpty());

        // Selecting a row or a column selects in the list, as a click on its header does.
        QVERIFY(t->selectRow(1));
        // Index 1 is list row 2, taken from its first data column to its last: top 2, bottom 2,
        // left 1, right 5.
        QCOMPARE(QList<int>({ list().selTop(), list().selBottom(), list().selLeft(), list().selRight() }),
            QList<int>({ 2, 2, 1, 5 }));
        QCOMPARE(t->selectedRows(), QList<int> { 1 });
        QVERIFY(t->isRowSelected(1));
        QVERIFY(t->selectColumn(1));
        QCOMPARE(t->selectedColumns(), QList<int> { 1 });
        QVERIFY(t->isColumnSelected(1));
        // The column replaces the row selected before; the two together would cover more than 20
        // cells.
        QCOMPARE(t->selectedCellCount(), 20);
        QVERIFY(actionNamed(*m_window, QStringLiteral("mPast"))->isEnabled());
        // The valid indexes end at 19, so 20 is refused; so is taking a row out of the selection.
        QVERIFY(!t->selectRow(20));
        QVERIFY(!t->unselectRow(1));
    }

    void focusAndTextChangesAreAnnounced()
    {
        // No assistive technology listens on the offscreen platform: the
        // grid's events are taken where it hands them to Qt.
        grid()->setAccessibilityEventSink(recordEvent);
        grid()->setFocus();
        list().setRow(1);
        list().setCol(colAfter);
        seenEvents.clear();

        QTest::keyClick(grid(), Qt::Key_Down);
        QTest::keyClick(grid(), Qt::Key_Down);
        const QList<Seen> focus = seen(QAccessible::Focus);
        // Two presses go from row 1 to row 3, with one event for each cell reached.
        QCOMPARE(focus.size(), 2);
        QCOMPARE(focus.last().child, cellIndex(colAfter, 3));
        QCOMPARE(focus.last().cellText, QStringLiteral("新しい名前"));

        // Typing into the current cell, then leaving the box: the cell's new text.
        QTest::keyClick(grid(), Qt::Key_F2);
        EditLine *edit = editLineOf(*m_window);
        QVERIFY(edit->isVisible());
        edit->setText(QStringLiteral("決まった名前"));
        seenEvents.clear();
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(list().text(3, colAfter), QStringLiteral("決まった名前"));
        // Told once the command is done, however many cells it wrote.
        QTRY_COMPARE(seen(QAccessible::ValueChanged).size(), 1);
        const QList<Seen> values = seen(QAccessible::ValueChanged);
        QCOMPARE(values.last().child, cellIndex(colAfter, 3));
        QCOMPARE(values.last().cellText, QStringLiteral("決まった名前"));
        // A cell's text is also its accessible name, so the same edit is told as a new name too.
        QCOMPARE(seen(QAccessible::NameChanged).size(), 1);

        seenEvents.clear();
        list().selectBlock(1, colAfter, 2, colAfter);
        // Checked without waiting: selection and row count changes are told at once, unlike the
        // texts above.
        QVERIFY(!seen(QAccessible::SelectionWithin).isEmpty());
        list().setRows(40);
        QVERIFY(!seen(QAccessible::TableModelChanged).isEmpty());
    }

    void theEditBoxIsNamedAfterItsCell()
    {
        grid()->setFocus();
        list().setRow(3);
        list().setCol(colAfter);
        QTest::keyClick(grid(), Qt::Key_F2);
        EditLine *edit = editLineOf(*m_window);
        QVERIFY(edit->isVisible());
        QAccessibleInterface *box = QAccessible::queryAccessibleInterface(edit);
        QCOMPARE(box->role(), QAccessible::EditableText);
        QCOMPARE(box->text(QAccessible::Name), QStringLiteral("変換後, 3行目"));
        QCOMPARE(box->text(QAccessible::Value), QStringLiteral("新しい名前"));

        QTest::keyClick(edit, Qt::Key_Return);
        list().setRow(1);
        list().setCol(colExt);
        QTest::keyClick(grid(), Qt::Key_F2);
        // The interface fetched for row 3 is asked again: the same box serves other cells, and its
        // name follows the one it is opened on.
        QCOMPARE(box->text(QAccessible::Name), QStringLiteral("拡張子, 1行目"));
    }
};

QTEST_MAIN(TestGridAccessibility)
#include "tst_gridaccessibility.moc"
