/*
 * Checks that inParts covers the indices from 0 to count - 1 exactly once with half-open ranges,
 * by having the callback count its visits to each index in an array of atomics that is read after
 * the call has returned.
 */
#include "io/inparts.h"

#include <QTest>

#include <atomic>
#include <memory>

class TestInParts : public QObject {
    Q_OBJECT

private slots:
    void everyIndexOnce_data();
    void everyIndexOnce();
};

void TestInParts::everyIndexOnce_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("too few for a thread") << 1023;
    QTest::newRow("two threads' worth") << 1024;
    QTest::newRow("pieces not dividing the count") << 5461;
    QTest::newRow("many pieces") << 100003;
}

// However the pieces fall to the threads, each index is worked on exactly
// once and in no range outside the count.
void TestInParts::everyIndexOnce()
{
    QFETCH(int, count);
    // One slot more than count, so that a count of 0 still gets an array; make_unique
    // value-initialises it, which starts the counts at 0.
    const auto seen = std::make_unique<std::atomic<int>[]>(size_t(count) + 1);
    std::atomic<bool> outside { false };
    inParts(count, [&](int from, int to) {
        if (from < 0 || from > to || to > count)
            outside = true;
        for (int i = from; i < to && !outside; ++i)
            seen[size_t(i)].fetch_add(1);
    });
    QVERIFY(!outside);
    for (int i = 0; i < count; ++i) {
        if (seen[size_t(i)].load() != 1)
            QFAIL(qPrintable(QStringLiteral("index %1 worked on %2 times").arg(i).arg(seen[size_t(i)].load())));
    }
}

QTEST_GUILESS_MAIN(TestInParts)
#include "tst_inparts.moc"
