#include "rename/nameclashes.h"
#include "renamefaultcalls.h"
#include "renamefixture.h"

#include <QFile>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The real file system, with the names looked up kept.
class CountingCalls : public RenameFaultCalls {
public:
    QStringList lookedUp;
    int lstat(const QString &path, FileId *id) override
    {
        lookedUp << fileNameOf(path);
        return RenameFaultCalls::lstat(path, id);
    }

    static QString fileNameOf(const QString &path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }
};

} // namespace

class TestNameClashes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rowsWhosePlannedNameClashes();
    void aCommandLooksUpOnlyNewNames();
    void manyChangedRowsAreMarkedOnceWorkedThrough();
    void marksAfterTheWholeListChanged();
    void heldNamesAfterEveryNameOrPathChanged();
    void marksFollowTheRowsThroughUndo_data();
    void marksFollowTheRowsThroughUndo();
    void namesReachedThroughSubfolders();
    void aFileReachedByOtherBytesHoldsTheirName();
    void marksAfterTheListGrew();
    void newNamesOfRowsSeenBefore_data();
    void newNamesOfRowsSeenBefore();
};

void TestNameClashes::rowsWhosePlannedNameClashes()
{
    RenameFixture f;
    QFile taken(f.path(QStringLiteral("taken.txt")));
    QVERIFY(taken.open(QIODevice::WriteOnly));
    taken.close();
    f.addRow(QStringLiteral("a.txt"), QStringLiteral("x"), QString()); // 1: shares x.txt with 2
    f.addRow(QStringLiteral("b.txt"), QStringLiteral("x"), QString()); // 2
    f.addRow(QStringLiteral("c.txt"), QStringLiteral("taken"), QString()); // 3: a file not listed
    f.addRow(QStringLiteral("d.txt"), QStringLiteral("e"), QString()); // 4: e.txt stays
    f.addRow(QStringLiteral("e.txt"), QString(), QString()); // 5
    f.addRow(QStringLiteral("f.txt"), QStringLiteral("g"), QString()); // 6: g.txt moves away
    f.addRow(QStringLiteral("g.txt"), QStringLiteral("h"), QString()); // 7
    f.addRow(QStringLiteral("i.txt"), QStringLiteral("I"), QString()); // 8: its own name in another case
    f.addRow(QStringLiteral("j.txt"), QStringLiteral("j"), QStringLiteral("txt")); // 9: unchanged
    CountingCalls calls;
    NameClashes clashes(f.app.list, calls);

    QStringList reasons;
    for (int row = 1; row < f.app.list.rows(); ++row)
        reasons << clashes.reasonAt(row);
    QCOMPARE(reasons,
        (QStringList { QStringLiteral("2行目と同じ名前になります"), QStringLiteral("1行目と同じ名前になります"),
            QStringLiteral("同じ名前のファイルが既にあります"),
            QStringLiteral("5行目のファイルがこの名前のまま残ります"), QString(), QString(), QString(), QString(),
            QString() }));

    // 5 moves too: 4 can have its name; 2 takes another.
    f.app.list.setText(5, colAfter, QStringLiteral("k"));
    f.app.list.setText(2, colAfter, QStringLiteral("y"));
    QCOMPARE(clashes.reasonAt(1), QString());
    QCOMPARE(clashes.reasonAt(2), QString());
    QCOMPARE(clashes.reasonAt(4), QString());
    QCOMPARE(clashes.reasonAt(3), QStringLiteral("同じ名前のファイルが既にあります"));

    // Rows removed above: each row's marks follow its own cells.
    f.app.list.setText(2, colAfter, QStringLiteral("x"));
    QCOMPARE(clashes.reasonAt(1), QStringLiteral("2行目と同じ名前になります"));
    f.app.list.removeRows(1, 2);
    QCOMPARE(clashes.reasonAt(1), QStringLiteral("同じ名前のファイルが既にあります"));
    QCOMPARE(clashes.reasonAt(2), QString());
    QCOMPARE(clashes.reasonAt(f.app.list.rows()), QString());
}

