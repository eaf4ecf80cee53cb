/*
 * Checks the reason given for a list row whose planned file name collides with another row or a
 * file on disk, and how few file system calls that takes. CountingCalls forwards to the inherited
 * calls while recording looked-up names and counting folder listings. Both tests edit the list and
 * ask the same NameClashes object again, so its answers have to follow the change.
 */
#include "files/nameclashes.h"
#include "renamefaultcalls.h"
#include "renamefixture.h"

#include <QFile>
#include <QtTest>

namespace {

// The real file system, with the names looked up kept.
class CountingCalls : public RenameFaultCalls {
public:
    QStringList lookedUp;
    int lstat(const QString &path, FileId *id) override
    {
        // Only the last path component is kept, so expected values need not contain the fixture's
        // folder.
        lookedUp << fileNameOf(path);
        return RenameFaultCalls::lstat(path, id);
    }
    int listings = 0;
    std::optional<QStringList> entryNamesUpTo(const QString &folder, int limit) override
    {
        ++listings;
        return RenameFaultCalls::entryNamesUpTo(folder, limit);
    }
    // Without a slash lastIndexOf gives -1, so mid starts at 0 and returns the whole string.
    static QString fileNameOf(const QString &path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }
};

} // namespace

class TestNameClashes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rowsWhosePlannedNameClashes();
    void aCommandLooksUpOnlyNewNames();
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
    // Starts at 1 so that reasons line up with the row numbers in the comments above.
    for (int row = 1; row < f.app.list.rows(); ++row)
        reasons << clashes.reasonAt(row);
    QCOMPARE(reasons,
        (QStringList { QStringLiteral("2行目と同じ名前になります"), QStringLiteral("1行目と同じ名前になります"),
            QStringLiteral("同じ名前のファイルが既にあります"),
            QStringLiteral("5行目のファイルがこの名前のまま残ります"), QString(), QString(), QString(), QString(),
            QString() }));

    // 5 moves too: 4 can have its name; 2 takes another.
    f.app.list.setText(5, colAfter, QStringLiteral("k"));
    // Row 1 is now the only one planning x.txt, while row 3 still clashes because its obstacle is
    // outside the list.
    f.app.list.setText(2, colAfter, QStringLiteral("y"));
    QCOMPARE(clashes.reasonAt(1), QString());
    QCOMPARE(clashes.reasonAt(2), QString());
    QCOMPARE(clashes.reasonAt(4), QString());
    QCOMPARE(clashes.reasonAt(3), QStringLiteral("同じ名前のファイルが既にあります"));
}

// Once per change of the list, and the disk only for names not planned
// before: many in one folder are answered by one listing of it.
void TestNameClashes::aCommandLooksUpOnlyNewNames()
{
    RenameFixture f;
    for (int i = 1; i <= 100; ++i)
        f.addRow(QStringLiteral("f%1.txt").arg(i), QStringLiteral("n%1").arg(i), QString());
    QFile taken(f.path(QStringLiteral("n50.txt")));
    QVERIFY(taken.open(QIODevice::WriteOnly));
    taken.close();
    CountingCalls calls;
    NameClashes clashes(f.app.list, calls);
    QCOMPARE(clashes.reasonAt(1), QString());
    QCOMPARE(calls.listings, 1);
    // Even the free name n1.txt is settled from the listing, without a single lstat.
    QCOMPARE(calls.lookedUp.size(), 0);
    QCOMPARE(clashes.reasonAt(50), QStringLiteral("同じ名前のファイルが既にあります"));
    // The answers are dropped; the loop only shows that the other rows cause no second listing.
    for (int row = 2; row <= 100; ++row)
        clashes.reasonAt(row);
    QCOMPARE(calls.listings, 1);

    calls.lookedUp.clear();
    f.app.list.setText(7, colAfter, QStringLiteral("new"));
    QCOMPARE(clashes.reasonAt(7), QString());
    // Row 7 keeps the extension of f7.txt, so the one lookup is for new.txt; the other 99 names
    // are not asked for again.
    QCOMPARE(calls.lookedUp, QStringList { QStringLiteral("new.txt") });
}

QTEST_GUILESS_MAIN(TestNameClashes)
#include "tst_nameclashes.moc"
