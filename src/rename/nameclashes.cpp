#include "rename/nameclashes.h"

#include "io/pathnames.h"
#include "list/renamelist.h"
#include "rename/renamecalls.h"
#include "rename/renaming.h"

#include <limits>
#include <utility>

namespace {

// The work of comparing rows, counted in rows found unchanged: a changed row
// costs about as much as thirty of them (its name composed, the names'
// hashes changed).
constexpr qint64 changedRowCost = 32;
// Compared synchronously when a mark is asked for, under ten milliseconds'
// worth: cells typed, a paste into a list of the old size, a list of many
// unchanged rows.
constexpr qint64 workAtOnce = 8192 * changedRowCost;
// Compared per step from the event loop.
constexpr qint64 workPerStep = 16384 * changedRowCost;
// A row put into an index afresh.
constexpr qint64 indexedRowCost = changedRowCost / 4;

} // namespace

NameClashes::NameClashes(const RenameList &list, RenameCalls &calls, QObject *parent)
    : QObject(parent)
    , m_list(list)
    , m_calls(calls)
{
    m_steps.setSingleShot(true);
    m_steps.setInterval(0);
    connect(&m_steps, &QTimer::timeout, this, &NameClashes::compareStep);
    connect(&m_list, &RenameList::textsChanged, this,
        [this](int firstRow, int lastRow) { noteChanged(firstRow, lastRow, true); });
    // A column's new width changes no row: the rows are compared, and
    // indexed afresh only where rows came or went.
    connect(&m_list, &RenameList::shapeChanged, this,
        [this] { noteChanged(1, m_list.rows() - 1, m_list.rows() != m_seen.size()); });
    noteChanged(1, m_list.rows() - 1, true);
}

namespace {

// The indexes are keyed by the name's hash, kept with the row: a change
// hashes only the new name, and an index holds no text to compare or free.
size_t keyOf(const QString &name)
{
    return qHash(name, 0);
}

void replaceRow(NameClashes::Index &rows, size_t old, const QString &now, size_t nowKey, int row)
{
    if (old)
        rows.remove(old, row);
    if (!now.isEmpty())
        rows.insert(nowKey, row);
}

} // namespace

void NameClashes::setSource(int row, QString source)
{
    SeenRow &seen = m_seen[row];
    if (seen.source == source)
        return;
    const size_t key = source.isEmpty() ? 0 : keyOf(source) | 1;
    // Sources kept through a change of other cells give way once many rows moved.
    if (m_sourcesKept && ++m_movedInPass > m_seen.size() / 4) {
        m_sourcesKept = false;
        discard(m_rowsBySource);
    }
    if (m_indexed == Indexed::Both || m_sourcesKept)
        replaceRow(m_rowsBySource, seen.sourceKey, source, key, row);
    seen.source = std::move(source);
    seen.sourceKey = key;
}

void NameClashes::setTarget(int row, QString target)
{
    SeenRow &seen = m_seen[row];
    if (seen.target == target)
        return;
    const size_t key = target.isEmpty() ? 0 : keyOf(target) | 1;
    if (m_indexed != Indexed::None)
        replaceRow(m_rowsByTarget, seen.targetKey, target, key, row);
    seen.target = std::move(target);
    seen.targetKey = key;
}

void NameClashes::dropIndex()
{
    if (m_indexed == Indexed::None)
        return;
    // The sources follow each row's change meanwhile: a paste of names moves no file.
    m_sourcesKept = m_indexed == Indexed::Both;
    m_indexed = Indexed::None;
    m_indexAt = 1;
    discard(m_rowsByTarget);
    if (!m_sourcesKept)
        discard(m_rowsBySource);
}

void NameClashes::discard(Index &index)
{
    if (index.isEmpty())
        return;
    // Freeing the index of a million rows at once would stall the window:
    // it goes a step at a time.
    m_discarded.push_back(std::exchange(index, {}));
    if (!m_steps.isActive())
        m_steps.start();
}