// The rows are compared once per change of the list; the disk is asked only
// about the rows asked about, and about each name once while it stays planned.
void TestNameClashes::aCommandLooksUpOnlyNewNames()
{
    RenameFixture f;
    for (int i = 1; i <= 100; ++i)
        f.addRow(QStringLiteral("f%1.txt").arg(i), QStringLiteral("n%1").arg(i), QString(), false);
    QFile taken(f.path(QStringLiteral("n50.txt")));
    QVERIFY(taken.open(QIODevice::WriteOnly));
    taken.close();
    CountingCalls calls;
    NameClashes clashes(f.app.list, calls);
    for (int row = 41; row <= 60; ++row)
        QCOMPARE(clashes.reasonAt(row), row == 50 ? QStringLiteral("同じ名前のファイルが既にあります") : QString());
    QCOMPARE(calls.lookedUp.size(), 20);
    for (int row = 41; row <= 60; ++row)
        clashes.reasonAt(row);
    QCOMPARE(calls.lookedUp.size(), 20);

    calls.lookedUp.clear();
    f.app.list.setText(45, colAfter, QStringLiteral("new"));
    for (int row = 41; row <= 60; ++row)
        QCOMPARE(clashes.reasonAt(row), row == 50 ? QStringLiteral("同じ名前のファイルが既にあります") : QString());
    QCOMPARE(calls.lookedUp, QStringList { QStringLiteral("new.txt") });
}

// The marks the grid paints: a few changed rows are marked at once; a change
// of many rows is worked through from the event loop, with no mark until its
// marks are known, and then they are told once.
void TestNameClashes::manyChangedRowsAreMarkedOnceWorkedThrough()
{
    RenameFixture f;
    const int rows = 40000;
    for (int i = 1; i <= rows; ++i)
        f.addRow(QStringLiteral("f%1.txt").arg(i), QString(), QString(), false);
    CountingCalls calls;
    NameClashes clashes(f.app.list, calls);
    QSignalSpy told(&clashes, &NameClashes::marksChanged);
    const auto workThrough = [&] {
        for (int turn = 0; turn < 1000 && told.isEmpty(); ++turn)
            QCoreApplication::processEvents();
    };
    workThrough();
    told.clear();

    // The first name planned in the list has the files indexed by their
    // names, a step of its own.
    f.app.list.setText(2, colAfter, QStringLiteral("first"));
    clashes.knownReasonAt(2);
    workThrough();
    told.clear();
    f.app.list.setText(3, colAfter, QStringLiteral("same"));
    f.app.list.setText(40, colAfter, QStringLiteral("same"));
    QCOMPARE(clashes.knownReasonAt(3), QStringLiteral("40行目と同じ名前になります"));
    QVERIFY(told.isEmpty());

    QVector<RowText> names;
    for (int row = 1; row <= rows; ++row)
        names.append({ row, QStringLiteral("n%1").arg(row % (rows - 1)) });
    f.app.list.setColumnTexts(colAfter, names);
    QCOMPARE(clashes.knownReasonAt(1), QString());
    workThrough();
    QCOMPARE(told.size(), 1);
    QCOMPARE(clashes.knownReasonAt(1), QStringLiteral("%1行目と同じ名前になります").arg(rows));
    QCOMPARE(clashes.knownReasonAt(rows), QStringLiteral("1行目と同じ名前になります"));
    QCOMPARE(clashes.knownReasonAt(3), QString());
    // The full answer waits for nothing.
    f.app.list.setColumnTexts(colAfter, { { 3, QStringLiteral("n4") } });
    names[2].text = QStringLiteral("n4");
    f.app.list.setColumnTexts(colAfter, names);
    QCOMPARE(clashes.reasonAt(3), QStringLiteral("4行目と同じ名前になります"));

    // A row changed while a large change is still being worked through, at
    // any of its steps (compared, indexed afresh), is marked by its new name;
    // a column's new width changes no mark.
    for (int turns = 0; turns < 8; ++turns) {
        for (RowText &name : names)
            name.text = QStringLiteral("t%1_%2").arg(turns).arg(name.row);
        f.app.list.setColumnTexts(colAfter, names);
        for (int turn = 0; turn < turns; ++turn)
            QCoreApplication::processEvents();
        f.app.list.setText(5, colAfter, QStringLiteral("t%1_6").arg(turns));
        told.clear();
        workThrough();
        QCOMPARE(clashes.knownReasonAt(5), QStringLiteral("6行目と同じ名前になります"));
        QCOMPARE(clashes.knownReasonAt(6), QStringLiteral("5行目と同じ名前になります"));
        QCOMPARE(clashes.knownReasonAt(7), QString());
    }
    RenameList &list = f.app.list;
    list.setColWidth(colAfter, list.colWidth(colAfter) + 100);
    QCOMPARE(clashes.reasonAt(5), QStringLiteral("6行目と同じ名前になります"));
    QCOMPARE(clashes.reasonAt(7), QString());
}

