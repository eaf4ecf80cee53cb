#include "rename/renamecalls.h"
#include "rename/renamereview.h"
#include "renamefixture.h"
#include "scriptedprogress.h"

#include <QFile>
#include <QtTest>

#include <algorithm>

class TestRenameReview : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyRowAskingForARenameIsMarked();
    void summaryCountsTheMarks();
    void commandReviewsUnderAProgressTask();
};

// One row of each kind in one folder of real files: the review shows the
// final name the renaming would give and what would become of the row.
void TestRenameReview::everyRowAskingForARenameIsMarked()
{
    RenameFixture f;
    QFile taken(f.path(QStringLiteral("taken.txt")));
    QVERIFY(taken.open(QIODevice::WriteOnly));
    taken.close();
    f.addRow(QStringLiteral("a.txt"), QStringLiteral("x"), QString());
    f.addRow(QStringLiteral("b.txt"), QStringLiteral("x"), QString());
    f.addRow(QStringLiteral("c.txt"), QStringLiteral("taken"), QString());
    f.addRow(QStringLiteral("d.txt"), QString(), QStringLiteral("a/b"));
    f.addRow(QStringLiteral("gone.txt"), QStringLiteral("back"), QString(), false);
    f.addRow(QStringLiteral("same.txt"), QStringLiteral("same"), QStringLiteral("txt"));
    f.addRow(QStringLiteral("e.txt"), QString(), QString()); // asks for nothing: not listed
    // A chain: f.txt takes the name g.txt gives up.
    f.addRow(QStringLiteral("f.txt"), QStringLiteral("g"), QString());
    f.addRow(QStringLiteral("g.txt"), QStringLiteral("h"), QString());
    f.addRow(QStringLiteral("i.txt"), QStringLiteral("i:j"), QStringLiteral("tar.gz"));

    const RenameReview review = reviewRenames(f.app.list, systemRenameCalls());

    QStringList actual;
    for (const ReviewEntry &e : review.entries)
        actual << QStringLiteral("%1 %2 → %3 [%4] %5")
                      .arg(e.row)
                      .arg(e.currentName, e.finalName, reviewMarkText(e.mark), e.reason);
    const QStringList expected {
        QStringLiteral("1 a.txt → x.txt [] "),
        QStringLiteral("2 b.txt → x.txt [重複] 前の行と同じ名前になります"),
        QStringLiteral("3 c.txt → taken.txt [重複] 同じ名前のファイルが既にあります"),
        QStringLiteral("4 d.txt → d.a/b [使えない名前] 新しい名前に「/」は使えません"),
        QStringLiteral("5 gone.txt → back.txt [ファイルなし] ファイルが見つかりません"),
        QStringLiteral("6 same.txt → same.txt [変更なし] 今の名前と同じです"),
        QStringLiteral("8 f.txt → g.txt [] "),
        QStringLiteral("9 g.txt → h.txt [] "),
        QStringLiteral("10 i.txt → i:j.tar.gz [] 禁則文字を全角に変換するかどうかは、名前の変更の前に聞きます"),
    };
    QCOMPARE(actual, expected);
    // Nothing moved.
    QCOMPARE(f.names(),
        (QStringList { QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt"),
            QStringLiteral("d.txt"), QStringLiteral("e.txt"), QStringLiteral("f.txt"), QStringLiteral("g.txt"),
            QStringLiteral("i.txt"), QStringLiteral("same.txt"), QStringLiteral("taken.txt") }));
}

void TestRenameReview::summaryCountsTheMarks()
{
    RenameReview review;
    QCOMPARE(reviewSummary(review), QStringLiteral("名前を変更する行はありません。"));
    for (ReviewMark mark : { ReviewMark::Renamed, ReviewMark::Renamed, ReviewMark::Clash, ReviewMark::InvalidName,
             ReviewMark::Refused, ReviewMark::Missing, ReviewMark::Unchanged }) {
        ReviewEntry e;
        e.mark = mark;
        review.entries.append(e);
    }
    QCOMPARE(reviewSummary(review),
        QStringLiteral("名前を変更するファイル: 2件\n"
                       "変更できないファイル: 3件（重複 1件、使えない名前 1件、そのほか 1件）\n"
                       "存在しないファイル: 1件\n"
                       "名前が変わらないファイル: 1件"));
}

// 変更内容の確認 of a long list plans as a run does: under a task of its own
// that hands the window turns all the way, with the commands disabled, and
// ends before the review is shown.
void TestRenameReview::commandReviewsUnderAProgressTask()
{
    constexpr int rows = 3000;
    RenameFixture f;
    for (int i = 0; i < rows; ++i)
        f.addRow(QStringLiteral("f%1.txt").arg(i), QStringLiteral("g%1").arg(i), QString(), i < 10);
    ScriptedProgress progress;
    f.app.progress = &progress;
    int busyTurns = 0;
    progress.duringTask = [&] { busyTurns += f.app.commands.isBusy() ? 1 : 0; };

    const RenameReview review = reviewRenamesCommand(f.app);

    QCOMPARE(review.entries.size(), rows);
    QCOMPARE(review.count(ReviewMark::Renamed), 10);
    QCOMPARE(review.count(ReviewMark::Missing), rows - 10);
    QCOMPARE(progress.texts(), QStringList { QStringLiteral("変更内容を確認しています") });
    QCOMPARE(progress.open, 0);
    QVERIFY(!f.app.commands.isBusy());
    const ScriptedProgress::Task &task = progress.tasks.at(0);
    QCOMPARE(task.total, qint64(rows));
    // Turns all through the plan, not once at its end.
    QVERIFY(task.done.size() > rows / 64);
    QCOMPARE(busyTurns, task.done.size());
    QCOMPARE(task.done.last(), qint64(rows));
    QVERIFY(std::is_sorted(task.done.cbegin(), task.done.cend()));
}

QTEST_GUILESS_MAIN(TestRenameReview)
#include "tst_renamereview.moc"