bool NameClashes::freeDiscarded(qint64 budget)
{
    while (!m_discarded.empty() && budget > 0) {
        Index &index = m_discarded.back();
        for (auto it = index.begin(); it != index.end() && budget > 0; budget -= indexedRowCost)
            it = index.erase(it);
        if (index.isEmpty())
            m_discarded.pop_back();
    }
    return m_discarded.empty();
}

bool NameClashes::indexRows(qint64 &budget)
{
    // In steps too: a million rows take a while to index.
    if (m_indexed == Indexed::None) {
        if (m_indexAt == 1)
            m_rowsByTarget.reserve(m_seen.size());
        for (; m_indexAt < m_seen.size() && budget > 0; ++m_indexAt, budget -= indexedRowCost) {
            if (const size_t key = m_seen.at(m_indexAt).targetKey)
                m_rowsByTarget.insert(key, m_indexAt);
        }
        if (m_indexAt < m_seen.size())
            return false;
        m_indexed = Indexed::Targets;
        m_indexAt = 1;
    }
    // Sources matter only to a planned name: a list just renamed has none.
    if (m_rowsByTarget.isEmpty()) {
        m_sourcesKept = false;
        discard(m_rowsBySource);
        m_indexed = Indexed::Targets;
        m_indexAt = 1;
    } else if (m_indexed == Indexed::Targets) {
        if (std::exchange(m_sourcesKept, false))
            m_indexAt = int(m_seen.size());
        if (m_indexAt == 1)
            m_rowsBySource.reserve(m_seen.size());
        for (; m_indexAt < m_seen.size() && budget > 0; ++m_indexAt, budget -= indexedRowCost) {
            if (const size_t key = m_seen.at(m_indexAt).sourceKey)
                m_rowsBySource.insert(key, m_indexAt);
        }
        if (m_indexAt < m_seen.size())
            return false;
        m_indexed = Indexed::Both;
        m_indexAt = 1;
    }
    return true;
}

void NameClashes::noteChanged(int firstRow, int lastRow, bool rowsChanged)
{
    firstRow = qMax(firstRow, 1);
    if (m_first > m_last) {
        m_first = firstRow;
        m_last = lastRow;
    } else {
        m_first = qMin(m_first, firstRow);
        m_last = qMax(m_last, lastRow);
    }
    // A change of much of the list (a run, a paste of every row) is cheaper
    // indexed afresh once it is through than row by row.
    if (rowsChanged && qint64(lastRow) - firstRow >= m_seen.size() / 4)
        dropIndex();
    // An index half made may miss what changes now: it is made anew.
    if (m_indexAt > 1) {
        if (m_indexed == Indexed::None)
            discard(m_rowsByTarget);
        else if (m_indexed == Indexed::Targets)
            discard(m_rowsBySource);
        m_indexAt = 1;
    }
    // Worked through from the event loop unless a paint asks first.
    if (!m_steps.isActive())
        m_steps.start();
}

bool NameClashes::compareRows(qint64 budget)
{
    const int rows = m_list.rows();
    // Rows gone from the bottom take their names with them.
    for (int row = rows; row < m_seen.size(); ++row) {
        setSource(row, QString());
        setTarget(row, QString());
    }
    m_seen.resize(qMax(rows, 1));
    m_last = qMin(m_last, rows - 1);
    for (; m_first <= m_last && budget > 0; ++m_first) {
        if (!compareRow(m_first)) {
            --budget;
            continue;
        }
        budget -= changedRowCost;
        // Many rows found changed where none were said to (rows moved
        // within a list of the same size).
        if (++m_changedInPass > m_seen.size() / 4)
            dropIndex();
    }
    if (m_first <= m_last || !indexRows(budget))
        return false;
    m_changedInPass = 0;
    m_movedInPass = 0;
    // Disk answers for names no longer planned are not kept.
    for (auto it = m_onDisk.begin(); it != m_onDisk.end();) {
        if (isPlanned(it.key()))
            ++it;
        else
            it = m_onDisk.erase(it);
    }
    return true;
}

