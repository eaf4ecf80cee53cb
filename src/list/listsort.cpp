#include "list/listsort.h"

#include "io/withturns.h"
#include "list/renamelist.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <numeric>
#include <optional>
#include <vector>

namespace {

QCollator naturalCollator()
{
    QCollator collator(QLocale(QLocale::Japanese, QLocale::Japan));
    collator.setNumericMode(true);
    return collator;
}

int digits(QStringView text, qsizetype from, qsizetype count)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

/// The date column's text "yyyy/MM/dd" or "yyyy/MM/dd H:mm:ss" as one
/// number that sorts as the date does; nullopt for any other text.
std::optional<qint64> dateKey(QStringView text)
{
    if (text.size() < 10 || text.at(4) != QLatin1Char('/') || text.at(7) != QLatin1Char('/'))
        return std::nullopt;
    const int year = digits(text, 0, 4);
    const int month = digits(text, 5, 2);
    const int day = digits(text, 8, 2);
    if (year < 0 || month < 0 || day < 0)
        return std::nullopt;
    int hour = 0, minute = 0, second = 0;
    if (text.size() > 10) {
        // The hour has one digit or two.
        const qsizetype colon = text.indexOf(QLatin1Char(':'), 11);
        if (text.at(10) != QLatin1Char(' ') || colon < 12 || colon > 13 || text.size() != colon + 6
            || text.at(colon + 3) != QLatin1Char(':'))
            return std::nullopt;
        hour = digits(text, 11, colon - 11);
        minute = digits(text, colon + 1, 2);
        second = digits(text, colon + 4, 2);
        if (hour < 0 || minute < 0 || second < 0)
            return std::nullopt;
    }
    return ((((qint64(year) * 100 + month) * 100 + day) * 100 + hour) * 100 + minute) * 100 + second;
}

// A turn every few thousand rows of a pass over the list.
void turnNow(const std::function<void()> &turn, int row)
{
    if (turn && (row & 4095) == 0)
        turn();
}

// The sort runs over an index of rows once: at 100,000 rows every key is made
// before the sort, so that comparing is cheap, and the rows move only once.
template<typename Key, typename Less>
QVector<int> sortedByKeys(const std::vector<std::optional<Key>> &keys, SortOrder order, Less less)
{
    std::vector<int> index(keys.size());
    std::iota(index.begin(), index.end(), 0);
    const auto keyed = std::stable_partition(index.begin(), index.end(), [&](int i) { return keys[i].has_value(); });
    if (order == SortOrder::Ascending)
        std::stable_sort(index.begin(), keyed, [&](int a, int b) { return less(*keys[a], *keys[b]); });
    else
        std::stable_sort(index.begin(), keyed, [&](int a, int b) { return less(*keys[b], *keys[a]); });
    QVector<int> rows(qsizetype(index.size()));
    for (size_t i = 0; i < index.size(); ++i)
        rows[qsizetype(i)] = index[i] + 1;
    return rows;
}

// A million keys take a third of a second to sort and to free: on a thread.
template<typename Key, typename Less>
QVector<int> sortedByKeysWithTurns(
    std::vector<std::optional<Key>> &&keys, SortOrder order, Less less, const std::function<void()> &turn)
{
    return withTurns(turn, [&] {
        const QVector<int> rows = sortedByKeys(keys, order, less);
        keys = {};
        return rows;
    });
}

} // namespace

int compareNaturally(const QString &a, const QString &b)
{
    return naturalCollator().compare(a, b);
}

QVector<int> sortedRowOrder(const RenameList &list, SortKey key, SortOrder order, const std::function<void()> &turn)
{
    const int count = list.dataRows();
    const auto holdsFile = [&list](int row) { return !list.textView(row, colPath).isEmpty(); };
    if (key == SortKey::Created) {
        std::vector<std::optional<qint64>> keys(size_t(qMax(0, count)));
        for (int r = 1; r <= count; ++r) {
            turnNow(turn, r);
            if (holdsFile(r))
                keys[size_t(r - 1)] = dateKey(list.text(r, colCreated));
        }
        return sortedByKeysWithTurns(std::move(keys), order, std::less<qint64>(), turn);
    }
    const QCollator collator = naturalCollator();
    std::vector<std::optional<QCollatorSortKey>> keys(size_t(qMax(0, count)));
    for (int r = 1; r <= count; ++r) {
        turnNow(turn, r);
        if (!holdsFile(r))
            continue;
        QString text = list.text(r, key == SortKey::Path ? colPath : colBefore);
        // A tab sorts before every other character: a folder's files come
        // together, before a sibling whose name merely begins alike.
        if (key == SortKey::Path) {
            text.replace(QLatin1Char('/'), QLatin1Char('\t'));
#ifdef Q_OS_WIN
            text.replace(QLatin1Char('\\'), QLatin1Char('\t'));
#endif
        }
        keys[size_t(r - 1)].emplace(collator.sortKey(text));
    }
    return sortedByKeysWithTurns(
        std::move(keys), order, [](const QCollatorSortKey &a, const QCollatorSortKey &b) { return a.compare(b) < 0; },
        turn);
}

bool sortRows(RenameList &list, SortKey key, SortOrder order, const std::function<void()> &turn)
{
    const QVector<int> rows = sortedRowOrder(list, key, order, turn);
    bool moves = false;
    for (qsizetype i = 0; i < rows.size() && !moves; ++i)
        moves = rows.at(i) != i + 1;
    if (moves)
        list.reorderRows(rows);
    return moves;
}