// After a change of every row (a run renamed the files and cleared the new
// names), the marks still come from all rows: a name typed afterwards is
// held by a listed file that stays, or clashes with another new name.
void TestNameClashes::marksAfterTheWholeListChanged()
{
    RenameFixture f;
    for (int i = 1; i <= 40; ++i)
        f.addRow(QStringLiteral("f%1.txt").arg(i), QStringLiteral("n%1").arg(i), QString(), false);
    CountingCalls calls;
    NameClashes clashes(f.app.list, calls);
    QCOMPARE(clashes.reasonAt(3), QString());
    for (int row = 1; row <= 40; ++row) {
        f.app.list.setText(row, colPath, f.path(QStringLiteral("n%1.txt").arg(row)));
        f.app.list.setText(row, colAfter, QString());
    }
    for (int row = 1; row <= 40; ++row)
        QCOMPARE(clashes.reasonAt(row), QString());

    f.app.list.setText(3, colAfter, QStringLiteral("n7"));
    QCOMPARE(clashes.reasonAt(3), QStringLiteral("7行目のファイルがこの名前のまま残ります"));
    f.app.list.setText(7, colAfter, QStringLiteral("m"));
    f.app.list.setText(9, colAfter, QStringLiteral("m"));
    QCOMPARE(clashes.reasonAt(3), QString());
    QCOMPARE(clashes.reasonAt(9), QStringLiteral("7行目と同じ名前になります"));
    QCOMPARE(clashes.reasonAt(7), QStringLiteral("9行目と同じ名前になります"));
}

// A change of every row's new name moves no file: the files still hold their
// names. A change of every row's path then moves them all.
void TestNameClashes::heldNamesAfterEveryNameOrPathChanged()
{
    RenameFixture f;
    const int rows = 40;
    for (int i = 1; i <= rows; ++i)
        f.addRow(QStringLiteral("f%1.txt").arg(i), QStringLiteral("n%1").arg(i), QString(), false);
    CountingCalls calls;
    NameClashes clashes(f.app.list, calls);
    QCOMPARE(clashes.reasonAt(3), QString());

    QVector<RowText> names;
    for (int row = 1; row <= rows; ++row)
        names.append({ row, row == 7 ? QString() : QStringLiteral("m%1").arg(row) });
    names[2].text = QStringLiteral("f7");
    f.app.list.setColumnTexts(colAfter, names);
    QCOMPARE(clashes.reasonAt(3), QStringLiteral("7行目のファイルがこの名前のまま残ります"));
    QCOMPARE(clashes.reasonAt(4), QString());
    // Files moved within such a change.
    f.app.list.setColumnTexts(colAfter, names);
    f.app.list.setText(7, colPath, f.path(QStringLiteral("g7.txt")));
    f.app.list.setText(9, colPath, f.path(QStringLiteral("f7.txt")));
    f.app.list.setText(9, colAfter, QString());
    QCOMPARE(clashes.reasonAt(3), QStringLiteral("9行目のファイルがこの名前のまま残ります"));

    QVector<RowText> paths;
    for (int row = 1; row <= rows; ++row)
        paths.append({ row, f.path(QStringLiteral("f%1.txt").arg(row % rows + 1)) });
    f.app.list.setColumnTexts(colPath, paths);
    f.app.list.setText(7, colAfter, QStringLiteral("m7"));
    f.app.list.setText(6, colAfter, QString());
    QCOMPARE(clashes.reasonAt(3), QStringLiteral("6行目のファイルがこの名前のまま残ります"));
    f.app.list.setText(6, colAfter, QStringLiteral("m6"));
    QCOMPARE(clashes.reasonAt(3), QString());
}

