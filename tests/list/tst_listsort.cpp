/*
 * Checks the natural ordering of texts and the sorting of whole list rows by name, date or path,
 * upward and downward. The sort test fills a list with five files and two empty rows, asks
 * sortedRowOrder for the expected order, then lets sortRows apply it and compares the cells with
 * the old rows taken in that order. Signal spies set up after the filling show that a sort is told
 * once, and not at all when the rows already stand in order.
 */
#include "list/listsort.h"
#include "list/renamelist.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

struct Row {
    QString name;
    // May be empty or unreadable as a date, such as "?"; a row like that sorts after the readable
    // dates.
    QString date;
    QString path;
};

// Rows 1..n from rows, each with a new name "n<i>" so that a row can be told
// by every cell, and empty rows after them up to dataRows.
void fill(RenameList &list, const QList<Row> &rows, int dataRows)
{
    // The row count takes in the header, row 0, hence one more than dataRows.
    list.setRows(dataRows + 1);
    for (int i = 0; i < rows.size(); ++i) {
        const int r = i + 1;
        list.setText(r, colBefore, rows.at(i).name);
        list.setText(r, colAfter, QStringLiteral("n%1").arg(r));
        list.setText(r, colExt, QStringLiteral("e%1").arg(r));
        list.setText(r, colCreated, rows.at(i).date);
        list.setText(r, colPath, rows.at(i).path);
    }
}

QStringList column(const RenameList &list, int col)
{
    QStringList out;
    for (int r = 1; r < list.rows(); ++r)
        out << list.text(r, col);
    return out;
}

} // namespace