void NameClashes::compareStep()
{
    if (!compareRows(workPerStep)) {
        m_steps.start();
        return;
    }
    if (std::exchange(m_marksHeldBack, false))
        Q_EMIT marksChanged();
    if (!freeDiscarded(workPerStep))
        m_steps.start();
}

bool NameClashes::compareRow(int row)
{
    SeenRow &seen = m_seen[row];
    const bool samePath = seen.shownPath == m_list.textView(row, colPath);
    if (samePath && seen.after == m_list.textView(row, colAfter) && seen.ext == m_list.textView(row, colExt))
        return false;
    if (!samePath) {
        seen.shownPath = m_list.text(row, colPath);
        setSource(row, m_list.filePath(row));
    }
    seen.after = m_list.text(row, colAfter);
    seen.ext = m_list.text(row, colExt);
    QString target;
    if (!seen.source.isEmpty()) {
        const QString name = composeNewName(seen.source, seen.after, seen.ext);
        if (!name.isEmpty())
            target = folderOfPath(seen.source) + name;
        if (target == seen.source)
            target.clear();
    }
    setTarget(row, std::move(target));
    return true;
}

QString NameClashes::knownReasonAt(int row)
{
    if (m_first <= m_last) {
        // One paint's rows ask in turn: the first does the work at once.
        if (m_marksHeldBack || !compareRows(workAtOnce)) {
            m_marksHeldBack = true;
            if (!m_steps.isActive())
                m_steps.start();
            return QString();
        }
    }
    return reason(row);
}

QString NameClashes::reasonAt(int row)
{
    compareRows(std::numeric_limits<qint64>::max());
    m_steps.stop();
    if (std::exchange(m_marksHeldBack, false))
        Q_EMIT marksChanged();
    return reason(row);
}

QString NameClashes::reason(int row)
{
    if (row < 1 || row >= m_seen.size())
        return QString();
    const SeenRow &seen = m_seen.at(row);
    if (seen.target.isEmpty())
        return QString();
    int other = -1;
    for (auto it = m_rowsByTarget.constFind(seen.targetKey); it != m_rowsByTarget.cend() && it.key() == seen.targetKey;
         ++it) {
        if (it.value() != row && (other < 0 || it.value() < other) && m_seen.at(it.value()).target == seen.target)
            other = it.value();
    }
    if (other >= 0)
        return QStringLiteral("%1行目と同じ名前になります").arg(other);
    bool held = false;
    for (auto it = m_rowsBySource.constFind(seen.targetKey); it != m_rowsBySource.cend() && it.key() == seen.targetKey;
         ++it) {
        const SeenRow &holder = m_seen.at(it.value());
        if (holder.source != seen.target)
            continue;
        // A file of the list that moves away frees the name.
        held = true;
        if (it.value() != row && holder.target.isEmpty())
            return QStringLiteral("%1行目のファイルがこの名前のまま残ります").arg(it.value());
    }
    if (held)
        return QString();
    // The file's own name in another case, on a volume that folds case.
    if (seen.target.compare(seen.source, Qt::CaseInsensitive) == 0)
        return QString();
    auto known = m_onDisk.find(seen.target);
    if (known == m_onDisk.end())
        known = m_onDisk.insert(seen.target, m_calls.lstat(seen.target, nullptr) == 0);
    return known.value() ? QStringLiteral("同じ名前のファイルが既にあります") : QString();
}

bool NameClashes::isPlanned(const QString &name) const
{
    const size_t key = keyOf(name) | 1;
    for (auto it = m_rowsByTarget.constFind(key); it != m_rowsByTarget.cend() && it.key() == key; ++it) {
        if (m_seen.at(it.value()).target == name)
            return true;
    }
    return false;
}