// Whatever changes rows (their cells, their places, the real path kept
// beside the shown one), the marks follow the rows, and follow them back
// through undo and forward through redo.
void TestNameClashes::marksFollowTheRowsThroughUndo_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("after");
    const QString same = QStringLiteral("%1行目と同じ名前になります");
    const QString stays = QStringLiteral("%1行目のファイルがこの名前のまま残ります");
    QTest::newRow("rows swapped") << QStringLiteral("swap")
                                  << QStringList { QString(), same.arg(5), QString(), stays.arg(3), same.arg(2) };
    QTest::newRow("rows moved up") << QStringLiteral("rotate")
                                   << QStringList { same.arg(4), QString(), stays.arg(2), same.arg(1), QString() };
    QTest::newRow("a row removed") << QStringLiteral("remove")
                                   << QStringList { QString(), QString(), stays.arg(2), QString(), QString() };
    QTest::newRow("a row inserted") << QStringLiteral(
        "insert") << QStringList { same.arg(3), QString(), same.arg(1), QString(), stays.arg(4), QString() };
    QTest::newRow("rows reordered") << QStringLiteral("reorder")
                                    << QStringList { QString(), stays.arg(3), QString(), same.arg(5), same.arg(4) };
    QTest::newRow("list cleared") << QStringLiteral("clear") << QStringList {};
    QTest::newRow("names written in one go")
        << QStringLiteral("texts") << QStringList { QString(), same.arg(5), QString(), stays.arg(3), same.arg(2) };
    // The row still shows c.txt, but its file is another: c.txt is free of
    // the list, and on the disk.
    QTest::newRow("real path kept beside the shown one")
        << QStringLiteral("stored path")
        << QStringList { same.arg(2), same.arg(1), QString(), QStringLiteral("同じ名前のファイルが既にあります"),
               QString() };
}

void TestNameClashes::marksFollowTheRowsThroughUndo()
{
    QFETCH(QString, change);
    QFETCH(QStringList, after);
    RenameFixture f;
    f.addRow(QStringLiteral("a.txt"), QStringLiteral("x"), QString()); // 1: shares x.txt with 2
    f.addRow(QStringLiteral("b.txt"), QStringLiteral("x"), QString()); // 2
    f.addRow(QStringLiteral("c.txt"), QString(), QString()); // 3: stays
    f.addRow(QStringLiteral("d.txt"), QStringLiteral("c"), QString()); // 4: held by 3
    f.addRow(QStringLiteral("e.txt"), QStringLiteral("y"), QString()); // 5
    RenameList &list = f.app.list;
    CountingCalls calls;
    NameClashes clashes(list, calls);
    const auto reasons = [&] {
        QStringList all;
        for (int row = 1; row <= 6; ++row)
            all << clashes.reasonAt(row);
        while (!all.isEmpty() && all.last().isEmpty())
            all.removeLast();
        return all;
    };
    const QStringList before = reasons();
    QCOMPARE(before,
        (QStringList { QStringLiteral("2行目と同じ名前になります"), QStringLiteral("1行目と同じ名前になります"),
            QString(), QStringLiteral("3行目のファイルがこの名前のまま残ります") }));
    while (!after.isEmpty() && after.last().isEmpty())
        after.removeLast();

    {
        UndoStep step(list);
        if (change == QLatin1String("swap"))
            list.swapRowContents(1, 5);
        else if (change == QLatin1String("rotate"))
            list.rotateRowContents(3, 4, -1);
        else if (change == QLatin1String("remove"))
            list.removeRows(1, 1);
        else if (change == QLatin1String("insert"))
            list.insertRow(2);
        else if (change == QLatin1String("reorder"))
            list.reorderRows({ 5, 4, 3, 2, 1 });
        else if (change == QLatin1String("clear"))
            list.clear();
        else if (change == QLatin1String("texts"))
            list.setColumnTexts(colAfter, { { 2, QStringLiteral("y") } });
        else if (change == QLatin1String("stored path"))
            list.setFilePath(3, f.path(QStringLiteral("z.txt")), f.path(QStringLiteral("c.txt")));
    }
    QCOMPARE(reasons(), after);
    QVERIFY(list.undo());
    QCOMPARE(reasons(), before);
    QVERIFY(list.redo());
    QCOMPARE(reasons(), after);
}