class TestListSort : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void naturalOrder_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        auto row = [](const char *a, const char *b) {
            QTest::newRow(qPrintable(QStringLiteral("%1 < %2").arg(QString::fromUtf8(a), QString::fromUtf8(b))))
                << QString::fromUtf8(a) << QString::fromUtf8(b);
        };
        // Runs of digits compare by value: 2 comes before 10 although the character 1 comes before
        // 2, and 001 counts as 1 and so precedes 2.
        row("写真2.jpg", "写真10.jpg");
        row("IMG_9.JPG", "IMG_10.JPG");
        row("a1b2", "a1b10");
        row("file.jpg", "file1.jpg");
        row("2.txt", "10.txt");
        row("9", "a");
        row("001", "2");
        row("abc", "abd");
        row("あ", "い");
        row("か", "が");
        row("ア", "イ");
        row("第2回", "第10回");
        row("x99y", "x100y");
        row("", "a");
    }

    void naturalOrder()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        // Both directions are asked, since a sort relies on the sign turning round when the
        // arguments are swapped.
        QVERIFY(compareNaturally(a, b) < 0);
        QVERIFY(compareNaturally(b, a) > 0);
        QCOMPARE(compareNaturally(a, a), 0);
    }

    void sortsByEachKey_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("order");
        QTest::addColumn<QList<int>>("rows"); // the old rows, in their new order

        // Old rows: 1 写真10 / 2 写真2 / 3 写真1 / 4 b (a date that cannot be
        // read) / 5 写真2 again; rows 6 and 7 hold no file.
        const int asc = int(SortOrder::Ascending);
        const int desc = int(SortOrder::Descending);
        QTest::newRow("変換前 ascending, Latin before kanji, equal names keep their order")
            << int(SortKey::Before) << asc << QList<int> { 4, 3, 2, 5, 1, 6, 7 };
        // Not the ascending order read backwards, which would give 1, 5, 2, 3, 4: the two 写真2 rows
        // stay as 2, 5. The empty rows 6 and 7 stay last in both directions.
        QTest::newRow("変換前 descending, equal names keep their order")
            << int(SortKey::Before) << desc << QList<int> { 1, 2, 5, 3, 4, 6, 7 };
        // Row 5 is from 2023, row 2 from 2 November 2024, row 3 counts as midnight on the 3rd and
        // row 1 as 9:05 that day.
        QTest::newRow("作成日時 ascending, unreadable date last")
            << int(SortKey::Created) << asc << QList<int> { 5, 2, 3, 1, 4, 6, 7 };
        QTest::newRow("作成日時 descending, unreadable date still last")
            << int(SortKey::Created) << desc << QList<int> { 1, 3, 2, 5, 4, 6, 7 };
        // The folder 旅行 comes before 旅行 2 and 旅行2. Comparing the whole paths character by
        // character would put 旅行 2 first, because a space sorts before a slash.
        QTest::newRow("ファイルパス ascending, a folder's files together")
            << int(SortKey::Path) << asc << QList<int> { 3, 2, 1, 5, 4, 6, 7 };
        QTest::newRow("ファイルパス descending") << int(SortKey::Path) << desc << QList<int> { 4, 5, 1, 2, 3, 6, 7 };
    }

    void sortsByEachKey()
    {
        QFETCH(int, key);
        QFETCH(int, order);
        QFETCH(QList<int>, rows);
        const QList<Row> files {
            { QStringLiteral("写真10.jpg"), QStringLiteral("2024/11/03 9:05:00"),
                QStringLiteral("/p/旅行/写真10.jpg") },
            { QStringLiteral("写真2.jpg"), QStringLiteral("2024/11/02 23:59:59"), QStringLiteral("/p/旅行/写真2.jpg") },
            // A time left out is midnight; 10 o'clock after 9.
            { QStringLiteral("写真1.jpg"), QStringLiteral("2024/11/03"), QStringLiteral("/p/旅行/写真1.jpg") },
            { QStringLiteral("b.txt"), QStringLiteral("?"), QStringLiteral("/p/旅行2/b.txt") },
            { QStringLiteral("写真2.jpg"), QStringLiteral("2023/01/01 10:00:00"),
                QStringLiteral("/p/旅行 2/写真2.jpg") },
        };
        RenameList list;
        fill(list, files, 7);
        // Gives row 1 a stored path that differs from the path it shows, so that the end of the
        // test can tell whether the stored one moves with its row.
        list.setFilePath(1, QStringLiteral("/p/raw-bytes"), files.at(0).path);
        QSignalSpy texts(&list, &RenameList::textsChanged);
        QSignalSpy shape(&list, &RenameList::shapeChanged);

        // Entry i of the order is the old row that ends up in row i + 1: a 4 in front means that
        // old row 4 becomes row 1.
        QCOMPARE(sortedRowOrder(list, SortKey(key), SortOrder(order)), QVector<int>(rows.begin(), rows.end()));
        QVERIFY(sortRows(list, SortKey(key), SortOrder(order)));
        // Whole rows moved, told once; the numbers stayed.
        QCOMPARE(texts.count(), 1);
        // First and last row, then first and last column: one range over all seven data rows.
        QCOMPARE(texts.first(), (QVariantList { 1, 7, int(colNumber), int(colPath) }));
        QCOMPARE(shape.count(), 0);
        QStringList after, numbers;
        for (int i = 0; i < rows.size(); ++i) {
            after << (rows.at(i) <= files.size() ? QStringLiteral("n%1").arg(rows.at(i)) : QString());
            numbers << QString::number(i + 1);
        }
        QCOMPARE(column(list, colAfter), after);
        QCOMPARE(column(list, colNumber), numbers);
        for (int r = 1; r <= files.size(); ++r) {
            // rows.at(r - 1) is the old row now standing at r; files counts from 0, hence the
            // second minus one.
            const Row &file = files.at(rows.at(r - 1) - 1);
            QCOMPARE(list.text(r, colBefore), file.name);
            QCOMPARE(list.text(r, colExt), QStringLiteral("e%1").arg(rows.at(r - 1)));
            QCOMPARE(list.text(r, colCreated), file.date);
            QCOMPARE(list.text(r, colPath), file.path);
        }
        // The file reached by other bytes than its path shows went along.
        const int movedTo = int(rows.indexOf(1)) + 1;
        QCOMPARE(list.filePath(movedTo), QStringLiteral("/p/raw-bytes"));
        QVERIFY(list.hasStoredFilePath(movedTo));
        // Another row must not hold a stored path; row 2 is looked at when the file itself landed
        // in row 1.
        QCOMPARE(list.hasStoredFilePath(movedTo == 1 ? 2 : 1), false);
    }

    void sortedListIsLeftAlone()
    {
        RenameList list;
        fill(list,
            { { QStringLiteral("a1"), QString(), QStringLiteral("/a1") },
                { QStringLiteral("a2"), QString(), QStringLiteral("/a2") } },
            2);
        QSignalSpy texts(&list, &RenameList::textsChanged);
        // The return value says whether rows moved: a1, a2 is ascending already, so it is false;
        // descending swaps them and gives true.
        QVERIFY(!sortRows(list, SortKey::Before, SortOrder::Ascending));
        QCOMPARE(texts.count(), 0);
        QVERIFY(sortRows(list, SortKey::Before, SortOrder::Descending));
        QCOMPARE(column(list, colBefore), (QStringList { QStringLiteral("a2"), QStringLiteral("a1") }));
    }
};

QTEST_GUILESS_MAIN(TestListSort)
#include "tst_listsort.moc"
