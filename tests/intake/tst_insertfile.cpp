/*
 * Qt Test cases for putting one file, picked in a dialog, into the list at the current row. Each
 * test fills an IntakeApp, queues the dialog's answer in ui.fileNames, calls insertFileAtRow and
 * then compares the cells and the windows recorded in ui.shown. File rows count from 1, because
 * row 0 is left to the headings, and the files made here live in a temporary folder that init()
 * renews.
 */
#include "intake/insertfile.h"
#include "intakefixture.h"

#include <QTemporaryDir>

class TestInsertFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void insertsAtCurrentRow_data();
    void insertsAtCurrentRow();
    void leavesListUnchanged_data();
    void leavesListUnchanged();
    void fullListReportsTheFile();

private:
    QString path(const QString &name) const { return QDir::toNativeSeparators(m_dir->filePath(name)); }
    void fillAbc(IntakeApp &t);
    // Held by pointer so that init() can replace it: assigning a new folder destroys the old one,
    // which deletes its files.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestInsertFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestInsertFile::fillAbc(IntakeApp &t)
{
    t.fill({ makeFile(path(QStringLiteral("A"))), makeFile(path(QStringLiteral("B"))),
        makeFile(path(QStringLiteral("C"))) });
    // Only B and C get typed texts, so a test can tell whether such texts moved down together with
    // their own row.
    t.app.list.setText(2, colAfter, QStringLiteral("b2"));
    t.app.list.setText(2, colExt, QStringLiteral("bx"));
    t.app.list.setText(3, colAfter, QStringLiteral("c3"));
}

void TestInsertFile::insertsAtCurrentRow_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("order");
    QTest::newRow("on B: before B") << 2 << "AXBC";
    QTest::newRow("on the last row C: before C") << 3 << "ABXC";
    QTest::newRow("on the first row") << 1 << "XABC";
}

void TestInsertFile::insertsAtCurrentRow()
{
    QFETCH(int, current);
    QFETCH(QString, order);
    IntakeApp t;
    fillAbc(t);
    // Set beforehand to show that inserting does not clear it.
    t.app.state.renamePending = true;
    t.app.list.setRow(current);
    t.app.list.setCol(colAfter);
    const QString x = makeFile(path(QStringLiteral("X.txt")));
    t.ui.fileNames << x;
    insertFileAtRow(t.app);

    QString names;
    for (int r = 1; r < t.app.list.rows(); ++r) {
        QCOMPARE(t.app.list.text(r, colNumber), QString::number(r));
        names += t.app.list.text(r, colBefore).left(1);
    }
    QCOMPARE(names, order);
    // Rows are worked out from the expected order: in AXBC, B has index 2 and so stands in row 3,
    // where its texts must have moved from row 2.
    const int b = int(order.indexOf(QLatin1Char('B'))) + 1;
    QCOMPARE(t.app.list.text(b, colAfter), QStringLiteral("b2"));
    QCOMPARE(t.app.list.text(b, colExt), QStringLiteral("bx"));
    QCOMPARE(t.app.list.text(int(order.indexOf(QLatin1Char('C'))) + 1, colAfter), QStringLiteral("c3"));
    QCOMPARE(t.app.list.row(), current);
    QCOMPARE(t.app.list.text(current, colBefore), QStringLiteral("X.txt"));
    QCOMPARE(t.app.list.text(current, colAfter), QString());
    QCOMPARE(t.app.list.text(current, colExt), QString());
    QCOMPARE(t.app.list.text(current, colCreated), fileDateOf(x).value());
    QCOMPARE(t.app.list.text(current, colPath), x);
    QVERIFY(t.app.state.renamePending);
    QCOMPARE(t.ui.shown.size(), 1);
    QCOMPARE(t.ui.shown.at(0).kind, QStringLiteral("open"));
    QCOMPARE(t.ui.shown.at(0).text, QString());
    QCOMPARE(t.ui.shown.at(0).title, QString());
}

void TestInsertFile::leavesListUnchanged_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::newRow("dialog cancelled") << "";
    QTest::newRow("file already listed") << "B";
    QTest::newRow("file that does not exist") << "gone";
}

void TestInsertFile::leavesListUnchanged()
{
    QFETCH(QString, chosen);
    IntakeApp t;
    fillAbc(t);
    t.app.list.setRow(2);
    const QStringList before = t.rows();
    // An empty name is what a cancelled dialog gives. B gets the very path fillAbc listed, and
    // gone is never created.
    t.ui.fileNames << (chosen.isEmpty() ? QString() : path(chosen));
    insertFileAtRow(t.app);
    QCOMPARE(t.rows(), before);
    QCOMPARE(t.ui.shown.size(), 1); // the dialog, no message
}

void TestInsertFile::fullListReportsTheFile()
{
    IntakeApp t;
    const int capacity = 25;
    t.app.list.setCapacity(capacity);
    t.app.list.setRows(RenameList::MaxRows);
    for (int r = 1; r < t.app.list.rows(); ++r)
        t.app.list.setText(r, colPath, QStringLiteral("/listed/%1").arg(r));
    // The last row is remembered because an insertion that pushed rows down would drop it: row 25
    // must still hold its path afterwards, and rows() must be 26 with the heading row.
    const QString last = t.app.list.text(capacity, colPath);
    const QString x = makeFile(path(QStringLiteral("X")));
    t.ui.fileNames << x;
    insertFileAtRow(t.app);
    QCOMPARE(t.app.list.rows(), capacity + 1);
    QCOMPARE(t.app.list.text(capacity, colPath), last);
    const QList<ScriptedUserInterface::Shown> reports = t.ui.shownOfKind(QStringLiteral("report"));
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports.at(0).title, QStringLiteral("取り込めなかったファイル"));
    QCOMPARE(reports.at(0).text, crlfJoined({ x }));
}

QTEST_GUILESS_MAIN(TestInsertFile)
#include "tst_insertfile.moc"