// A name that reaches into a subfolder is the same name as one planned
// there, and as a listed file's there.
void TestNameClashes::namesReachedThroughSubfolders()
{
    RenameFixture f;
    f.addRow(QStringLiteral("a.txt"), QStringLiteral("sub/x"), QStringLiteral("txt"), false); // 1
    f.addRow(QStringLiteral("sub/q.txt"), QStringLiteral("x"), QString(), false); // 2
    f.addRow(QStringLiteral("sub/y.txt"), QString(), QString(), false); // 3: stays
    f.addRow(QStringLiteral("b.txt"), QStringLiteral("sub/y"), QString(), false); // 4
    f.addRow(QStringLiteral("sub/z.txt"), QStringLiteral("../z"), QString(), false); // 5: moves to z.txt
    f.addRow(QStringLiteral("c.txt"), QStringLiteral("z"), QString(), false); // 6: the same file, spelt otherwise
    CountingCalls calls;
    NameClashes clashes(f.app.list, calls);
    QCOMPARE(clashes.reasonAt(1), QStringLiteral("2行目と同じ名前になります"));
    QCOMPARE(clashes.reasonAt(2), QStringLiteral("1行目と同じ名前になります"));
    QCOMPARE(clashes.reasonAt(3), QString());
    QCOMPARE(clashes.reasonAt(4), QStringLiteral("3行目のファイルがこの名前のまま残ります"));
    // Paths are compared as written, as the planner's check does.
    QCOMPARE(clashes.reasonAt(5), QString());
    QCOMPARE(clashes.reasonAt(6), QString());
}

// A row's file reached by other bytes than its path shows holds the name of
// those bytes, also when they change and the text shown stays.
void TestNameClashes::aFileReachedByOtherBytesHoldsTheirName()
{
    RenameFixture f;
    f.addRow(QStringLiteral("a.txt"), QStringLiteral("x"), QString(), false);
    f.addRow(QStringLiteral("b.txt"), QString(), QString(), false);
    CountingCalls calls;
    NameClashes clashes(f.app.list, calls);
    QCOMPARE(clashes.reasonAt(1), QString());

    RenameList &list = f.app.list;
    list.setFilePath(2, f.path(QStringLiteral("x.txt")), f.path(QStringLiteral("b.txt")));
    QCOMPARE(clashes.reasonAt(1), QStringLiteral("2行目のファイルがこの名前のまま残ります"));
    // The path written as shown is a plain path again.
    list.setText(2, colPath, f.path(QStringLiteral("b.txt")));
    QCOMPARE(clashes.reasonAt(1), QString());
}

// Rows keyed while the list was short are found again once it grew many
// times over.
void TestNameClashes::marksAfterTheListGrew()
{
    RenameFixture f;
    f.addRow(QStringLiteral("a.txt"), QStringLiteral("x"), QString(), false); // 1
    f.addRow(QStringLiteral("b.txt"), QString(), QString(), false); // 2: stays
    CountingCalls calls;
    NameClashes clashes(f.app.list, calls);
    QCOMPARE(clashes.reasonAt(1), QString());
    RenameList &list = f.app.list;
    const int rows = 5000;
    {
        const RenameList::Batch batch(list);
        list.setRows(rows + 1);
        for (int row = 3; row <= rows; ++row) {
            list.setText(row, colPath, f.path(QStringLiteral("f%1.txt").arg(row)));
            list.setText(row, colAfter, QStringLiteral("n%1").arg(row));
        }
        list.setText(rows, colAfter, QStringLiteral("x"));
        list.setText(rows - 1, colAfter, QStringLiteral("b"));
    }
    QCOMPARE(clashes.reasonAt(1), QStringLiteral("%1行目と同じ名前になります").arg(rows));
    QCOMPARE(clashes.reasonAt(rows), QStringLiteral("1行目と同じ名前になります"));
    QCOMPARE(clashes.reasonAt(rows - 1), QStringLiteral("2行目のファイルがこの名前のまま残ります"));
    QCOMPARE(clashes.reasonAt(rows - 2), QString());
}

// A row's new name or extension changed while its file stays: the marks
// are those worked out afresh over the same list, whatever the name now
// needs of the file's own name.
void TestNameClashes::newNamesOfRowsSeenBefore_data()
{
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("ext");
    QTest::addColumn<int>("renamings");
    QTest::addColumn<QString>("reason");
    const QString same = QStringLiteral("%1行目と同じ名前になります");
    QTest::newRow("a name and an extension") << QStringLiteral("x") << QStringLiteral("txt") << 1 << same.arg(2);
    QTest::newRow("a name, the file's extension kept") << QStringLiteral("x") << QString() << 1 << same.arg(2);
    QTest::newRow("an extension, the file's stem kept")
        << QString() << QStringLiteral("log") << 1 << QStringLiteral("同じ名前のファイルが既にあります");
    QTest::newRow("its own name again") << QStringLiteral("a") << QStringLiteral("txt") << 1 << QString();
    QTest::newRow("its own name in another case") << QStringLiteral("A") << QStringLiteral("txt") << 1 << QString();
    QTest::newRow("a name held by a file that stays") << QStringLiteral("c") << QStringLiteral("txt") << 1
                                                      << QStringLiteral("3行目のファイルがこの名前のまま残ります");
    QTest::newRow("a name in a subfolder") << QStringLiteral("sub/y") << QString() << 1 << same.arg(4);
    QTest::newRow("no new name") << QString() << QString() << 1 << QString();
    // One name split otherwise between the two cells.
    QTest::newRow("an extension with a dot") << QStringLiteral("x") << QStringLiteral("t.txt") << 1 << same.arg(5);
    QTest::newRow("a name with a dot") << QStringLiteral("x.t") << QStringLiteral("txt") << 1 << same.arg(5);
    QTest::newRow("a name ending in a dot") << QStringLiteral("x.") << QStringLiteral("t.txt") << 1 << QString();
    QTest::newRow("a name and an extension into a subfolder")
        << QStringLiteral("sub/y") << QStringLiteral("txt") << 1 << same.arg(4);
    // More changes of one row's names than a stamp counts below its path's,
    // twice over.
    QTest::newRow("renamed many times") << QStringLiteral("x") << QString() << 140000 << same.arg(2);
}

void TestNameClashes::newNamesOfRowsSeenBefore()
{
    QFETCH(QString, after);
    QFETCH(QString, ext);
    QFETCH(int, renamings);
    QFETCH(QString, reason);
    RenameFixture f;
    QFile taken(f.path(QStringLiteral("a.log")));
    QVERIFY(taken.open(QIODevice::WriteOnly));
    taken.close();
    f.addRow(QStringLiteral("a.txt"), QStringLiteral("n"), QString()); // 1: changed
    f.addRow(QStringLiteral("b.txt"), QStringLiteral("x"), QString()); // 2
    f.addRow(QStringLiteral("c.txt"), QString(), QString()); // 3: stays
    f.addRow(QStringLiteral("d.txt"), QStringLiteral("sub/y"), QString(), false); // 4
    f.addRow(QStringLiteral("e.txt"), QStringLiteral("x.t"), QString()); // 5: x.t.txt
    f.addRow(QStringLiteral("f.txt"), QStringLiteral("b"), QString()); // 6: 2 frees its name
    RenameList &list = f.app.list;
    CountingCalls calls;
    NameClashes clashes(list, calls);
    const auto reasons = [&](NameClashes &marks) {
        QStringList all;
        for (int row = 1; row < list.rows(); ++row)
            all << marks.reasonAt(row);
        return all;
    };
    QCOMPARE(reasons(clashes).at(0), QString());

    for (int i = 1; i < renamings; ++i)
        list.setText(1, colAfter, QStringLiteral("n%1").arg(i));
    list.setText(1, colAfter, after);
    list.setText(1, colExt, ext);
    const auto afresh = [&] {
        NameClashes marks(list, calls);
        return reasons(marks);
    };
    QCOMPARE(clashes.reasonAt(1), reason);
    QCOMPARE(reasons(clashes), afresh());
    // The rows trade places: each mark follows its own file.
    list.swapRowContents(1, 2);
    QCOMPARE(reasons(clashes), afresh());
}

QTEST_GUILESS_MAIN(TestNameClashes)
#include "tst_nameclashes.moc"
